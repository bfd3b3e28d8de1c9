import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import {
  listUsers,
  useAssignUserProperty,
  useCreateUser,
  useDeactivateUser,
  useDeleteUserPermanently,
  useReactivateUser,
  useUnassignUserProperty,
  useUpdateUser,
  useUserProperties,
  type UserListParams,
} from "@/features/admin/users-api";
import { emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const PAGE = { data: [], total: 0 };

describe("user list requests", () => {
  it.each<{ params: UserListParams; path: string }>([
    { params: {}, path: "/users" },
    {
      // Written in another order than the service reads them.
      params: { isActive: false, propertyId: "p 1", role: "operator", limit: 20, page: 2 },
      path: "/users?page=2&limit=20&role=operator&propertyId=p+1&isActive=false",
    },
    { params: { page: 1, limit: 10, propertyId: "", isActive: true }, path: "/users?page=1&limit=10&isActive=true" },
  ])("asks for $path", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, PAGE));

    await listUsers(params);

    expect(calls.map((call) => call.path)).toEqual([path]);
  });

  it("asks for a user's assignments only when the id is not empty", async () => {
    const calls = stubFetch(() => jsonResponse(200, []));
    const wrapper = withQueryClient(createTestQueryClient());

    const empty = renderHook(() => useUserProperties(""), { wrapper });
    const named = renderHook(() => useUserProperties("u/7"), { wrapper });

    await waitFor(() => expect(named.result.current.isSuccess).toBe(true));
    expect(calls.map((call) => call.path)).toEqual(["/users/u%2F7/properties"]);
    expect(empty.result.current.fetchStatus).toBe("idle");
  });
});

describe("user changes", () => {
  const ASSIGNMENT = { userId: "u/7", propertyId: "p#1" };

  it.each([
    {
      change: "create",
      useChange: () => {
        const { mutateAsync } = useCreateUser();
        return () => mutateAsync({ email: "a@b.test", password: "pw", role: "client", propertyId: null });
      },
      request: {
        method: "POST",
        path: "/users",
        body: '{"email":"a@b.test","password":"pw","role":"client","propertyId":null}',
      },
      stale: ["users"],
    },
    {
      change: "update",
      useChange: () => {
        const { mutateAsync } = useUpdateUser();
        return () => mutateAsync({ id: "u/7", body: { email: "a@b.test", role: "admin", propertyId: "p1" } });
      },
      request: { method: "PATCH", path: "/users/u%2F7", body: '{"email":"a@b.test","role":"admin","propertyId":"p1"}' },
      stale: ["users"],
    },
    {
      change: "deactivate",
      useChange: () => {
        const { mutateAsync } = useDeactivateUser();
        return () => mutateAsync("u/7");
      },
      request: { method: "DELETE", path: "/users/u%2F7", body: undefined },
      stale: ["users"],
    },
    {
      change: "reactivate",
      useChange: () => {
        const { mutateAsync } = useReactivateUser();
        return () => mutateAsync("u/7");
      },
      request: { method: "PATCH", path: "/users/u%2F7/reactivate", body: "{}" },
      stale: ["users"],
    },
    {
      change: "delete permanently",
      useChange: () => {
        const { mutateAsync } = useDeleteUserPermanently();
        return () => mutateAsync("u/7");
      },
      request: { method: "DELETE", path: "/users/u%2F7/permanent", body: undefined },
      stale: ["users"],
    },
    {
      change: "assign",
      useChange: () => {
        const { mutateAsync } = useAssignUserProperty();
        return () => mutateAsync(ASSIGNMENT);
      },
      request: { method: "POST", path: "/users/u%2F7/properties", body: '{"propertyId":"p#1"}' },
      stale: ["users", "this user's assignments"],
    },
    {
      change: "unassign",
      useChange: () => {
        const { mutateAsync } = useUnassignUserProperty();
        return () => mutateAsync(ASSIGNMENT);
      },
      request: { method: "DELETE", path: "/users/u%2F7/properties/p%231", body: undefined },
      stale: ["users", "this user's assignments"],
    },
  ])("$change sends its request and marks $stale stale", async (c) => {
    const calls = stubFetch((call) => (call.method === "GET" ? jsonResponse(200, PAGE) : emptyResponse(204)));
    const client = createTestQueryClient();
    const keys = {
      users: ["users", { page: 2, limit: 10 }],
      "this user's assignments": ["user-properties", "u/7"],
      "another user's assignments": ["user-properties", "u8"],
      properties: ["properties", { limit: 100 }],
    };
    for (const key of Object.values(keys)) client.setQueryData(key, PAGE);
    const { result } = renderHook(c.useChange, { wrapper: withQueryClient(client) });

    await act(() => result.current());

    expect(calls).toEqual([expect.objectContaining(c.request)]);
    const stale = Object.entries(keys)
      .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
      .map(([name]) => name);
    expect(stale.sort()).toEqual([...c.stale].sort());
  });
});
