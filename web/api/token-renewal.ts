import { API_BASE_URL } from "@/api/base-url";
import { tokenStorage } from "@/api/token-storage";

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

function isTokenPair(value: unknown): value is TokenPair {
  if (typeof value !== "object" || value === null) return false;
  const pair = value as Record<string, unknown>;
  return typeof pair.accessToken === "string" && typeof pair.refreshToken === "string";
}

// Resolves to whether a new pair was stored; never rejects. On a refused renewal the stored pair stays as it
// is: the caller decides to clear it. The answer's pair is stored only while the storage still holds the refresh
// token that was sent and `signal` has not ended the renewal: otherwise a sign-in or sign-out meanwhile has made
// the stored pair another session's, and the old session's pair would overwrite it or sign a signed-out user in.
export async function renewTokens(signal?: AbortSignal): Promise<boolean> {
  const refreshToken = tokenStorage.getRefreshToken();
  if (!refreshToken) return false;
  try {
    const response = await fetch(API_BASE_URL + "/auth/token/refresh", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ refreshToken }),
      signal,
    });
    if (!response.ok) return false;
    const pair: unknown = await response.json();
    // A success answer without both tokens would otherwise store the text "undefined" as a token.
    if (!isTokenPair(pair)) return false;
    if (signal?.aborted || tokenStorage.getRefreshToken() !== refreshToken) return false;
    tokenStorage.setTokens(pair.accessToken, pair.refreshToken);
    return true;
  } catch {
    return false;
  }
}

// "ended": the session that the renewal served is over (signed out, or someone signed in), so there is nothing
// left to repeat a request with and nothing of that session to clear.
export type RenewalOutcome = "renewed" | "refused" | "ended";

interface Renewal {
  controller: AbortController;
  outcome: Promise<RenewalOutcome>;
}

let session = 0;
let renewalInFlight: Renewal | null = null;

// Changes whenever the stored pair passes to another session; a renewal keeps the session it renews.
export function currentSession(): number {
  return session;
}

// Sign-in and sign-out call this as they replace or drop the stored pair. The renewal in flight belonged to the
// session that ends: it stores nothing any more, and the requests waiting on it fail at once instead of repeating
// themselves with the next session's token.
export function beginNewSession(): void {
  session++;
  renewalInFlight?.controller.abort();
  renewalInFlight = null;
}

// Every 401 that arrives while a renewal runs waits for that same renewal, so a burst of expired requests sends
// one renewal request. The shared renewal is dropped as soon as it settles and before any waiter continues, so
// a 401 that arrives later starts a fresh renewal with the then stored refresh token.
export function awaitSharedRenewal(): Promise<RenewalOutcome> {
  if (!renewalInFlight) {
    const controller = new AbortController();
    const ended = new Promise<RenewalOutcome>((resolve) => {
      controller.signal.addEventListener("abort", () => resolve("ended"));
    });
    const answered = renewTokens(controller.signal).then(
      (renewed): RenewalOutcome => (renewed ? "renewed" : "refused"),
    );
    const renewal: Renewal = {
      controller,
      outcome: Promise.race([ended, answered]).finally(() => {
        if (renewalInFlight === renewal) renewalInFlight = null;
      }),
    };
    renewalInFlight = renewal;
  }
  return renewalInFlight.outcome;
}
