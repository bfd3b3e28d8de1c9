import { apiDownload } from "@/api/download";
import { DOWNLOADS_FOLDER, joinPath, resolveDirectory, revealItemInDir, writeFile } from "@/api/shell";
import { toast } from "@/layout/toast";
import type { ExportRequest } from "@/features/exports/export-request";

const SAVED_NOTICE_MS = 6000;

// Written straight into Downloads: created when missing, replaced when present.
async function saveToDownloads(filename: string, bytes: Uint8Array): Promise<string> {
  await writeFile(filename, bytes, DOWNLOADS_FOLDER);
  const downloads = await resolveDirectory(DOWNLOADS_FOLDER);
  return joinPath([downloads, filename]);
}

// Shell commands reject with a bare text; everything else fails with an error.
function failureText(reason: unknown): string {
  return reason instanceof Error ? reason.message : String(reason);
}

// Asks the service for the file, saves it into Downloads through the shell and shows it in the file manager,
// with one notification that follows every step. On failure the notification shows the failure's text and the
// promise rejects with an error of that message (the request layer's error as it is).
export async function downloadExport(request: ExportRequest): Promise<void> {
  const notice = toast.loading("Generating export…");
  let filename: string;
  let savedPath: string;
  try {
    const file = await apiDownload("/exports/download", request);
    filename = file.filename;
    toast.loading("Saving " + filename + "…", { id: notice });
    const bytes = new Uint8Array(await file.blob.arrayBuffer());
    savedPath = await saveToDownloads(filename, bytes);
  } catch (reason) {
    const text = failureText(reason);
    toast.error(text, { id: notice });
    throw reason instanceof Error ? reason : new Error(text);
  }

  toast.success("Saved to Downloads: " + filename, { id: notice, duration: SAVED_NOTICE_MS });
  // The file is saved whatever the file manager does, so its failures are not the user's concern.
  await revealItemInDir([savedPath]).catch(() => undefined);
}
