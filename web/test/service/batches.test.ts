// @vitest-environment node
import { describe, expect, it } from "vitest";
import { WebSocket } from "ws";

import type { FormPart } from "./server.mjs";
import { useServiceSuite } from "./service-suite";

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  properties: [{ id: "p1", name: "Harbour Lights", isActive: true }],
  batches: [
    { id: "b1", propertyId: "p1", propertyName: "Harbour Lights", status: "processing", totalItems: 2 },
    { id: "b2", propertyId: "p2", status: "complete", totalItems: 1 },
    { id: "b3", propertyId: "p1", status: "processing", totalItems: 0 },
  ],
  "mail-items": [
    { id: "m1", batchId: "b1", status: "processed", updatedAt: "2025-01-02T10:00:00Z", extractedData: {} },
    { id: "m2", batchId: "b2", status: "uploaded" },
  ],
});

describe("batches", () => {
  it.each([
    { query: "", ids: ["b1", "b2", "b3"], total: 3 },
    { query: "?page=2&limit=2", ids: ["b3"], total: 3 },
    { query: "?status=processing", ids: ["b1", "b3"], total: 2 },
    { query: "?limit=1&status=processing&propertyId=p1", ids: ["b1"], total: 2 },
  ])("lists $query without the items", async ({ query, ids, total }) => {
    const { body } = await suite.call("GET", "/batches" + query);

    const page = body as { data: Record<string, unknown>[]; total: number };
    expect(page.data.map((batch) => batch.id)).toEqual(ids);
    expect(page.data.every((batch) => !("mailItems" in batch))).toBe(true);
    expect(page.total).toBe(total);
  });

  it("answers one batch with its own mail items", async () => {
    await expect(suite.call("GET", "/batches/b1")).resolves.toEqual({
      status: 200,
      body: expect.objectContaining({
        id: "b1",
        mailItems: [{ id: "m1", status: "processed", updatedAt: "2025-01-02T10:00:00Z", extractedData: {} }],
      }),
    });
    expect((await suite.call("GET", "/batches/nope")).body).toEqual({ message: "Batch not found", statusCode: 404 });
  });

  it("creates a batch, takes its files as multipart parts and logs their exact bytes", async () => {
    const created = await suite.call("POST", "/batches", { propertyId: "p1" });
    const id = (created.body as { id: string }).id;
    const bytes = new Uint8Array([0, 255, 13, 10, 45, 45, 37]);
    const form = new FormData();
    form.append("files", new Blob([bytes], { type: "application/pdf" }), "scan.PDF");
    form.append("files", new Blob(["not mail"], { type: "text/plain" }), "notes.txt");

    const uploaded = await suite.call("POST", "/batches/" + id + "/items", form);

    expect(created).toMatchObject({ status: 201, body: { propertyName: "Harbour Lights", status: "uploading" } });
    expect(uploaded).toEqual({ status: 201, body: { count: 1 } });
    const parts = suite.service.requests().at(-1)?.body as FormPart[];
    expect(parts).toEqual([
      { name: "files", filename: "scan.PDF", contentType: "application/pdf", size: 7, base64: "AP8NCi0tJQ==" },
      { name: "files", filename: "notes.txt", contentType: "text/plain", size: 8, base64: expect.any(String) },
    ]);
    expect((await suite.call("GET", "/batches/" + id)).body).toMatchObject({
      totalItems: 1,
      status: "processing",
      mailItems: [{ status: "uploaded" }],
    });
  });

  it.each([
    { path: "/batches", body: {}, status: 400 },
    { path: "/batches", body: { propertyId: "p9" }, status: 404 },
    { path: "/batches/b1/items", body: new FormData(), status: 400 },
    { path: "/batches/b9/items", body: new FormData(), status: 404 },
  ])("refuses POST $path with $status", async ({ path, body, status }) => {
    expect((await suite.call("POST", path, body)).status).toBe(status);
  });

  it("removes one batch or several, with their mail items", async () => {
    expect((await suite.call("DELETE", "/batches/b1")).status).toBe(200);
    expect((await suite.call("DELETE", "/batches/bulk", { ids: ["b2", "b9"] })).body).toEqual({ deleted: 1 });

    expect(suite.service.records("batches").map((batch) => batch.id)).toEqual(["b3"]);
    expect(suite.service.records("mail-items")).toEqual([]);
    expect((await suite.call("DELETE", "/batches/b1")).status).toBe(404);
  });
});

describe("update channel refusals", () => {
  it("refuses as many sockets as asked, then opens them again, logging each attempt's origin", async () => {
    suite.service.refuseChannel(1);
    const attempt = (origin: string) =>
      new Promise<string>((resolve) => {
        const socket = new WebSocket(suite.service.channelUrl, { origin });
        socket.once("open", () => {
          socket.close();
          resolve("open");
        });
        socket.once("error", () => resolve("refused"));
      });

    expect([await attempt("tolvarin://localhost"), await attempt("http://127.0.0.1")]).toEqual(["refused", "open"]);
    expect(suite.service.channelAttempts()).toEqual([
      { origin: "tolvarin://localhost", refused: true },
      { origin: "http://127.0.0.1", refused: false },
    ]);
  });
});
