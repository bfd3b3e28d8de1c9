import { vi } from "vitest";

// The address the unit tests build the client with (vitest.config.ts).
export const TEST_API_BASE_URL = "http://service.test/api/v1";

export interface RecordedCall {
  method: string;
  // The path below the API base address, with its query string.
  path: string;
  headers: Headers;
  body: RequestInit["body"];
  signal: AbortSignal | undefined;
}

// What a handler answers: a response, a thrown network failure, or either later.
export type FetchHandler = (call: RecordedCall) => Response | Promise<Response>;

// Replaces the global fetch for one test (vitest restores it afterwards) and records every call. As the real
// fetch, a call whose signal is aborted before its answer fails with the signal's reason.
export function stubFetch(handler: FetchHandler): RecordedCall[] {
  const calls: RecordedCall[] = [];
  const fake = async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    const signal = init.signal ?? undefined;
    const call: RecordedCall = {
      method: init.method ?? "GET",
      path: url.startsWith(TEST_API_BASE_URL) ? url.slice(TEST_API_BASE_URL.length) : url,
      headers: new Headers(init.headers),
      body: init.body,
      signal,
    };
    calls.push(call);
    signal?.throwIfAborted();
    const answer = (async () => handler(call))();
    if (!signal) return answer;
    return new Promise<Response>((resolve, reject) => {
      signal.addEventListener("abort", () => reject(signal.reason as Error));
      answer.then(resolve, reject);
    });
  };
  vi.stubGlobal("fetch", vi.fn(fake));
  return calls;
}

export function jsonResponse(status: number, body: unknown, init: ResponseInit = {}): Response {
  return new Response(JSON.stringify(body), {
    status,
    ...init,
    headers: { "Content-Type": "application/json", ...init.headers },
  });
}

export function emptyResponse(status: number, statusText = ""): Response {
  return new Response(null, { status, statusText });
}

export function networkFailure(): never {
  throw new TypeError("Failed to fetch");
}

// A promise the test settles by hand, to hold an answer until other requests have arrived.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((settle) => {
    resolve = settle;
  });
  return { promise, resolve };
}
