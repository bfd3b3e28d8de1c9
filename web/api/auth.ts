import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { apiGet, apiRequest } from "@/api/request";
import type { TokenPair } from "@/api/token-renewal";
import { tokenStorage } from "@/api/token-storage";

export type UserRole = "admin" | "operator" | "client";

export interface CurrentUser {
  roles: UserRole[];
  email: string;
  propertyId: string | null;
}

export interface Credentials {
  email: string;
  password: string;
}

// A 401 here means the service refused the credentials, not that a stored token expired: the call goes out
// with renewal not allowed, so the user reads the service's own message and no stored pair is touched.
export async function signIn(email: string, password: string): Promise<void> {
  const pair = await apiRequest<TokenPair>(
    "/auth/token",
    { method: "POST", body: JSON.stringify({ email, password }) },
    false,
  );
  tokenStorage.setTokens(pair.accessToken, pair.refreshToken);
}

// Local only: the service is not told.
export function signOut(): void {
  tokenStorage.clear();
}

export function getMe(): Promise<CurrentUser> {
  return apiGet<CurrentUser>("/auth/me");
}

export function useCurrentUser() {
  return useQuery({ queryKey: queryKeys.currentUser, queryFn: getMe, staleTime: 60_000, retry: false });
}

// The sign-in counts as finished only once the watched current user has reloaded, so a busy button stays busy
// until the user is known.
export function useLogin() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ email, password }: Credentials) => signIn(email, password),
    onSuccess: () => markStaleAfter(client, { kind: "sign-in" }),
  });
}

export function useLogout() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async () => signOut(),
    onSuccess: () => client.clear(),
  });
}

// Both tests are false while the user is not loaded.
export function isAdministrator(user: CurrentUser | undefined): boolean {
  return user?.roles.includes("admin") ?? false;
}

export function isOperatorOnly(user: CurrentUser | undefined): boolean {
  return user !== undefined && user.roles.includes("operator") && !user.roles.includes("admin");
}
