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
// is: the caller decides to clear it.
export async function renewTokens(): Promise<boolean> {
  const refreshToken = tokenStorage.getRefreshToken();
  if (!refreshToken) return false;
  try {
    const response = await fetch(API_BASE_URL + "/auth/token/refresh", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ refreshToken }),
    });
    if (!response.ok) return false;
    const pair: unknown = await response.json();
    // A success answer without both tokens would otherwise store the text "undefined" as a token.
    if (!isTokenPair(pair)) return false;
    tokenStorage.setTokens(pair.accessToken, pair.refreshToken);
    return true;
  } catch {
    return false;
  }
}

let renewalInFlight: Promise<boolean> | null = null;

// Every 401 that arrives while a renewal runs waits for that same renewal, so a burst of expired requests sends
// one renewal request. The shared renewal is dropped as soon as it settles and before any waiter continues, so
// a 401 that arrives later starts a fresh renewal with the then stored refresh token.
export function awaitSharedRenewal(): Promise<boolean> {
  if (!renewalInFlight) {
    renewalInFlight = renewTokens().finally(() => {
      renewalInFlight = null;
    });
  }
  return renewalInFlight;
}
