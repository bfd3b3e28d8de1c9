export type PickMode = "files" | "folder";

// What the picker of files offers; a folder may hold anything, and only its PDFs are mail.
export const FILE_PICKER_ACCEPT = ".pdf,.jpg,.jpeg,.png";
const KEPT_NAMES: Record<PickMode, RegExp> = {
  files: /\.(pdf|jpg|jpeg|png)$/i,
  folder: /\.pdf$/i,
};

const SHOWN_NAME_LENGTH = 120;

// The picker's accept list is only a suggestion to the user, so the names are checked again here.
export function keepPickedFiles(picked: Iterable<File>, mode: PickMode): File[] {
  return Array.from(picked).filter((file) => KEPT_NAMES[mode].test(file.name));
}

// "3 files selected from folder — a.pdf, b.pdf, c.pdf", the names cut after 120 characters. The cut counts
// whole characters, so one outside the basic plane (an emoji in a name) is never split in half.
export function chosenFilesLine(files: readonly File[], mode: PickMode): string {
  const count = files.length;
  const names = Array.from(files.map((file) => file.name).join(", "));
  const cut = names.length > SHOWN_NAME_LENGTH;
  const shown = (cut ? names.slice(0, SHOWN_NAME_LENGTH) : names).join("") + (cut ? "…" : "");
  const what = count + " file" + (count === 1 ? "" : "s") + " selected" + (mode === "folder" ? " from folder" : "");
  return what + " — " + shown;
}
