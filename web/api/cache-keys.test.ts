import { hashKey, QueryClient, type QueryKey } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";

import { markStaleAfter, queryKeys, type CacheChange } from "@/api/cache-keys";

// One cached entry of every key family of the client.
const ENTRIES: Record<string, QueryKey> = {
  me: queryKeys.currentUser,
  propertyPicker: queryKeys.properties.list({ limit: 100 }),
  propertyPage: queryKeys.properties.list({ page: 2, limit: 10, search: "north" }),
  property: queryKeys.properties.one("p1"),
  mailItems: queryKeys.mailItems.list({ page: 1, limit: 20 }),
  mailItem: queryKeys.mailItems.one("m1"),
  review: queryKeys.review.list({ page: 1, limit: 10 }),
  reviewCount: queryKeys.review.list({ limit: 1 }),
  batches: queryKeys.batches.list({ page: 1, limit: 10 }),
  batch: queryKeys.batches.one("b1"),
  otherBatch: queryKeys.batches.one("b2"),
  schema: queryKeys.schema("p1"),
  otherSchema: queryKeys.schema("p2"),
  codes: queryKeys.codes.list({ propertyId: "p1" }),
  entries: queryKeys.entries.list({ page: 1 }),
  exports: queryKeys.exports.list({ page: 1, limit: 10 }),
  users: queryKeys.users.list({ page: 1, limit: 10 }),
  assignments: queryKeys.userProperties("u1"),
  otherAssignments: queryKeys.userProperties("u2"),
  dashboardStats: queryKeys.dashboard.stats,
  dashboardBatches: queryKeys.dashboard.batches(5),
};

async function staleAfter(change: CacheChange): Promise<string[]> {
  const client = new QueryClient();
  for (const key of Object.values(ENTRIES)) client.setQueryData(key, "cached");
  await markStaleAfter(client, change);
  return Object.entries(ENTRIES)
    .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
    .map(([name]) => name);
}

describe("what each change marks stale", () => {
  it.each<{ change: CacheChange; stale: string[] }>([
    { change: { kind: "sign-in" }, stale: ["me"] },
    { change: { kind: "property-change" }, stale: ["propertyPicker", "propertyPage", "property"] },
    { change: { kind: "mail-items-deletion" }, stale: ["mailItems", "mailItem"] },
    {
      change: { kind: "review-decision" },
      stale: ["mailItems", "mailItem", "review", "reviewCount", "batches", "batch", "otherBatch"],
    },
    { change: { kind: "batch-change" }, stale: ["batches", "batch", "otherBatch"] },
    { change: { kind: "batch-files-upload" }, stale: [] },
    { change: { kind: "batch-update-event", batchId: "b1" }, stale: ["batch"] },
    { change: { kind: "schema-change", propertyId: "p1" }, stale: ["schema"] },
    { change: { kind: "code-change" }, stale: ["codes"] },
    { change: { kind: "user-change" }, stale: ["users"] },
    { change: { kind: "assignment-change", userId: "u1" }, stale: ["users", "assignments"] },
    { change: { kind: "export-download" }, stale: [] },
  ])("$change.kind", async ({ change, stale }) => {
    expect((await staleAfter(change)).sort()).toEqual([...stale].sort());
  });
});

describe("cache keys", () => {
  it("compare parameter records by value, in any field order, with an absent value counting as absent", () => {
    expect(hashKey(queryKeys.properties.list({ limit: 100, search: undefined }))).toBe(
      hashKey(queryKeys.properties.list({ limit: 100 })),
    );
    expect(hashKey(queryKeys.properties.list({ page: 1, limit: 10 }))).toBe(
      hashKey(queryKeys.properties.list({ limit: 10, page: 1 })),
    );
    expect(hashKey(queryKeys.properties.list({ page: 1, limit: 10 }))).not.toBe(
      hashKey(queryKeys.properties.list({ limit: 100 })),
    );
  });
});
