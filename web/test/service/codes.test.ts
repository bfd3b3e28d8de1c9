// @vitest-environment node
import { describe, expect, it } from "vitest";

import { useServiceSuite } from "./service-suite";

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  properties: [{ id: "p1", name: "Harbour Lights" }],
  codes: [
    { id: "c1", code: "AB-100", propertyId: "p1", timesUsed: 0 },
    { id: "c2", code: "ab-200", propertyId: "p2", timesUsed: 1 },
    { id: "c3", code: "ZZ-300", propertyId: "p1", timesUsed: 2 },
  ],
});

const ids = async (query = "") => {
  const { body } = await suite.call("GET", "/codes" + query);
  return (body as { data: { id: string }[] }).data.map((record) => record.id);
};

describe("codes", () => {
  it.each([
    { query: "", ids: ["c1", "c2", "c3"] },
    { query: "?page=2&limit=2", ids: ["c3"] },
    { query: "?propertyId=p1", ids: ["c1", "c3"] },
    { query: "?search=AB", ids: ["c1", "c2"] },
    { query: "?propertyId=p1&search=ab", ids: ["c1"] },
  ])("lists $query", async ({ query, ids: expected }) => {
    await expect(ids(query)).resolves.toEqual(expected);
  });

  it("uploads new codes for a property, skipping those it has, and deletes one", async () => {
    const uploaded = await suite.call("POST", "/codes/upload", { propertyId: "p1", codes: ["AB-100", "NEW", "NEW"] });

    expect(uploaded).toEqual({ status: 201, body: { imported: 1, skipped: 2 } });
    expect((await suite.call("DELETE", "/codes/c1")).status).toBe(200);
    await expect(ids("?propertyId=p1")).resolves.toEqual(["c3", expect.any(String) as string]);
  });

  it.each([
    { path: "/codes/upload", method: "POST", body: { propertyId: "", codes: [] }, status: 400 },
    { path: "/codes/upload", method: "POST", body: { propertyId: "p9", codes: ["A"] }, status: 404 },
    { path: "/codes/c9", method: "DELETE", body: undefined, status: 404 },
  ])("refuses $method $path with $status", async ({ path, method, body, status }) => {
    const refused = await suite.call(method, path, body);

    expect(refused.status).toBe(status);
    expect(refused.body).toMatchObject({ statusCode: status });
    await expect(ids()).resolves.toEqual(["c1", "c2", "c3"]);
  });
});
