import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { tokenStorage } from "@/api/token-storage";
import {
  fetchMailItemImage,
  getMailItem,
  listMailItems,
  useBulkDeleteMailItems,
  useDeleteMailItem,
  useMailItem,
} from "@/features/mail-items/mail-items-api";
import { emptyResponse, jsonResponse, networkFailure, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const EMPTY_PAGE = { data: [], total: 0 };

describe("mail item requests", () => {
  it.each([
    { params: {}, path: "/mail-items" },
    { params: { page: 2, limit: 20 }, path: "/mail-items?page=2&limit=20" },
    {
      params: { batchId: "b1", propertyId: "p 1", status: "needs_review", limit: 50, page: 1 },
      path: "/mail-items?page=1&limit=50&status=needs_review&propertyId=p+1&batchId=b1",
    },
    { params: { page: 1, status: "", propertyId: "" }, path: "/mail-items?page=1" },
  ])("lists with $params", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, EMPTY_PAGE));
    await listMailItems(params);
    expect(calls.map((call) => call.path)).toEqual([path]);
  });

  it("keeps an id one segment of the path", async () => {
    const calls = stubFetch(() => jsonResponse(200, { id: "a/b?c#d%" }));
    await getMailItem("a/b?c#d%");
    expect(calls[0]?.path).toBe("/mail-items/a%2Fb%3Fc%23d%25");
  });

  it("shows the service's text when a list fails", async () => {
    stubFetch(() => jsonResponse(500, { message: "Database unavailable" }));
    await expect(listMailItems()).rejects.toMatchObject({ status: 500, message: "Database unavailable" });
  });
});

describe("an item's file", () => {
  it("is fetched with the bearer token alone and answered as a blob", async () => {
    tokenStorage.setTokens("access-1", "refresh-1");
    const png = new Uint8Array([0x89, 0x50]);
    const calls = stubFetch(() => new Response(png, { headers: { "Content-Type": "image/png" } }));

    const blob = await fetchMailItemImage("m/1");

    expect(blob.size).toBe(2);
    expect(calls).toHaveLength(1);
    expect(calls[0]?.path).toBe("/mail-items/m%2F1/image");
    expect([...(calls[0]?.headers.entries() ?? [])]).toEqual([["authorization", "Bearer access-1"]]);
  });

  it("is fetched without any header when no token is stored", async () => {
    const calls = stubFetch(() => new Response(new Uint8Array([1])));
    await fetchMailItemImage("m1");
    expect([...(calls[0]?.headers.entries() ?? [])]).toEqual([]);
  });

  it.each([
    { status: 404, message: "Image fetch failed: 404" },
    { status: 401, message: "Image fetch failed: 401" },
    { status: 500, message: "Image fetch failed: 500" },
  ])("fails a $status answer with its status, and neither renews nor signs out", async ({ status, message }) => {
    tokenStorage.setTokens("access-1", "refresh-1");
    const calls = stubFetch(() => emptyResponse(status));

    await expect(fetchMailItemImage("m1")).rejects.toThrow(message);
    expect(calls).toHaveLength(1);
    expect(tokenStorage.getAccessToken()).toBe("access-1");
    expect(tokenStorage.getRefreshToken()).toBe("refresh-1");
  });

  it("fails with the web view's own error when no answer comes", async () => {
    stubFetch(() => networkFailure());
    await expect(fetchMailItemImage("m1")).rejects.toThrow("Failed to fetch");
  });
});

describe("mail item queries and deletions", () => {
  it("asks for one item only when the id is not empty", async () => {
    const calls = stubFetch(() => jsonResponse(200, { id: "m1", status: "processed" }));
    const wrapper = withQueryClient(createTestQueryClient());

    const empty = renderHook(() => useMailItem(""), { wrapper });
    const named = renderHook(() => useMailItem("m1"), { wrapper });

    await waitFor(() => expect(named.result.current.isSuccess).toBe(true));
    expect(calls.map((call) => call.path)).toEqual(["/mail-items/m1"]);
    expect(empty.result.current.fetchStatus).toBe("idle");
  });

  it.each([
    {
      deletion: "one item",
      useDeletion: () => {
        const { mutateAsync } = useDeleteMailItem();
        return () => mutateAsync("m 1");
      },
      request: { method: "DELETE", path: "/mail-items/m%201", body: undefined },
    },
    {
      deletion: "several items",
      useDeletion: () => {
        const { mutateAsync } = useBulkDeleteMailItems();
        return () => mutateAsync(["m3", "m1", "m2"]);
      },
      request: { method: "DELETE", path: "/mail-items/bulk", body: '{"ids":["m3","m1","m2"]}' },
    },
  ])("deleting $deletion marks list pages and single items stale", async (c) => {
    const calls = stubFetch(() => jsonResponse(200, {}));
    const client = createTestQueryClient();
    client.setQueryData(["mail-items", { page: 1, limit: 20 }], EMPTY_PAGE);
    client.setQueryData(["mail-items", "m2"], { id: "m2", status: "processed" });
    client.setQueryData(["batches", "b1"], { id: "b1" });
    const { result } = renderHook(c.useDeletion, { wrapper: withQueryClient(client) });

    await act(() => result.current());

    expect(calls).toEqual([expect.objectContaining(c.request)]);
    expect(client.getQueryState(["mail-items", { page: 1, limit: 20 }])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["mail-items", "m2"])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["batches", "b1"])?.isInvalidated).toBe(false);
  });

  it("leaves the cache as it is when a deletion fails", async () => {
    stubFetch(() => jsonResponse(409, { message: "Item is locked by a review" }));
    const client = createTestQueryClient();
    client.setQueryData(["mail-items", "m1"], { id: "m1", status: "processed" });
    const { result } = renderHook(useDeleteMailItem, { wrapper: withQueryClient(client) });

    await act(() => expect(result.current.mutateAsync("m1")).rejects.toThrow("Item is locked by a review"));
    expect(client.getQueryState(["mail-items", "m1"])?.isInvalidated).toBe(false);
  });
});
