import { ApiError, SESSION_EXPIRED_MESSAGE, statusMessage } from "@/api/api-error";
import { endExpiredSession } from "@/api/expired-session";
import { sendToService } from "@/api/send";
import { awaitSharedRenewal, currentSession } from "@/api/token-renewal";

export interface RequestOptions {
  method?: string;
  body?: string;
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

async function errorMessage(response: Response): Promise<string> {
  let message = statusMessage(response);
  try {
    const body: unknown = await response.json();
    if (typeof body === "object" && body !== null && "message" in body) {
      const reported = body.message;
      if (typeof reported === "string") message = reported;
      else if (Array.isArray(reported) && typeof reported[0] === "string") message = reported[0];
    }
  } catch {
    // A body that is not JSON keeps the status text.
  }
  return message;
}

// Sends one JSON call. A 401 renews the token pair (once for all concurrent callers) and repeats the call once
// with renewal not allowed, so the repeat reads and sends the new token and cannot renew again.
// A call whose session ended meanwhile (signed out, or another sign-in) fails as signed out: it neither renews
// nor repeats with the next session's token, and it leaves that session's tokens and the address alone.
// A call ended by its `signal` while it waits for the renewal is not repeated; the renewal goes on for every other
// call that waits on it, and a refused renewal still ends the session.
export async function apiRequest<T>(path: string, options: RequestOptions = {}, allowRenewal = true): Promise<T> {
  const session = currentSession();
  const response = await sendToService(path, {
    method: options.method ?? "GET",
    body: options.body,
    json: true,
    headers: options.headers,
    signal: options.signal,
  });

  if (response.status === 401 && allowRenewal) {
    const outcome = session === currentSession() ? await awaitSharedRenewal() : "ended";
    if (outcome === "ended" || session !== currentSession()) throw new ApiError(401, SESSION_EXPIRED_MESSAGE);
    if (outcome === "renewed") {
      options.signal?.throwIfAborted();
      return apiRequest<T>(path, options, false);
    }
    endExpiredSession();
    throw new ApiError(401, SESSION_EXPIRED_MESSAGE);
  }
  if (!response.ok) throw new ApiError(response.status, await errorMessage(response));
  // Callers that expect a 204 type their call as `void`.
  if (response.status === 204) return undefined as T;
  return (await response.json()) as T;
}

function withBody(method: string, body: unknown): RequestOptions {
  return body === undefined ? { method } : { method, body: JSON.stringify(body) };
}

// A load passes the cache's signal, so that a load the cache abandons ends at the service too.
export function apiGet<T>(path: string, signal?: AbortSignal): Promise<T> {
  return apiRequest<T>(path, { signal });
}

export function apiPost<T>(path: string, body?: unknown): Promise<T> {
  return apiRequest<T>(path, withBody("POST", body));
}

export function apiPatch<T>(path: string, body?: unknown): Promise<T> {
  return apiRequest<T>(path, withBody("PATCH", body));
}

export function apiPut<T>(path: string, body?: unknown): Promise<T> {
  return apiRequest<T>(path, withBody("PUT", body));
}

export function apiDelete<T>(path: string, body?: unknown): Promise<T> {
  return apiRequest<T>(path, withBody("DELETE", body));
}
