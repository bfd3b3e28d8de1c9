import { hashKey, useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { apiGet, apiRequest } from "@/api/request";
import { list, orEmpty, record, text, textOrEmpty } from "@/api/service-data";
import { beginNewSession, type TokenPair } from "@/api/token-renewal";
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
  beginNewSession();
  tokenStorage.setTokens(pair.accessToken, pair.refreshToken);
}

// Local only: the service is not told.
export function signOut(): void {
  beginNewSession();
  tokenStorage.clear();
}

// Every screen asks the user's roles and the sign-in compares the e-mail, so both are there whatever the answer.
const readCurrentUser = orEmpty(
  record<CurrentUser>({ roles: list(text), email: textOrEmpty, propertyId: text }, { roles: [], email: "" }),
);

export async function getMe(signal?: AbortSignal): Promise<CurrentUser> {
  return readCurrentUser(await apiGet<unknown>("/auth/me", signal));
}

export function useCurrentUser() {
  return useQuery({
    queryKey: queryKeys.currentUser,
    queryFn: ({ signal }) => getMe(signal),
    staleTime: 60_000,
    retry: false,
  });
}

// The sign-in counts as finished only once the watched current user has reloaded, so a busy button stays busy
// until the user is known.
export function useLogin() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ email, password }: Credentials) => signIn(email, password),
    onSuccess: (_, { email }) =>
      cacheFilledFor(client, email) ? markStaleAfter(client, { kind: "sign-in" }) : forgetPreviousUser(client),
  });
}

// An expired session keeps the cache so that the same user carries on where they left off; the cached current
// user tells whose lists those are. Without one the cache is nobody's. Addresses are compared without regard to
// case, so a mistaken "someone else" costs only reloads.
function cacheFilledFor(client: QueryClient, email: string): boolean {
  const user = client.getQueryData<CurrentUser>(queryKeys.currentUser);
  return user !== undefined && user.email.toLowerCase() === email.toLowerCase();
}

// What sign-out empties, so that another user never sees the previous one's rows, still fresh for 30 s. The
// current user's entry is reset rather than removed: a screen that watches it loads the new user into it, and the
// sign-in finishes once that load has.
function forgetPreviousUser(client: QueryClient): Promise<void> {
  const currentUserHash = hashKey(queryKeys.currentUser);
  client.removeQueries({ predicate: (query) => query.queryHash !== currentUserHash });
  const changes = client.getMutationCache();
  // The sign-in itself is still running.
  for (const change of changes.getAll()) if (change.state.status !== "pending") changes.remove(change);
  return client.resetQueries({ queryKey: queryKeys.currentUser, exact: true });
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
