const ACCESS_TOKEN_KEY = "tolvar_access_token";
const REFRESH_TOKEN_KEY = "tolvar_refresh_token";

// Tokens are opaque: the client never decodes them and keeps no expiry; an expired token is learned only from
// a 401 answer. Each read goes to local storage afresh, so a request that starts after a renewal sends the new
// token.
export const tokenStorage = {
  getAccessToken(): string | null {
    return localStorage.getItem(ACCESS_TOKEN_KEY);
  },
  getRefreshToken(): string | null {
    return localStorage.getItem(REFRESH_TOKEN_KEY);
  },
  setTokens(accessToken: string, refreshToken: string): void {
    localStorage.setItem(ACCESS_TOKEN_KEY, accessToken);
    localStorage.setItem(REFRESH_TOKEN_KEY, refreshToken);
  },
  clear(): void {
    localStorage.removeItem(ACCESS_TOKEN_KEY);
    localStorage.removeItem(REFRESH_TOKEN_KEY);
  },
};
