import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import {
  PROPERTY_PICKER_PARAMS,
  useCreateProperty,
  useDeactivateProperty,
  useDeletePropertyPermanently,
  useProperties,
  useProperty,
  useReactivateProperty,
  useUpdateProperty,
} from "@/api/properties";
import { deferred, emptyResponse, jsonResponse, stubFetch, type RecordedCall } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const PAGE = { data: [{ id: "p1", name: "Harbour" }], total: 1 };

describe("property queries", () => {
  it("lets every picker share one entry and one request", async () => {
    const calls = stubFetch(() => jsonResponse(200, PAGE));
    const wrapper = withQueryClient(createTestQueryClient());

    const first = renderHook(() => useProperties(PROPERTY_PICKER_PARAMS), { wrapper });
    const second = renderHook(() => useProperties({ limit: 100, search: undefined }), { wrapper });

    await waitFor(() => expect(second.result.current.data).toEqual(PAGE));
    expect(first.result.current.data).toEqual(PAGE);
    expect(calls.map((call) => call.path)).toEqual(["/properties?limit=100"]);
  });

  it("asks for one property only when the id is not empty", async () => {
    const calls = stubFetch(() => jsonResponse(200, PAGE.data[0]));
    const wrapper = withQueryClient(createTestQueryClient());

    const empty = renderHook(() => useProperty(""), { wrapper });
    const named = renderHook(() => useProperty("p1"), { wrapper });

    await waitFor(() => expect(named.result.current.isSuccess).toBe(true));
    expect(calls.map((call) => call.path)).toEqual(["/properties/p1"]);
    expect(empty.result.current.isError).toBe(false);
    expect(empty.result.current.fetchStatus).toBe("idle");
  });
});

describe("property changes", () => {
  it.each([
    {
      change: "create",
      useChange: () => {
        const { mutateAsync } = useCreateProperty();
        return () => mutateAsync({ name: "Maple", contactEmail: "m@x.test" });
      },
      request: { method: "POST", path: "/properties", body: '{"name":"Maple","contactEmail":"m@x.test"}' },
    },
    {
      change: "update",
      useChange: () => {
        const { mutateAsync } = useUpdateProperty();
        return () => mutateAsync({ id: "p1", body: { customRules: [{ type: "code_valid" }] } });
      },
      request: { method: "PATCH", path: "/properties/p1", body: '{"customRules":[{"type":"code_valid"}]}' },
    },
    {
      change: "deactivate",
      useChange: () => {
        const { mutateAsync } = useDeactivateProperty();
        return () => mutateAsync("p1");
      },
      request: { method: "DELETE", path: "/properties/p1", body: undefined },
    },
    {
      change: "reactivate",
      useChange: () => {
        const { mutateAsync } = useReactivateProperty();
        return () => mutateAsync("p1");
      },
      request: { method: "PATCH", path: "/properties/p1/reactivate", body: "{}" },
    },
    {
      change: "delete permanently",
      useChange: () => {
        const { mutateAsync } = useDeletePropertyPermanently();
        return () => mutateAsync("p1");
      },
      request: { method: "DELETE", path: "/properties/p1/permanent", body: undefined },
    },
  ])("$change sends its request and marks every property entry stale", async (c) => {
    const calls = stubFetch((call) => (call.method === "GET" ? jsonResponse(200, PAGE) : emptyResponse(204)));
    const client = createTestQueryClient();
    client.setQueryData(["properties", "p1"], PAGE.data[0]);
    client.setQueryData(["properties", { page: 2, limit: 10 }], PAGE);
    client.setQueryData(["schema", "p1"], { name: "schema" });
    const wrapper = withQueryClient(client);
    const picker = renderHook(() => useProperties(PROPERTY_PICKER_PARAMS), { wrapper });
    await waitFor(() => expect(picker.result.current.isSuccess).toBe(true));
    const { result } = renderHook(c.useChange, { wrapper });

    await act(() => result.current());

    const change = calls.find((call: RecordedCall) => call.method !== "GET");
    expect(change).toMatchObject(c.request);
    expect(change?.headers.get("Content-Type")).toBe("application/json");
    expect(client.getQueryState(["properties", "p1"])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["properties", { page: 2, limit: 10 }])?.isInvalidated).toBe(true);
    expect(client.getQueryState(["schema", "p1"])?.isInvalidated).toBe(false);
    // The watched picker reloads at once.
    await waitFor(() => expect(calls.filter((call) => call.path === "/properties?limit=100")).toHaveLength(2));
  });

  it("reports success before the reloaded lists have arrived", async () => {
    const reload = deferred<Response>();
    let lists = 0;
    stubFetch((call) => {
      if (call.method !== "GET") return jsonResponse(200, {});
      return ++lists === 1 ? jsonResponse(200, PAGE) : reload.promise;
    });
    const client = createTestQueryClient();
    const wrapper = withQueryClient(client);
    const picker = renderHook(() => useProperties(PROPERTY_PICKER_PARAMS), { wrapper });
    await waitFor(() => expect(picker.result.current.isSuccess).toBe(true));
    const { result } = renderHook(useUpdateProperty, { wrapper });

    let saved = false;
    act(() => {
      void result.current.mutateAsync({ id: "p1", body: { name: "Renamed" } }).then(() => {
        saved = true;
      });
    });

    await waitFor(() => expect(saved).toBe(true));
    expect(client.isFetching({ queryKey: ["properties"] })).toBe(1);
    await act(async () => reload.resolve(jsonResponse(200, PAGE)));
  });
});
