import { describe, expect, it } from "vitest";

import { apiBulkDelete, listPath } from "@/api/list-query";
import { emptyResponse, stubFetch } from "@/test/fetch-stub";

interface UserListParams {
  page?: number;
  limit?: number;
  role?: string;
  propertyId?: string;
  isActive?: boolean;
}

describe("list paths", () => {
  it.each<{ params: UserListParams; path: string }>([
    { params: {}, path: "/users" },
    { params: { limit: 100 }, path: "/users?limit=100" },
    { params: { page: 1, limit: 10, role: "" }, path: "/users?page=1&limit=10" },
    { params: { page: 0 }, path: "/users?page=0" },
    { params: { isActive: false }, path: "/users?isActive=false" },
    { params: { role: "operator", isActive: true }, path: "/users?role=operator&isActive=true" },
    { params: { propertyId: "north shore & co" }, path: "/users?propertyId=north+shore+%26+co" },
    {
      params: { isActive: true, propertyId: "p1", role: "admin", limit: 20, page: 3 },
      path: "/users?page=3&limit=20&role=admin&propertyId=p1&isActive=true",
    },
    { params: { limit: undefined, role: undefined }, path: "/users" },
  ])("$params -> $path", ({ params, path }) => {
    expect(listPath("users", params, ["role", "propertyId", "isActive"])).toBe(path);
  });
});

describe("bulk removal", () => {
  it("sends one DELETE of the resource's bulk path with the ids", async () => {
    const calls = stubFetch(() => emptyResponse(204));

    await apiBulkDelete("mail-items", ["m1", "m2"]);

    expect(calls).toHaveLength(1);
    expect(calls[0]).toMatchObject({ method: "DELETE", path: "/mail-items/bulk", body: '{"ids":["m1","m2"]}' });
  });
});
