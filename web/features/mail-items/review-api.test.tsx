import type { QueryClient } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { createQueryClient } from "@/app/query-client";
import {
  useReviewDecision,
  useReviewQueue,
  type ReviewDecision,
  type ReviewQueueParams,
} from "@/features/mail-items/review-api";
import { deferred, jsonResponse, networkFailure, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const QUEUE = {
  data: [{ id: "m1", batchId: "b1", propertyId: "p1", status: "needs_review", createdAt: "2025-01-05T19:07:00Z" }],
  total: 1,
};

describe("useReviewQueue", () => {
  it.each<{ params: ReviewQueueParams; path: string }>([
    { params: {}, path: "/review" },
    { params: { limit: 1 }, path: "/review?limit=1" },
    { params: { page: 2, limit: 10 }, path: "/review?page=2&limit=10" },
    { params: { page: 1, limit: 10, propertyId: "p 1" }, path: "/review?page=1&limit=10&propertyId=p+1" },
    { params: { limit: 10, propertyId: "" }, path: "/review?limit=10" },
  ])("asks for $path under the key of its parameters", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, QUEUE));
    const client = createTestQueryClient();

    const { result } = renderHook(() => useReviewQueue(params), { wrapper: withQueryClient(client) });

    await waitFor(() => expect(result.current.data).toEqual(QUEUE));
    expect(calls.map((call) => call.path)).toEqual([path]);
    expect(client.getQueryData(["review", params])).toEqual(QUEUE);
  });
});

// One cached entry of each family a decision may or may not reach.
const CACHED = {
  queue: ["review", { page: 1, limit: 10 }],
  item: ["mail-items", "m/1"],
  items: ["mail-items", { page: 1, limit: 20 }],
  batch: ["batches", "b1"],
  property: ["properties", "p1"],
  exports: ["exports", { page: 1, limit: 10 }],
} as const;

function withCachedEntries(client: QueryClient) {
  for (const key of Object.values(CACHED)) client.setQueryData(key, "cached");
  return client;
}

function staleEntries(client: QueryClient) {
  return Object.entries(CACHED)
    .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
    .map(([name]) => name);
}

describe("useReviewDecision", () => {
  it("posts the body under the item's own path segment and marks the queue, mail items and batches stale", async () => {
    const calls = stubFetch((call) =>
      call.method === "POST" ? jsonResponse(201, { id: "m/1" }) : jsonResponse(200, QUEUE),
    );
    const client = withCachedEntries(createTestQueryClient());
    const wrapper = withQueryClient(client);
    const count = renderHook(() => useReviewQueue({ limit: 1 }), { wrapper });
    await waitFor(() => expect(count.result.current.isSuccess).toBe(true));
    const { result } = renderHook(useReviewDecision, { wrapper });
    const body: ReviewDecision = { decision: "approve", notes: " ", updatedFields: { city: null } };

    await act(() => result.current.mutateAsync({ id: "m/1", body }));

    const decision = calls.find((call) => call.method === "POST");
    expect(decision?.path).toBe("/review/m%2F1/decision");
    expect(decision?.body).toBe('{"decision":"approve","notes":" ","updatedFields":{"city":null}}');
    expect(staleEntries(client)).toEqual(["queue", "item", "items", "batch"]);
    // The watched count is asked again at once.
    await waitFor(() => expect(calls.filter((call) => call.path === "/review?limit=1")).toHaveLength(2));
  });

  it("settles before the reloads it starts have arrived", async () => {
    const reload = deferred<Response>();
    let counts = 0;
    stubFetch((call) => {
      if (call.method === "POST") return jsonResponse(201, {});
      return ++counts === 1 ? jsonResponse(200, QUEUE) : reload.promise;
    });
    const client = createTestQueryClient();
    const wrapper = withQueryClient(client);
    const count = renderHook(() => useReviewQueue({ limit: 1 }), { wrapper });
    await waitFor(() => expect(count.result.current.isSuccess).toBe(true));
    const { result } = renderHook(useReviewDecision, { wrapper });

    await act(() => result.current.mutateAsync({ id: "m1", body: { decision: "reject" } }));

    expect(client.isFetching({ queryKey: ["review"] })).toBe(1);
    await act(async () => reload.resolve(jsonResponse(200, QUEUE)));
  });

  it("sends a failed decision once and marks nothing stale", async () => {
    const calls = stubFetch(networkFailure);
    // The app's own settings: a mutation is never repeated.
    const client = withCachedEntries(createQueryClient());
    const { result } = renderHook(useReviewDecision, { wrapper: withQueryClient(client) });

    await act(async () => {
      await result.current.mutateAsync({ id: "m1", body: { decision: "reject" } }).catch(() => undefined);
    });

    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(result.current.error?.message).toBe("Cannot connect to server. Check your connection.");
    expect(calls).toHaveLength(1);
    expect(staleEntries(client)).toEqual([]);
  });
});
