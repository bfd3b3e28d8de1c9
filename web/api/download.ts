import { ApiError, statusMessage } from "@/api/api-error";
import { endExpiredSession } from "@/api/expired-session";
import { sendToService } from "@/api/send";
import { currentSession } from "@/api/token-renewal";

export interface DownloadResult {
  blob: Blob;
  filename: string;
}

const QUOTED_FILENAME = /filename="([^"]+)"/;

// Only the quoted form is read, verbatim; an unquoted name or the extended `filename*` form gives "export", as
// does a header the service does not expose to the page.
export function filenameFromDisposition(disposition: string): string {
  return QUOTED_FILENAME.exec(disposition)?.[1] ?? "export";
}

// Posts a JSON body and answers the file. Unlike the JSON calls a 401 is not renewed: it ends the session at
// once, unless that session already ended while the file was asked for; the error body is never read.
export async function apiDownload(path: string, body?: unknown): Promise<DownloadResult> {
  const session = currentSession();
  const response = await sendToService(path, {
    method: "POST",
    body: body === undefined ? undefined : JSON.stringify(body),
    json: true,
  });

  if (!response.ok) {
    if (response.status === 401 && session === currentSession()) endExpiredSession();
    throw new ApiError(response.status, statusMessage(response));
  }
  const filename = filenameFromDisposition(response.headers.get("Content-Disposition") ?? "");
  return { blob: await response.blob(), filename };
}
