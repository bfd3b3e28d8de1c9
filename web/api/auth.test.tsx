import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { activePropertyStore } from "@/api/active-property";
import { apiGet } from "@/api/request";
import {
  isAdministrator,
  isOperatorOnly,
  useCurrentUser,
  useLogin,
  useLogout,
  type CurrentUser,
  type UserRole,
} from "@/api/auth";
import { tokenStorage } from "@/api/token-storage";
import { deferred, emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const ADMIN: CurrentUser = { roles: ["admin"], email: "admin@tolvarin.test", propertyId: null };

function useLoginWithUser() {
  return { login: useLogin(), user: useCurrentUser() };
}

describe("sign-in", () => {
  it("sends the credentials as typed, stores the pair and finishes once the user has reloaded", async () => {
    const me = deferred<Response>();
    const calls = stubFetch((call) => {
      if (call.path === "/auth/token") {
        return jsonResponse(200, { accessToken: "access-1", refreshToken: "refresh-1" });
      }
      return call.headers.has("Authorization") ? me.promise : emptyResponse(401);
    });
    const client = createTestQueryClient();
    const { result } = renderHook(useLoginWithUser, { wrapper: withQueryClient(client) });
    await waitFor(() => expect(result.current.user.isError).toBe(true));

    let finished = false;
    act(() => {
      void result.current.login.mutateAsync({ email: " Admin@Tolvarin.test", password: "pa ss " }).then(() => {
        finished = true;
      });
    });
    await waitFor(() => expect(calls.map((call) => call.path)).toEqual(["/auth/me", "/auth/token", "/auth/me"]));
    expect(calls[1]?.body).toBe('{"email":" Admin@Tolvarin.test","password":"pa ss "}');
    expect(tokenStorage.getAccessToken()).toBe("access-1");
    expect(tokenStorage.getRefreshToken()).toBe("refresh-1");
    expect(finished).toBe(false);

    await act(async () => me.resolve(jsonResponse(200, ADMIN)));

    await waitFor(() => expect(finished).toBe(true));
    expect(result.current.user.data).toEqual(ADMIN);
  });

  it("shows the service's message for refused credentials and never renews a stored pair for it", async () => {
    tokenStorage.setTokens("earlier-access", "earlier-refresh");
    window.location.hash = "/login";
    const calls = stubFetch((call) =>
      call.path === "/auth/token"
        ? jsonResponse(401, { message: "Invalid email or password" }, { statusText: "Unauthorized" })
        : jsonResponse(200, { accessToken: "renewed", refreshToken: "renewed" }),
    );
    const { result } = renderHook(useLogin, { wrapper: withQueryClient(createTestQueryClient()) });

    const error: unknown = await act(() =>
      result.current.mutateAsync({ email: "a@x.test", password: "wrong" }).catch((reason: unknown) => reason),
    );

    expect(error).toMatchObject({ status: 401, message: "Invalid email or password" });
    expect(calls.map((call) => call.path)).toEqual(["/auth/token"]);
    expect(tokenStorage.getAccessToken()).toBe("earlier-access");
    expect(tokenStorage.getRefreshToken()).toBe("earlier-refresh");
    expect(window.location.hash).toBe("#/login");
  });
});

describe("sign-in after an expired session", () => {
  const LEAD: CurrentUser = { roles: ["operator"], email: "lead@tolvarin.test", propertyId: "p1" };
  const ROWS_KEY = ["exports", { page: 1, limit: 10 }];
  const ROWS = { data: [{ id: "x1" }], total: 1 };

  it.each([
    { who: "the same user", email: "Admin@Tolvarin.test", user: ADMIN, kept: true },
    { who: "another user", email: "lead@tolvarin.test", user: LEAD, kept: false },
  ])("keeps what was cached only for $who", async ({ email, user, kept }) => {
    const me = deferred<Response>();
    const pair = { accessToken: "access-2", refreshToken: "refresh-2" };
    const calls = stubFetch((call) => (call.path === "/auth/token" ? jsonResponse(200, pair) : me.promise));
    // What an expired session leaves behind: the previous user, their rows and a past change.
    const client = createTestQueryClient();
    client.setQueryData(["auth", "me"], ADMIN);
    client.setQueryData(ROWS_KEY, ROWS);
    await client.getMutationCache().build(client, { mutationFn: async () => "saved" }).execute(undefined);
    const { result } = renderHook(useLoginWithUser, { wrapper: withQueryClient(client) });

    let finished = false;
    act(() => {
      void result.current.login.mutateAsync({ email, password: "secret" }).then(() => {
        finished = true;
      });
    });
    await waitFor(() => expect(calls.map((call) => call.path)).toEqual(["/auth/token", "/auth/me"]));

    // While the user who signed in loads, nothing of the previous one is shown to someone else.
    expect(result.current.user.data).toEqual(kept ? ADMIN : undefined);
    expect(client.getQueryData(ROWS_KEY)).toEqual(kept ? ROWS : undefined);
    expect(client.getMutationCache().getAll()).toHaveLength(kept ? 2 : 1);
    expect(finished).toBe(false);

    await act(async () => me.resolve(jsonResponse(200, user)));

    await waitFor(() => expect(finished).toBe(true));
    expect(result.current.user.data).toEqual(user);
  });
});

describe("sign-out", () => {
  it("sends nothing, drops the tokens and empties the whole cache", async () => {
    tokenStorage.setTokens("access-1", "refresh-1");
    const calls = stubFetch(() => jsonResponse(200, ADMIN));
    const client = createTestQueryClient();
    client.setQueryData(["auth", "me"], ADMIN);
    client.setQueryData(["properties", { limit: 100 }], { data: [], total: 0 });
    const { result } = renderHook(useLogout, { wrapper: withQueryClient(client) });

    await act(() => result.current.mutateAsync());

    expect(calls).toHaveLength(0);
    expect(tokenStorage.getAccessToken()).toBeNull();
    expect(tokenStorage.getRefreshToken()).toBeNull();
    expect(client.getQueryCache().getAll()).toHaveLength(0);
    expect(client.getMutationCache().getAll()).toHaveLength(0);
  });

  it("is not what an expired session does: the active property and the cache stay", async () => {
    tokenStorage.setTokens("access-1", "refresh-1");
    activePropertyStore.set("p1");
    stubFetch(() => emptyResponse(401));

    await expect(apiGet("/auth/me")).rejects.toMatchObject({ message: "Session expired" });

    expect(tokenStorage.getAccessToken()).toBeNull();
    expect(activePropertyStore.get()).toBe("p1");
    expect(localStorage.getItem("tolvarin_active_property_id")).toBe("p1");
  });
});

describe("role tests", () => {
  it.each<{ roles: UserRole[] | null; admin: boolean; operatorOnly: boolean }>([
    { roles: null, admin: false, operatorOnly: false },
    { roles: ["admin"], admin: true, operatorOnly: false },
    { roles: ["operator"], admin: false, operatorOnly: true },
    { roles: ["operator", "admin"], admin: true, operatorOnly: false },
    { roles: ["client"], admin: false, operatorOnly: false },
    { roles: [], admin: false, operatorOnly: false },
  ])("$roles", ({ roles, admin, operatorOnly }) => {
    const user = roles === null ? undefined : { ...ADMIN, roles };
    expect(isAdministrator(user)).toBe(admin);
    expect(isOperatorOnly(user)).toBe(operatorOnly);
  });
});
