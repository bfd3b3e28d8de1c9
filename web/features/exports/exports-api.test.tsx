import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { createQueryClient } from "@/app/query-client";
import { useDownloadExport, useExports, type ExportListParams } from "@/features/exports/exports-api";
import { exportRequest } from "@/features/exports/export-request";
import { emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const HISTORY = {
  data: [{ propertyName: "Harbour", itemCount: 3, exportType: "manual", createdBy: "a@x.test", createdAt: "" }],
  total: 1,
};

describe("useExports", () => {
  it.each<{ params: ExportListParams; path: string }>([
    { params: {}, path: "/exports" },
    { params: { page: 2, limit: 10 }, path: "/exports?page=2&limit=10" },
    { params: { limit: 50, propertyId: "p 1" }, path: "/exports?limit=50&propertyId=p+1" },
    { params: { page: 1, propertyId: "" }, path: "/exports?page=1" },
  ])("asks for $path under the key of its parameters", async ({ params, path }) => {
    const calls = stubFetch(() => jsonResponse(200, HISTORY));
    const client = createTestQueryClient();

    const { result } = renderHook(() => useExports(params), { wrapper: withQueryClient(client) });

    await waitFor(() => expect(result.current.data).toEqual(HISTORY));
    expect(calls.map((call) => call.path)).toEqual([path]);
    expect(client.getQueryData(["exports", params])).toEqual(HISTORY);
  });
});

describe("useDownloadExport", () => {
  it("leaves the shown export history as it is after a download", async () => {
    vi.stubGlobal("__TOLVARIN_BRIDGE__", { invoke: () => Promise.resolve("/downloads/a.xlsx") });
    const calls = stubFetch((call) =>
      call.path === "/exports/download" ? new Response("PK") : jsonResponse(200, HISTORY),
    );
    const wrapper = withQueryClient(createTestQueryClient());
    const history = renderHook(() => useExports({ page: 1, limit: 10 }), { wrapper });
    await waitFor(() => expect(history.result.current.isSuccess).toBe(true));
    const { result } = renderHook(useDownloadExport, { wrapper });

    await act(() => result.current.mutateAsync(exportRequest.mailItems(["m1"], "excel")));

    expect(calls.map((call) => call.path)).toEqual(["/exports?page=1&limit=10", "/exports/download"]);
    expect(history.result.current.isStale).toBe(false);
  });

  it("sends a failed download once, with the app's own cache settings", async () => {
    const calls = stubFetch(() => emptyResponse(503, "Service Unavailable"));
    const { result } = renderHook(useDownloadExport, { wrapper: withQueryClient(createQueryClient()) });

    await act(async () => {
      await result.current.mutateAsync(exportRequest.entries(["e1"], "pdf")).catch(() => undefined);
    });

    await waitFor(() => expect(result.current.error?.message).toBe("Service Unavailable"));
    expect(calls).toHaveLength(1);
  });
});
