import { ApiError, CONNECTION_FAILED_MESSAGE } from "@/api/api-error";
import { API_BASE_URL } from "@/api/base-url";
import { tokenStorage } from "@/api/token-storage";

export interface SendOptions {
  method: string;
  body?: BodyInit;
  // A JSON call carries the JSON content type even without a body; a multipart upload leaves the type to the
  // browser, which writes it with its boundary.
  json: boolean;
  headers?: Record<string, string>;
  // Ends the call, as the cache does with a load it no longer wants.
  signal?: AbortSignal;
}

// Sends one call to the service with the stored bearer token, if any. A call that gets no answer at all
// becomes the connection error, unless its caller ended it: it then fails as ended (the signal's reason), which no
// screen tells. Every answer, whatever its status, is the caller's to read.
export async function sendToService(path: string, options: SendOptions): Promise<Response> {
  const headers: Record<string, string> = options.json ? { "Content-Type": "application/json" } : {};
  const accessToken = tokenStorage.getAccessToken();
  if (accessToken) headers.Authorization = "Bearer " + accessToken;
  try {
    return await fetch(API_BASE_URL + path, {
      method: options.method,
      headers: { ...headers, ...options.headers },
      body: options.body,
      signal: options.signal,
    });
  } catch {
    options.signal?.throwIfAborted();
    throw new ApiError(0, CONNECTION_FAILED_MESSAGE);
  }
}
