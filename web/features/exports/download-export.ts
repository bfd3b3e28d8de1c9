import { apiDownload } from "@/api/download";
import { invokeShellCommand } from "@/api/shell";
import { toast } from "@/layout/toast";
import type { ExportRequest } from "@/features/exports/export-request";

// The shell's number for the user's Downloads folder.
const DOWNLOADS_FOLDER = 7;
const SAVED_NOTICE_MS = 6000;

// Written straight into Downloads: created when missing, replaced when present.
async function saveToDownloads(filename: string, bytes: Uint8Array): Promise<string> {
  await invokeShellCommand("plugin:fs|write_file", bytes, {
    headers: {
      path: encodeURIComponent(filename),
      options: JSON.stringify({ baseDir: DOWNLOADS_FOLDER }),
    },
  });
  const downloads = await invokeShellCommand<string>("plugin:path|resolve_directory", {
    directory: DOWNLOADS_FOLDER,
  });
  return invokeShellCommand<string>("plugin:path|join", { paths: [downloads, filename] });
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
  await invokeShellCommand("plugin:opener|reveal_item_in_dir", { paths: [savedPath] }).catch(() => undefined);
}
