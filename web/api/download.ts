import { ApiError, CONNECTION_FAILED_MESSAGE, statusMessage } from "@/api/api-error";
import { API_BASE_URL } from "@/api/base-url";
import { endExpiredSession } from "@/api/expired-session";
import { tokenStorage } from "@/api/token-storage";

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
// once, and the error body is never read.
export async function apiDownload(path: string, body?: unknown): Promise<DownloadResult> {
  const accessToken = tokenStorage.getAccessToken();
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (accessToken) headers.Authorization = "Bearer " + accessToken;

  let response: Response;
  try {
    response = await fetch(API_BASE_URL + path, {
      method: "POST",
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  } catch {
    throw new ApiError(0, CONNECTION_FAILED_MESSAGE);
  }

  if (!response.ok) {
    if (response.status === 401) endExpiredSession();
    throw new ApiError(response.status, statusMessage(response));
  }
  const filename = filenameFromDisposition(response.headers.get("Content-Disposition") ?? "");
  return { blob: await response.blob(), filename };
}
