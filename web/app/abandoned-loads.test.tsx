import type { UseQueryResult } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { useCurrentUser } from "@/api/auth";
import { useProperties, useProperty } from "@/api/properties";
import { useUserProperties, useUsers } from "@/features/admin/users-api";
import { useBatch, useBatches } from "@/features/batches/batches-api";
import { useDashboardBatches, useDashboardStats } from "@/features/dashboard/dashboard-api";
import { useExports } from "@/features/exports/exports-api";
import { useMailItem, useMailItems } from "@/features/mail-items/mail-items-api";
import { useReviewQueue } from "@/features/mail-items/review-api";
import { useEntries } from "@/features/rule-engine/entries-api";
import { useCodes } from "@/features/schemas/codes-api";
import { useSchema } from "@/features/schemas/schema-api";
import { stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

// Every load of the cache, by the request it sends.
const LOADS: { path: string; use: () => UseQueryResult<unknown> }[] = [
  { path: "/auth/me", use: useCurrentUser },
  { path: "/properties?limit=100", use: () => useProperties({ limit: 100 }) },
  { path: "/properties/p1", use: () => useProperty("p1") },
  { path: "/users?page=1", use: () => useUsers({ page: 1 }) },
  { path: "/users/u1/properties", use: () => useUserProperties("u1") },
  { path: "/batches?page=1", use: () => useBatches({ page: 1 }) },
  { path: "/batches/b1", use: () => useBatch("b1") },
  { path: "/batches?limit=50", use: useDashboardStats },
  { path: "/batches?limit=5", use: () => useDashboardBatches(5) },
  { path: "/exports?page=1", use: () => useExports({ page: 1 }) },
  { path: "/mail-items?page=1", use: () => useMailItems({ page: 1 }) },
  { path: "/mail-items/m1", use: () => useMailItem("m1") },
  { path: "/review?page=1", use: () => useReviewQueue({ page: 1 }) },
  { path: "/entries?page=1", use: () => useEntries({ page: 1 }) },
  { path: "/codes?page=1", use: () => useCodes({ page: 1 }) },
  { path: "/schemas/property/p1", use: () => useSchema("p1") },
];

// A load the cache drops, because a newer one takes its place or no screen shows it any more, ends its request at
// the service and leaves nothing on screen: no failure, no empty answer.
describe("a load the cache abandons", () => {
  it.each(LOADS.flatMap((load) => [
    { ...load, by: "a newer load" },
    { ...load, by: "its screen going" },
  ]))("ends its request $path, abandoned for $by", async ({ path, use, by }) => {
    const client = createTestQueryClient();
    const calls = stubFetch(() => new Promise<Response>(() => {}));
    const hook = renderHook(use, { wrapper: withQueryClient(client) });
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]?.path).toBe(path);

    await act(async () => {
      if (by === "a newer load") await client.cancelQueries({}, { silent: true });
      else hook.unmount();
    });

    expect(calls[0]?.signal?.aborted).toBe(true);
    expect(client.getQueryCache().getAll().map((query) => query.state.status)).toEqual(["pending"]);
    expect(hook.result.current.isError).toBe(false);
    client.clear();
  });
});
