import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { useCodes, useDeleteCode, useUploadCodes, type CodeListParams } from "@/features/schemas/codes-api";
import { jsonResponse, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const PAGE = { data: [], total: 0 };

describe("useCodes", () => {
  it.each<{ params: CodeListParams; path: string }>([
    { params: {}, path: "/codes" },
    { params: { page: 1, limit: 10 }, path: "/codes?page=1&limit=10" },
    { params: { page: 2, limit: 20, propertyId: "p/1", search: "ab c" }, path: "/codes?page=2&limit=20&propertyId=p%2F1&search=ab+c" },
    { params: { page: 1, limit: 10, search: " " }, path: "/codes?page=1&limit=10&search=+" },
    { params: { page: 1, limit: 10, propertyId: "", search: "" }, path: "/codes?page=1&limit=10" },
  ])("asks for $path", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, PAGE));
    const client = createTestQueryClient();

    const { result } = renderHook(() => useCodes(params), { wrapper: withQueryClient(client) });

    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(calls.map((call) => call.path)).toEqual([path]);
    expect(client.getQueryData(["codes", params])).toEqual(PAGE);
  });
});

describe("code changes", () => {
  it("upload sends the property and the codes in order, and marks every code list stale", async () => {
    const calls = stubFetch(() => jsonResponse(201, {}));
    const client = createTestQueryClient();
    client.setQueryData(["codes", { page: 1, limit: 10 }], PAGE);
    client.setQueryData(["properties", { limit: 100 }], PAGE);
    const { result } = renderHook(useUploadCodes, { wrapper: withQueryClient(client) });

    await act(() => result.current.mutateAsync({ propertyId: "p1", codes: ["B", "A", "B"] }));

    expect(calls.map((call) => [call.method, call.path, call.body])).toEqual([
      ["POST", "/codes/upload", JSON.stringify({ propertyId: "p1", codes: ["B", "A", "B"] })],
    ]);
    expect(client.getQueryState(["codes", { page: 1, limit: 10 }])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["properties", { limit: 100 }])?.isInvalidated).toBe(false);
  });

  it("deletion puts the id into the path as one encoded segment", async () => {
    const calls = stubFetch(() => jsonResponse(200, {}));
    const { result } = renderHook(useDeleteCode, { wrapper: withQueryClient(createTestQueryClient()) });

    await act(() => result.current.mutateAsync("c/1?x#%"));

    expect(calls.map((call) => [call.method, call.path, call.body])).toEqual([
      ["DELETE", "/codes/c%2F1%3Fx%23%25", undefined],
    ]);
  });
});
