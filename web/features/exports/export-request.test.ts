import { describe, expect, it } from "vitest";

import { exportRequest } from "@/features/exports/export-request";

describe("ExportRequest", () => {
  it.each([
    {
      shape: "chosen mail items",
      request: exportRequest.mailItems(["m1", "m2"], "pdf"),
      json: '{"mailItemIds":["m1","m2"],"format":"pdf"}',
    },
    {
      shape: "chosen results",
      request: exportRequest.entries(["e1"], "excel"),
      json: '{"entryIds":["e1"],"format":"excel"}',
    },
    {
      shape: "one property, all entries",
      request: exportRequest.property("p1", "pdf", "all"),
      json: '{"propertyId":"p1","format":"pdf","statusFilter":"all"}',
    },
    {
      shape: "a list's filter",
      request: exportRequest.currentFilter("excel", "p1", "duplicate"),
      json: '{"format":"excel","propertyId":"p1","statusFilter":"duplicate"}',
    },
    {
      shape: "a list's filter over all properties",
      request: exportRequest.currentFilter("pdf", undefined, "failed"),
      json: '{"format":"pdf","statusFilter":"failed"}',
    },
    {
      shape: "a list's filter over everything",
      request: exportRequest.currentFilter("excel", ""),
      json: '{"format":"excel"}',
    },
  ])("$shape: $json", ({ request, json }) => {
    expect(JSON.stringify(request)).toBe(json);
  });
});
