import { onlineManager, useMutation, useQuery, type QueryClient } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useCurrentUser } from "@/api/auth";
import { createQueryClient } from "@/app/query-client";
import { jsonResponse, stubFetch } from "@/test/fetch-stub";
import { withQueryClient } from "@/test/render-app";

// Cache rules with the app's own defaults, in fake time.

let client: QueryClient;

beforeEach(() => {
  vi.useFakeTimers();
  client = createQueryClient();
});

afterEach(() => {
  client.clear();
  vi.useRealTimers();
});

// Lets fake time pass and the cache's promises settle.
async function pass(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function useList(page = 1) {
  return useQuery({ queryKey: ["batches", { page }], queryFn: () => listBatches(page) });
}

let listBatches: (page: number) => Promise<string[]>;

function mountList(page = 1) {
  return renderHook(({ page }) => useList(page), { initialProps: { page }, wrapper: withQueryClient(client) });
}

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, "visibilityState", { configurable: true, value: state });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("query defaults", () => {
  it("repeats a failed query once, 1000 ms later, and then shows the failure", async () => {
    listBatches = vi.fn().mockRejectedValue(new Error("down"));
    const { result } = mountList();
    await pass(0);
    expect(listBatches).toHaveBeenCalledTimes(1);

    await pass(999);
    expect(listBatches).toHaveBeenCalledTimes(1);
    await pass(1);
    expect(listBatches).toHaveBeenCalledTimes(2);

    await pass(60_000);
    expect(listBatches).toHaveBeenCalledTimes(2);
    expect(result.current.isError).toBe(true);
  });

  it.each([
    { key: "a list", mount: () => mountList(), fresh: 30_000 },
    {
      key: "the current user",
      mount: () => renderHook(() => useCurrentUser(), { wrapper: withQueryClient(client) }),
      fresh: 60_000,
    },
  ])("serves $key from the cache while fresh and reloads it in the background after", async (c) => {
    listBatches = vi.fn().mockResolvedValue(["b1"]);
    const calls = stubFetch(() => jsonResponse(200, { roles: ["admin"], email: "a@x.test", propertyId: null }));
    const requests = () => vi.mocked(listBatches).mock.calls.length + calls.length;

    // A load whose screen goes before it lands is ended, so the first screen stays until its answer is in.
    const first = c.mount();
    await pass(0);
    first.unmount();
    await pass(c.fresh - 1000);
    const early = c.mount();
    await pass(0);
    expect(requests()).toBe(1);
    early.unmount();

    await pass(1000);
    const late = c.mount();
    expect(late.result.current.data).toBeDefined();
    await pass(0);
    expect(requests()).toBe(2);
  });

  it("never repeats a failed load of the current user", async () => {
    const calls = stubFetch(() => jsonResponse(500, { message: "down" }));
    const { result } = renderHook(() => useCurrentUser(), { wrapper: withQueryClient(client) });

    await pass(60_000);

    expect(calls).toHaveLength(1);
    expect(result.current.isError).toBe(true);
  });

  it("drops a list that no screen has watched for 5 minutes", async () => {
    listBatches = vi.fn().mockResolvedValue(["b1"]);
    mountList().unmount();
    await pass(0);

    await pass(299_000);
    expect(client.getQueryData(["batches", { page: 1 }])).toEqual(["b1"]);
    await pass(1_000);
    expect(client.getQueryData(["batches", { page: 1 }])).toBeUndefined();

    const again = mountList();
    expect(again.result.current.isLoading).toBe(true);
  });

  it("shows no previous page while the next one loads", async () => {
    listBatches = vi.fn((page: number) => Promise.resolve(["page " + page]));
    const { result, rerender } = mountList(1);
    await pass(0);

    rerender({ page: 2 });

    expect(result.current.data).toBeUndefined();
    expect(result.current.isLoading).toBe(true);
  });

  it("reloads stale entries when the page becomes visible again, not when the window gains focus", async () => {
    listBatches = vi.fn().mockResolvedValue(["b1"]);
    mountList();
    await pass(31_000);
    expect(listBatches).toHaveBeenCalledTimes(1);

    window.dispatchEvent(new Event("focus"));
    await pass(0);
    expect(listBatches).toHaveBeenCalledTimes(1);

    setVisibility("hidden");
    setVisibility("visible");
    await pass(0);
    expect(listBatches).toHaveBeenCalledTimes(2);
  });

  it("holds a never-loaded query while offline, not counted as loading, and runs it when back", async () => {
    listBatches = vi.fn().mockResolvedValue(["b1"]);
    act(() => onlineManager.setOnline(false));
    try {
      const { result } = mountList();
      await pass(5_000);
      expect(listBatches).not.toHaveBeenCalled();
      expect(result.current.isLoading).toBe(false);
      expect(result.current.fetchStatus).toBe("paused");

      act(() => onlineManager.setOnline(true));
      await pass(0);
      expect(listBatches).toHaveBeenCalledTimes(1);
      expect(result.current.data).toEqual(["b1"]);
    } finally {
      onlineManager.setOnline(true);
    }
  });

  it("never repeats a failed mutation", async () => {
    const save = vi.fn().mockRejectedValue(new Error("refused"));
    const { result } = renderHook(() => useMutation({ mutationFn: save }), { wrapper: withQueryClient(client) });

    act(() => result.current.mutate());
    await pass(60_000);

    expect(save).toHaveBeenCalledTimes(1);
    expect(result.current.isError).toBe(true);
  });
});
