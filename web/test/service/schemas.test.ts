// @vitest-environment node
import { describe, expect, it } from "vitest";

import { useServiceSuite } from "./service-suite";

const field = (id: string, sortOrder: number) => ({
  id,
  name: id.toUpperCase(),
  key: id,
  type: "text",
  required: false,
  sortOrder,
});

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  schemas: [{ id: "s1", propertyId: "p/1", name: "Entry Form", fields: [field("b", 1), field("a", 0)] }],
});

const fieldKeys = async () => {
  const { body } = await suite.call("GET", "/schemas/property/p%2F1");
  return (body as { fields: { key: string }[] }).fields.map((one) => one.key);
};

describe("schemas", () => {
  it("answers a property's schema with its fields in order, and 404 for a property without one", async () => {
    await expect(fieldKeys()).resolves.toEqual(["a", "b"]);
    await expect(suite.call("GET", "/schemas/property/p2")).resolves.toEqual({
      status: 404,
      body: { message: "Schema not found for this property", statusCode: 404 },
    });
  });

  it("creates one schema per property and deletes it", async () => {
    expect((await suite.call("POST", "/schemas/property/p2", { name: "Form" })).status).toBe(201);
    expect((await suite.call("POST", "/schemas/property/p2", { name: "Again" })).status).toBe(409);
    expect((await suite.call("DELETE", "/schemas/property/p2")).status).toBe(200);
    expect((await suite.call("GET", "/schemas/property/p2")).status).toBe(404);
  });

  it("adds, changes, reorders and removes fields", async () => {
    const body = { name: "Code", key: "code", type: "text", required: true, description: "", sortOrder: 2 };
    const added = await suite.call("POST", "/schemas/s1/fields", body);
    const id = (added.body as { id: string }).id;
    await suite.call("PUT", "/schemas/s1/fields/" + id, { ...body, key: "entry_code", sortOrder: undefined });
    await suite.call("PATCH", "/schemas/s1/fields/reorder", { ids: [id, "b", "a"] });
    await expect(fieldKeys()).resolves.toEqual(["entry_code", "b", "a"]);

    await suite.call("DELETE", "/schemas/s1/fields/b");
    await expect(fieldKeys()).resolves.toEqual(["entry_code", "a"]);
  });

  it.each([
    { method: "POST", path: "/schemas/s1/fields", body: { name: "", key: "", type: "text", required: false }, status: 400 },
    { method: "POST", path: "/schemas/s1/fields", body: { name: "A", key: "a", type: "text", required: false }, status: 409 },
    { method: "PUT", path: "/schemas/s1/fields/zz", body: { name: "A", key: "z", type: "text", required: false }, status: 404 },
    { method: "PATCH", path: "/schemas/s1/fields/reorder", body: { ids: ["a"] }, status: 400 },
    { method: "DELETE", path: "/schemas/s9/fields/a", body: undefined, status: 404 },
  ])("refuses $method $path with $status", async ({ method, path, body, status }) => {
    const refused = await suite.call(method, path, body);

    expect(refused.status).toBe(status);
    expect(refused.body).toMatchObject({ statusCode: status, message: expect.anything() as unknown });
    await expect(fieldKeys()).resolves.toEqual(["a", "b"]);
  });
});
