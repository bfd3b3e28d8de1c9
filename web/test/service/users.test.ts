// @vitest-environment node
import { describe, expect, it } from "vitest";

import { useServiceSuite } from "./service-suite";

const suite = useServiceSuite({
  users: [
    { id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["operator", "admin"], propertyId: null },
    {
      id: "u2",
      email: "ops@tolvarin.test",
      password: "pw",
      roles: ["operator"],
      propertyId: "p1",
      propertyIds: ["p1"],
      isActive: false,
      lastLogin: "2025-02-01T09:00:00Z",
    },
  ],
  properties: [
    { id: "p1", name: "Harbour Lights", isActive: true },
    { id: "p2", name: "Maple Rewards", isActive: true },
  ],
});

const ADMIN_ROW = {
  id: "u1",
  email: "admin@tolvarin.test",
  role: "admin",
  propertyId: null,
  mfaEnabled: false,
  isActive: true,
  lastLogin: null,
};

describe("users", () => {
  it.each([
    { query: "", ids: ["u1", "u2"] },
    { query: "?role=operator", ids: ["u2"] },
    { query: "?propertyId=p1", ids: ["u2"] },
    { query: "?isActive=true", ids: ["u1"] },
    { query: "?page=2&limit=1", ids: ["u2"] },
  ])("lists $query without passwords", async ({ query, ids }) => {
    const { body } = await suite.call("GET", "/users" + query);

    const page = body as { data: { id: string }[]; total: number };
    expect(page.data.map((user) => user.id)).toEqual(ids);
    expect(JSON.stringify(page)).not.toContain("password");
  });

  it("answers a seeded account with its highest role and the defaults of what it lacks", async () => {
    const { body } = await suite.call("GET", "/users?limit=1");

    expect(body).toEqual({ data: [ADMIN_ROW], total: 2 });
  });

  it("creates an account that can sign in, and changes it", async () => {
    const created = await suite.call("POST", "/users", {
      email: "new@tolvarin.test",
      password: "long-enough",
      role: "operator",
      propertyId: "p2",
    });
    expect(created).toMatchObject({ status: 201, body: { role: "operator", propertyId: "p2", isActive: true } });
    const id = (created.body as { id: string }).id;

    await suite.call("PATCH", "/users/" + id, { email: "new@tolvarin.test", role: "admin", propertyId: null });
    const signIn = await fetch(suite.service.apiBaseUrl + "/auth/token", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email: "new@tolvarin.test", password: "long-enough" }),
    });
    expect(signIn.status).toBe(200);
    expect(suite.service.records("users").find((user) => user.id === id)).toMatchObject({
      roles: ["admin"],
      propertyId: null,
    });
  });

  it.each([
    { body: { email: "", password: "long-enough", role: "client" }, status: 400, message: ["email must be an email"] },
    {
      body: { email: "a@b.test", password: "abc", role: "client" },
      status: 400,
      message: ["password must be longer than or equal to 8 characters"],
    },
    {
      body: { email: "ops@tolvarin.test", password: "long-enough", role: "client" },
      status: 409,
      message: "A user with this email already exists",
    },
    {
      body: { email: "a@b.test", password: "long-enough", role: "client", propertyId: "p9" },
      status: 404,
      message: "Property not found",
    },
  ])("refuses a creation with $message", async ({ body, status, message }) => {
    await expect(suite.call("POST", "/users", body)).resolves.toEqual({
      status,
      body: { message, statusCode: status },
    });
  });

  it("switches accounts off and on and removes them, but never the caller's own", async () => {
    expect((await suite.call("PATCH", "/users/u2/reactivate", {})).body).toMatchObject({ isActive: true });
    expect((await suite.call("DELETE", "/users/u2")).body).toMatchObject({ isActive: false });
    expect(await suite.call("DELETE", "/users/u1")).toMatchObject({
      status: 400,
      body: { message: "You cannot deactivate your own account" },
    });
    expect(await suite.call("DELETE", "/users/u1/permanent")).toMatchObject({
      status: 400,
      body: { message: "You cannot delete your own account" },
    });
    expect((await suite.call("DELETE", "/users/u2/permanent")).status).toBe(204);
    expect(suite.service.records("users").map((user) => user.id)).toEqual(["u1"]);
  });

  it("adds and removes assignments, answered as properties in the order they were made", async () => {
    expect((await suite.call("POST", "/users/u2/properties", { propertyId: "p2" })).status).toBe(201);
    expect((await suite.call("GET", "/users/u2/properties")).body).toEqual([
      { id: "p1", name: "Harbour Lights", isActive: true },
      { id: "p2", name: "Maple Rewards", isActive: true },
    ]);
    expect((await suite.call("POST", "/users/u2/properties", { propertyId: "p2" })).status).toBe(409);

    expect((await suite.call("DELETE", "/users/u2/properties/p1")).status).toBe(204);
    expect((await suite.call("DELETE", "/users/u2/properties/p1")).status).toBe(404);
    expect((await suite.call("GET", "/users/u2/properties")).body).toEqual([
      { id: "p2", name: "Maple Rewards", isActive: true },
    ]);

    await suite.call("DELETE", "/properties/p2/permanent");
    expect((await suite.call("GET", "/users")).body).toMatchObject({
      data: [{ id: "u1" }, { id: "u2", propertyIds: [] }],
    });
  });
});

describe("property checks", () => {
  const valid = {
    name: "Cedar",
    contactEmail: "c@cedar.test",
    campaignStart: "",
    campaignEnd: "",
    multiEntryLimit: 1,
    confidenceThreshold: 95,
    exportSchedule: "",
  };

  it("stores empty dates and schedule as null", async () => {
    const { status, body } = await suite.call("POST", "/properties", valid);

    expect(status).toBe(201);
    expect(body).toMatchObject({ campaignStart: null, campaignEnd: null, exportSchedule: null });
  });

  it.each([
    { change: { contactEmail: "cedar" }, message: ["contactEmail must be an email"] },
    { change: { campaignStart: "2025-13-40" }, message: ["campaignStart must be a valid ISO 8601 date string"] },
    {
      change: { campaignStart: "2025-06-01", campaignEnd: "2025-05-01" },
      message: ["campaignEnd must not be before campaignStart"],
    },
    { change: { multiEntryLimit: 0 }, message: ["multiEntryLimit must not be less than 1"] },
    { change: { confidenceThreshold: 101 }, message: ["confidenceThreshold must not be greater than 100"] },
    { change: { exportSchedule: "daily" }, message: ["exportSchedule must be a valid cron expression"] },
    {
      change: { name: " ", multiEntryLimit: 2.5 },
      message: ["name should not be empty", "multiEntryLimit must be an integer number"],
    },
  ])("refuses $message", async ({ change, message }) => {
    const created = await suite.call("POST", "/properties", { ...valid, ...change });
    const changed = await suite.call("PATCH", "/properties/p1", change);

    expect(created).toEqual({ status: 400, body: { message, statusCode: 400 } });
    expect(changed).toEqual(created);
    expect(suite.service.records("properties")).toHaveLength(2);
  });
});
