import type { MailItem } from "@/features/mail-items/mail-items-api";

// The search box filters only the rows of the page on screen; the service never sees the text. The e-mail is
// searched although no column shows it.
export function matchesSearch(item: MailItem, search: string): boolean {
  if (search === "") return true;
  const wanted = search.toLowerCase();
  return [item.originalFilename, item.extractedFullName, item.extractedEntryCode, item.extractedEmail].some(
    (value) => (value ?? "").toLowerCase().includes(wanted),
  );
}
