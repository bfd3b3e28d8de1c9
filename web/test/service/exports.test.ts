// @vitest-environment node
import { describe, expect, it } from "vitest";

import { useServiceSuite } from "./service-suite";

const suite = useServiceSuite({
  users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
  properties: [{ id: "p1", name: "Harbour Lights", isActive: true }],
  exports: [
    { id: "x1", propertyId: "p1", propertyName: "Harbour Lights", itemCount: 4, exportType: "scheduled" },
    { id: "x2", propertyId: null, propertyName: null, itemCount: 2, exportType: "manual" },
  ],
});

function download(body: unknown) {
  return fetch(suite.service.apiBaseUrl + "/exports/download", {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: "Bearer " + suite.token },
    body: JSON.stringify(body),
  });
}

async function history(query = "") {
  const response = await fetch(suite.service.apiBaseUrl + "/exports" + query, {
    headers: { Authorization: "Bearer " + suite.token },
  });
  return (await response.json()) as { data: { id: string }[]; total: number };
}

describe("exports", () => {
  it.each([
    { query: "", ids: ["x1", "x2"], total: 2 },
    { query: "?page=2&limit=1", ids: ["x2"], total: 2 },
    { query: "?propertyId=p1", ids: ["x1"], total: 1 },
  ])("lists the history $query", async ({ query, ids, total }) => {
    const page = await history(query);

    expect(page.data.map((record) => record.id)).toEqual(ids);
    expect(page.total).toBe(total);
  });

  it.each([
    {
      body: { propertyId: "p1", format: "pdf", statusFilter: "all" },
      filename: "Harbour Lights entries.pdf",
      type: "application/pdf",
      added: { propertyName: "Harbour Lights", itemCount: 0 },
    },
    {
      body: { mailItemIds: ["m1", "m2"], format: "excel" },
      filename: "mail-items.xlsx",
      type: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
      added: { propertyName: null, itemCount: 2 },
    },
  ])("answers the file $filename and adds a manual export to the front of the history", async (c) => {
    const response = await download(c.body);

    expect(response.status).toBe(200);
    expect(response.headers.get("Content-Type")).toBe(c.type);
    expect(response.headers.get("Content-Disposition")).toBe('attachment; filename="' + c.filename + '"');
    expect(await response.text()).toBe(JSON.stringify(c.body));
    expect(suite.service.records("exports")[0]).toMatchObject({
      ...c.added,
      exportType: "manual",
      createdBy: "admin@tolvarin.test",
    });
    expect((await history()).total).toBe(3);
  });

  it.each([
    { body: { propertyId: "p1", format: "csv" }, status: 400 },
    { body: { entryIds: "e1", format: "excel" }, status: 400 },
    { body: { propertyId: "p9", format: "excel" }, status: 404 },
  ])("refuses $body with $status and records nothing", async ({ body, status }) => {
    expect((await download(body)).status).toBe(status);
    expect(suite.service.records("exports")).toHaveLength(2);
  });
});
