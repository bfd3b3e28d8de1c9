// @vitest-environment node
import { describe, expect, it } from "vitest";

import { useServiceSuite } from "./service-suite";

const scanned = {
  id: "m1",
  status: "needs_review",
  createdAt: "2025-03-04T14:05:00Z",
  originalFilename: "one.png",
  s3Key: "u/one.PNG",
  propertyId: "p1",
  batchId: "b1",
  extractedData: { fullName: "Ada", city: "Gatineau", entryCode: "C1", email: "ada@x.test", minConfidence: "82.4" },
};

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  "mail-items": [
    scanned,
    { id: "m2", status: "processed", s3Key: "u/two.jpeg", propertyId: "p2", batchId: "b1", extractedData: {} },
    { id: "m3", status: "processed", s3Key: "u/three.pdf", propertyId: "p1", batchId: "b2" },
    { id: "a/b?c", status: "processed", s3Key: "u/four.tiff", propertyId: "p1", batchId: "b2" },
  ],
});

function call(method: string, path: string, body?: unknown) {
  return fetch(suite.service.apiBaseUrl + path, {
    method,
    headers: { "Content-Type": "application/json", Authorization: "Bearer " + suite.token },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

async function ids(query = "") {
  const page = (await (await call("GET", "/mail-items" + query)).json()) as { data: { id: string }[]; total: number };
  return { ids: page.data.map((item) => item.id), total: page.total };
}

describe("mail items", () => {
  it("answers a list page in the flattened form and the single item whole", async () => {
    const page = (await (await call("GET", "/mail-items?limit=1")).json()) as unknown;
    expect(page).toEqual({
      data: [
        {
          id: "m1",
          status: "needs_review",
          createdAt: "2025-03-04T14:05:00Z",
          originalFilename: "one.png",
          extractedFullName: "Ada",
          extractedEntryCode: "C1",
          extractedCity: "Gatineau",
          extractedEmail: "ada@x.test",
          minConfidence: "82.4",
        },
      ],
      total: 4,
    });
    await expect((await call("GET", "/mail-items/m1")).json()).resolves.toEqual(scanned);
    await expect((await call("GET", "/mail-items/a%2Fb%3Fc")).json()).resolves.toMatchObject({ id: "a/b?c" });
  });

  it.each([
    { query: "?status=processed", want: ["m2", "m3", "a/b?c"] },
    { query: "?propertyId=p1&status=processed", want: ["m3", "a/b?c"] },
    { query: "?batchId=b1", want: ["m1", "m2"] },
    { query: "?page=2&limit=3", want: ["a/b?c"] },
  ])("filters and pages the list by $query", async ({ query, want }) => {
    expect((await ids(query)).ids).toEqual(want);
  });

  it.each([
    { id: "m1", type: "image/png", magic: "89504e47" },
    { id: "m2", type: "image/jpeg", magic: "ffd8ff" },
    { id: "m3", type: "application/pdf", magic: "25504446" },
  ])("serves the file of $id as $type by its key's ending", async ({ id, type, magic }) => {
    const response = await call("GET", "/mail-items/" + id + "/image");
    const bytes = Buffer.from(await response.arrayBuffer());
    expect(response.headers.get("content-type")).toBe(type);
    expect(bytes.toString("hex").startsWith(magic)).toBe(true);
  });

  it("has no file for a key of another type, nor for an unknown item", async () => {
    expect((await call("GET", "/mail-items/a%2Fb%3Fc/image")).status).toBe(404);
    expect((await call("GET", "/mail-items/nope/image")).status).toBe(404);
  });

  it("removes one item, and several in bulk", async () => {
    expect((await call("DELETE", "/mail-items/a%2Fb%3Fc")).status).toBe(200);
    expect((await call("DELETE", "/mail-items/a%2Fb%3Fc")).status).toBe(404);
    expect((await call("DELETE", "/mail-items/bulk", { ids: ["m1", "m3", "gone"] })).status).toBe(200);
    expect(await ids()).toEqual({ ids: ["m2"], total: 1 });
  });

  it("refuses a bulk removal without a list of ids", async () => {
    const response = await call("DELETE", "/mail-items/bulk", { ids: "m1" });
    expect(response.status).toBe(400);
    expect((await ids()).total).toBe(4);
  });
});
