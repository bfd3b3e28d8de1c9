// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { WebSocket } from "ws";

import { useServiceSuite } from "./service-suite";

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  properties: [
    { id: "p1", name: "Harbour Lights", isActive: true },
    { id: "p2", name: "Maple Rewards", isActive: false },
    { id: "p3", name: "Harbour Fog", isActive: true },
  ],
}, { signedIn: false });

async function call(method: string, path: string, options: { token?: string; body?: unknown } = {}) {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (options.token) headers.Authorization = "Bearer " + options.token;
  const response = await fetch(suite.service.apiBaseUrl + path, {
    method,
    headers,
    body: options.body === undefined ? undefined : JSON.stringify(options.body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as unknown) : undefined };
}

describe("auth", () => {
  it("signs in, renews with rotation and answers the current user", async () => {
    const credentials = { email: "admin@tolvarin.test", password: "nope" };
    const refused = await call("POST", "/auth/token", { body: credentials });
    expect(refused).toEqual({ status: 401, body: { message: "Invalid email or password", statusCode: 401 } });

    const signIn = await call("POST", "/auth/token", { body: { email: "admin@tolvarin.test", password: "pw" } });
    const pair = signIn.body as { accessToken: string; refreshToken: string };
    const renewed = await call("POST", "/auth/token/refresh", { body: { refreshToken: pair.refreshToken } });
    const reused = await call("POST", "/auth/token/refresh", { body: { refreshToken: pair.refreshToken } });
    const next = renewed.body as { accessToken: string };

    expect(renewed.status).toBe(200);
    expect(reused.status).toBe(401);
    await expect(call("GET", "/auth/me", { token: next.accessToken })).resolves.toEqual({
      status: 200,
      body: { id: "u1", email: "admin@tolvarin.test", roles: ["admin"], propertyId: null },
    });
  });

  it.each([
    { refresh: false, renewal: 200 },
    { refresh: true, renewal: 401 },
  ])("expires every access token (refresh tokens too: $refresh)", async ({ refresh, renewal }) => {
    const pair = suite.service.tokensFor("admin@tolvarin.test");

    suite.service.expireTokens({ refresh });

    expect((await call("GET", "/properties", { token: pair.accessToken })).status).toBe(401);
    expect((await call("POST", "/auth/token/refresh", { body: { refreshToken: pair.refreshToken } })).status).toBe(
      renewal,
    );
  });
});

describe("properties", () => {
  it.each([
    { query: "", ids: ["p1", "p2", "p3"], total: 3 },
    { query: "?limit=2", ids: ["p1", "p2"], total: 3 },
    { query: "?page=2&limit=2", ids: ["p3"], total: 3 },
    { query: "?search=harbour+fog", ids: ["p3"], total: 1 },
    { query: "?isActive=false", ids: ["p2"], total: 1 },
    { query: "?search=harbour&isActive=true", ids: ["p1", "p3"], total: 2 },
  ])("lists $query", async ({ query, ids, total }) => {
    const { accessToken } = suite.service.tokensFor("admin@tolvarin.test");

    const { body } = await call("GET", "/properties" + query, { token: accessToken });

    const page = body as { data: { id: string }[]; total: number };
    expect(page.data.map((property) => property.id)).toEqual(ids);
    expect(page.total).toBe(total);
  });

  it("creates, changes, deactivates, reactivates and removes", async () => {
    const { accessToken: token } = suite.service.tokensFor("admin@tolvarin.test");

    const created = await call("POST", "/properties", { token, body: { name: "Cedar", contactEmail: "c@x" } });
    const id = (created.body as { id: string }).id;
    await call("PATCH", "/properties/" + id, { token, body: { customRules: [{ type: "code_valid" }] } });
    await call("DELETE", "/properties/" + id, { token });
    expect(suite.service.records("properties").find((property) => property.id === id)).toMatchObject({
      name: "Cedar",
      isActive: false,
      customRules: [{ type: "code_valid" }],
    });
    await call("PATCH", "/properties/" + id + "/reactivate", { token, body: {} });
    expect((await call("GET", "/properties/" + id, { token })).body).toMatchObject({ isActive: true });

    expect((await call("DELETE", "/properties/" + id + "/permanent", { token })).status).toBe(204);
    expect((await call("GET", "/properties/" + id, { token })).status).toBe(404);
    expect((await call("POST", "/properties", { token, body: { name: "" } })).body).toMatchObject({
      message: ["name should not be empty"],
    });
  });
});

describe("review", () => {
  it.each([
    { query: "", ids: ["m1", "m3", "m4"], total: 3 },
    { query: "?limit=1", ids: ["m1"], total: 3 },
    { query: "?page=2&limit=2&propertyId=p1", ids: [], total: 2 },
    { query: "?propertyId=p1", ids: ["m1", "m4"], total: 2 },
  ])("lists the items waiting for a decision $query", async ({ query, ids, total }) => {
    suite.service.seed({
      "mail-items": [
        { id: "m1", propertyId: "p1", status: "needs_review" },
        { id: "m2", propertyId: "p1", status: "reviewed" },
        { id: "m3", propertyId: "p2", status: "needs_review" },
        { id: "m4", propertyId: "p1", status: "needs_review" },
      ],
    });
    const { accessToken } = suite.service.tokensFor("admin@tolvarin.test");

    const { body } = await call("GET", "/review" + query, { token: accessToken });

    expect(body).toEqual({ data: ids.map((id) => expect.objectContaining({ id })), total });
  });

  it("takes an item out of the queue with a decision, writing an approval's corrections", async () => {
    suite.service.seed({
      "mail-items": [
        { id: "m1", status: "needs_review", extractedData: { fullName: "Ana", city: "Laval" } },
        { id: "m2", status: "needs_review", extractedData: { fullName: "Bo" } },
      ],
    });
    const { accessToken: token } = suite.service.tokensFor("admin@tolvarin.test");

    const approved = await call("POST", "/review/m1/decision", {
      token,
      body: { decision: "approve", notes: " ", updatedFields: { city: null } },
    });
    const rejected = await call("POST", "/review/m2/decision", {
      token,
      body: { decision: "reject", updatedFields: { fullName: "ignored" } },
    });

    expect([approved.status, rejected.status]).toEqual([201, 201]);
    expect(suite.service.records("mail-items")).toEqual([
      expect.objectContaining({ status: "reviewed", extractedData: { fullName: "Ana", city: null }, reviewNotes: " " }),
      expect.objectContaining({ status: "rejected", extractedData: { fullName: "Bo" } }),
    ]);
    expect((await call("GET", "/review", { token })).body).toEqual({ data: [], total: 0 });
  });

  it.each([
    {
      id: "m1",
      body: { decision: "maybe" },
      status: 400,
      message: ["decision must be one of the following values: approve, reject"],
    },
    { id: "nope", body: { decision: "approve" }, status: 404, message: "Mail item not found" },
  ])("refuses a decision $body.decision on $id with $status", async ({ id, body, status, message }) => {
    suite.service.seed({ "mail-items": [{ id: "m1", status: "needs_review" }] });
    const { accessToken: token } = suite.service.tokensFor("admin@tolvarin.test");

    await expect(call("POST", "/review/" + id + "/decision", { token, body })).resolves.toEqual({
      status,
      body: { message, statusCode: status },
    });
    expect(suite.service.records("mail-items")[0]?.status).toBe("needs_review");
  });
});

describe("control", () => {
  it("overrides the next matching answers, then answers normally again", async () => {
    const { accessToken: token } = suite.service.tokensFor("admin@tolvarin.test");
    suite.service.answerNext({ path: "/properties", method: "GET", status: 503, body: { message: "down" }, count: 2 });

    const statuses = [];
    for (const path of ["/auth/me", "/properties", "/properties/p1", "/properties"]) {
      statuses.push((await call("GET", path, { token })).status);
    }

    expect(statuses).toEqual([200, 503, 503, 200]);
  });

  it("logs each API request with its path, query, headers, body and answered status", async () => {
    await call("POST", "/auth/token", { body: { email: "x@y.test", password: "pw" } });
    await call("GET", "/properties?page=1&limit=10");

    expect(suite.service.requests()).toMatchObject([
      { method: "POST", path: "/auth/token", search: "", body: { email: "x@y.test" }, status: 401 },
      { method: "GET", path: "/properties", search: "?page=1&limit=10", query: { page: "1", limit: "10" } },
    ]);
    expect(suite.service.requests()[0]?.headers["content-type"]).toBe("application/json");
  });

  it("holds answers until released or for their time, and logs a request its client closed meanwhile", async () => {
    const { service } = suite;
    const { accessToken: token } = service.tokensFor("admin@tolvarin.test");
    const get = (path: string, signal?: AbortSignal) =>
      fetch(service.apiBaseUrl + path, { headers: { Authorization: "Bearer " + token }, signal });
    service.holdAnswers({ method: "GET", path: "/properties" });

    const abandoned = new AbortController();
    const closed = get("/properties", abandoned.signal).catch(() => "closed");
    const held = get("/properties?page=1");
    await vi.waitFor(() => expect(service.requests()).toHaveLength(2));
    expect((await get("/auth/me")).status).toBe(200);
    abandoned.abort();
    await vi.waitFor(() => expect(service.requests()[0]?.ended).not.toBeNull());
    service.releaseAnswers();
    expect([await closed, (await held).status]).toEqual(["closed", 200]);

    service.holdAnswers({ path: "/auth/me", ms: 50 });
    expect((await get("/auth/me")).status).toBe(200);
    service.holdAnswers({ path: "/properties", ms: 60_000 });
    const released = get("/properties");
    await vi.waitFor(() => expect(service.requests()).toHaveLength(5));
    service.releaseAnswers();
    expect((await released).status).toBe(200);
    const [first, second, unheld, timed] = service.requests();
    expect([first, second, unheld, timed].map((request) => request?.closedBeforeAnswer)).toEqual([
      true,
      false,
      false,
      false,
    ]);
    // Arrivals and ends in the order the double saw them.
    const events = [first!.received, second!.received, unheld!.received, unheld!.ended, first!.ended, second!.ended];
    expect(events).toEqual([...events].sort((a, b) => a! - b!));
  });

  it("answers CORS preflights for any origin without logging them", async () => {
    const response = await fetch(suite.service.apiBaseUrl + "/properties", {
      method: "OPTIONS",
      headers: {
        Origin: "tolvarin://localhost",
        "Access-Control-Request-Method": "PATCH",
        "Access-Control-Request-Headers": "authorization,content-type",
      },
    });

    expect(response.status).toBe(204);
    expect(response.headers.get("Access-Control-Allow-Origin")).toBe("tolvarin://localhost");
    expect(response.headers.get("Access-Control-Allow-Methods")).toContain("PATCH");
    expect(response.headers.get("Access-Control-Allow-Headers")).toBe("authorization,content-type");
    expect(suite.service.requests()).toEqual([]);
  });
});

describe("update channel", () => {
  it("delivers announcements to every open socket and can be closed by the far side", async () => {
    const socket = new WebSocket(suite.service.channelUrl);
    await new Promise((resolve) => socket.once("open", resolve));
    const received = new Promise<string>((resolve) => socket.once("message", (data) => resolve(String(data))));
    const closed = new Promise<number>((resolve) => socket.once("close", resolve));

    suite.service.announce({ event: "batch_update", data: { batchId: "b1" } });
    expect(JSON.parse(await received)).toEqual({ event: "batch_update", data: { batchId: "b1" } });
    expect(suite.service.channelStatus()).toEqual({ open: 1, connections: 1 });

    suite.service.closeChannel();
    expect(await closed).toBe(1001);
  });
});
