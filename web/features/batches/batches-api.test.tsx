import { QueryObserver } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import {
  listBatches,
  uploadBatchItems,
  useBatch,
  useBatches,
  useBulkDeleteBatches,
  useCreateBatch,
  useDeleteBatch,
  useUploadBatchItems,
  type BatchListParams,
} from "@/features/batches/batches-api";
import { jsonResponse, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const PAGE = { data: [], total: 0 };

describe("listBatches", () => {
  it.each<{ params: BatchListParams; path: string }>([
    { params: {}, path: "/batches" },
    { params: { status: undefined, propertyId: "" }, path: "/batches" },
    { params: { page: 0 }, path: "/batches?page=0" },
    { params: { limit: 50 }, path: "/batches?limit=50" },
    {
      params: { propertyId: "p 1", status: "processing", limit: 20, page: 2 },
      path: "/batches?page=2&limit=20&status=processing&propertyId=p+1",
    },
  ])("asks for $path", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, PAGE));

    await listBatches(params);

    expect(calls.map((call) => call.path)).toEqual([path]);
  });
});

describe("uploadBatchItems", () => {
  it("posts one part named files per file, under the file's own name only, in order", async () => {
    const calls = stubFetch(() => jsonResponse(201, { count: 2 }));
    const inFolder = new File(["%PDF"], "b.pdf", { type: "application/pdf" });
    Object.defineProperty(inFolder, "webkitRelativePath", { value: "scans/week 1/b.pdf" });

    await expect(uploadBatchItems("b/1", [new File(["jpg"], "a.JPG"), inFolder])).resolves.toEqual({ count: 2 });

    const [call] = calls;
    expect(call?.path).toBe("/batches/b%2F1/items");
    const parts = (call?.body as FormData).getAll("files") as File[];
    expect(parts.map((part) => part.name)).toEqual(["a.JPG", "b.pdf"]);
    expect(await parts[1]?.text()).toBe("%PDF");
  });
});

describe("batch queries", () => {
  it("sends nothing and yields nothing for an empty id", () => {
    const calls = stubFetch(() => jsonResponse(200, {}));

    const { result } = renderHook(() => useBatch(""), { wrapper: withQueryClient(createTestQueryClient()) });

    expect(result.current.data).toBeUndefined();
    expect(result.current.fetchStatus).toBe("idle");
    expect(calls).toEqual([]);
  });

  it("loads one batch under its escaped id, with the caller's options applied last", async () => {
    const calls = stubFetch(() => jsonResponse(200, { id: "b 1" }));
    const client = createTestQueryClient();
    const wrapper = withQueryClient(client);

    renderHook(() => useBatch("b 2", { enabled: false }), { wrapper });
    const { result } = renderHook(() => useBatch("b 1", { staleTime: Infinity }), { wrapper });

    await waitFor(() => expect(result.current.data).toEqual({ id: "b 1" }));
    expect(calls.map((call) => call.path)).toEqual(["/batches/b%201"]);
    expect(client.getQueryCache().find({ queryKey: ["batches", "b 1"] })?.isStale()).toBe(false);
  });
});

describe("batch mutations", () => {
  const cases = [
    {
      name: "create",
      use: useCreateBatch,
      input: { propertyId: "p1" },
      request: "POST /batches",
      body: { propertyId: "p1" },
    },
    { name: "delete", use: useDeleteBatch, input: "b/2", request: "DELETE /batches/b%2F2", body: undefined },
    {
      name: "bulk delete",
      use: useBulkDeleteBatches,
      input: ["b1", "b2"],
      request: "DELETE /batches/bulk",
      body: { ids: ["b1", "b2"] },
    },
  ] as const;

  it.each(cases)("$name reloads the shown list and marks every batch entry stale, not the dashboard's", async (c) => {
    const calls = stubFetch(() => jsonResponse(200, { id: "b9", ...PAGE }));
    const client = createTestQueryClient({ queries: { staleTime: Infinity } });
    client.setQueryData(["batches", "b1"], { id: "b1" });
    client.setQueryData(["dashboard", "batches", 5], PAGE);
    const wrapper = withQueryClient(client);
    renderHook(() => useBatches({ page: 1, limit: 10 }), { wrapper });
    await waitFor(() => expect(calls).toHaveLength(1));
    const { result } = renderHook(() => c.use(), { wrapper });

    // The call shapes differ per mutation; the table pairs each with its own input.
    await act(() => (result.current.mutateAsync as (input: unknown) => Promise<unknown>)(c.input));

    await waitFor(() => expect(calls).toHaveLength(3));
    expect(calls.map((call) => call.method + " " + call.path)).toEqual([
      "GET /batches?page=1&limit=10",
      c.request,
      "GET /batches?page=1&limit=10",
    ]);
    expect(calls[1]?.body === undefined ? undefined : JSON.parse(String(calls[1].body))).toEqual(c.body);
    expect(client.getQueryState(["batches", "b1"])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["dashboard", "batches", 5])?.isInvalidated).toBe(false);
  });

  it("marks nothing stale after sending a batch's files", async () => {
    stubFetch(() => jsonResponse(201, { count: 1 }));
    const client = createTestQueryClient({ queries: { staleTime: Infinity } });
    client.setQueryData(["batches", { page: 1 }], PAGE);
    new QueryObserver(client, { queryKey: ["batches", { page: 1 }], enabled: false }).subscribe(() => undefined);
    const { result } = renderHook(() => useUploadBatchItems("b1"), { wrapper: withQueryClient(client) });

    await act(() => result.current.mutateAsync([new File(["x"], "a.png")]));

    expect(client.getQueryState(["batches", { page: 1 }])?.isInvalidated).toBe(false);
  });
});
