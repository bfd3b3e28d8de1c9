import type { UseMutationResult } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { createQueryClient } from "@/app/query-client";
import {
  toFieldKey,
  useAddSchemaField,
  useCreateSchema,
  useDeleteSchema,
  useDeleteSchemaField,
  useReorderSchemaFields,
  useSchema,
  useUpdateSchemaField,
} from "@/features/schemas/schema-api";
import { deferred, emptyResponse, jsonResponse, networkFailure, stubFetch } from "@/test/fetch-stub";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const SCHEMA = { id: "s/1", name: "Entry Form", fields: [] };

let wrapClient = createTestQueryClient();
afterEach(() => {
  wrapClient = createTestQueryClient();
});
function wrap() {
  return withQueryClient(wrapClient);
}

describe("toFieldKey", () => {
  it.each([
    ["Entry Code", "entry_code"],
    ["  Postal-Code (CA) ", "postal_code_ca"],
    ["Été 2024", "t_2024"],
    ["Phone #", "phone"],
    ["___", ""],
    ["a".repeat(59) + " " + "b".repeat(10), "a".repeat(59) + "_"],
    ["E-mail: Address!!", "e_mail_address"],
    ["Line 2 / Unit 10", "line_2_unit_10"],
    ["Prénom Garçon", "pr_nom_gar_on"],
    ["   ", ""],
    ["already_snake", "already_snake"],
  ])("%j → %j", (name, key) => {
    expect(toFieldKey(name)).toBe(key);
  });
});

// Ids that would name another resource if they were not encoded.
const PROPERTY = "p/1?x#%";
const PROPERTY_PATH = "/schemas/property/p%2F1%3Fx%23%25";
const FIELDS_PATH = "/schemas/s%2F1/fields";
const INPUT = { name: "Code", key: "code", type: "text" as const, required: true, description: "" };

// Renders one mutation hook and runs it once with the given variables.
async function runMutation<V>(useHook: () => UseMutationResult<unknown, Error, V>, variables: V) {
  const { result } = renderHook(useHook, { wrapper: wrap() });
  await act(() => result.current.mutateAsync(variables));
}

describe("schema requests", () => {
  it.each([
    {
      name: "create",
      run: () => runMutation(() => useCreateSchema(PROPERTY), "Form"),
      method: "POST",
      path: PROPERTY_PATH,
      body: { name: "Form" },
    },
    {
      name: "delete",
      run: () => runMutation(() => useDeleteSchema(PROPERTY), undefined),
      method: "DELETE",
      path: PROPERTY_PATH,
      body: undefined,
    },
    {
      name: "add a field",
      run: () => runMutation(() => useAddSchemaField("s/1", PROPERTY), { ...INPUT, sortOrder: 4 }),
      method: "POST",
      path: FIELDS_PATH,
      body: { ...INPUT, sortOrder: 4 },
    },
    {
      name: "update a field",
      run: () => runMutation(() => useUpdateSchemaField("s/1", PROPERTY), { fieldId: "f#1", body: INPUT }),
      method: "PUT",
      path: FIELDS_PATH + "/f%231",
      body: INPUT,
    },
    {
      name: "delete a field",
      run: () => runMutation(() => useDeleteSchemaField("s/1", PROPERTY), "f?1"),
      method: "DELETE",
      path: FIELDS_PATH + "/f%3F1",
      body: undefined,
    },
    {
      name: "reorder",
      run: () => runMutation(() => useReorderSchemaFields("s/1", PROPERTY), ["b", "a"]),
      method: "PATCH",
      path: FIELDS_PATH + "/reorder",
      body: { ids: ["b", "a"] },
    },
  ])("$name: $method $path with its exact body", async ({ run, method, path, body }) => {
    const calls = stubFetch(() => jsonResponse(200, {}));

    await run();

    expect(calls).toHaveLength(1);
    expect(calls[0]).toMatchObject({ method, path });
    // Compared as text: the order of the keys is part of what the service reads.
    expect(calls[0]?.body).toBe(body === undefined ? undefined : JSON.stringify(body));
  });

  it("sends an edited field without sortOrder even when the caller's record carries one", async () => {
    const calls = stubFetch(() => jsonResponse(200, {}));

    await runMutation(() => useUpdateSchemaField("s1", "p1"), {
      fieldId: "f1",
      body: { ...INPUT, sortOrder: 3 } as typeof INPUT,
    });

    expect(JSON.parse(String(calls[0]?.body))).toEqual(INPUT);
  });

  it("asks for the schema under its encoded property id", async () => {
    const calls = stubFetch(() => jsonResponse(200, SCHEMA));
    const { result } = renderHook(() => useSchema(PROPERTY), { wrapper: wrap() });

    await waitFor(() => expect(result.current.data).toEqual(SCHEMA));
    expect(calls.map((call) => call.method + " " + call.path)).toEqual(["GET " + PROPERTY_PATH]);
  });
});

describe("schema mutations", () => {
  it("mark only their own property's schema stale", async () => {
    stubFetch((call) => (call.method === "GET" ? jsonResponse(200, SCHEMA) : jsonResponse(200, {})));
    wrapClient.setQueryData(["schema", "p1"], SCHEMA);
    wrapClient.setQueryData(["schema", "p2"], SCHEMA);
    wrapClient.setQueryData(["properties", { limit: 100 }], { data: [], total: 0 });
    const { result } = renderHook(() => useDeleteSchemaField("s1", "p1"), { wrapper: wrap() });

    await act(() => result.current.mutateAsync("f1"));

    const stale = (key: unknown[]) => wrapClient.getQueryState(key)?.isInvalidated;
    expect([stale(["schema", "p1"]), stale(["schema", "p2"]), stale(["properties", { limit: 100 }])]).toEqual([
      true,
      false,
      false,
    ]);
  });

  it("keeps a reorder pending until the watched schema has reloaded", async () => {
    const reload = deferred<Response>();
    let gets = 0;
    stubFetch((call) => {
      if (call.method !== "GET") return jsonResponse(200, {});
      gets += 1;
      return gets === 1 ? jsonResponse(200, SCHEMA) : reload.promise;
    });
    const schema = renderHook(() => useSchema("p1"), { wrapper: wrap() });
    await waitFor(() => expect(schema.result.current.isSuccess).toBe(true));
    const { result } = renderHook(() => useReorderSchemaFields("s1", "p1"), { wrapper: wrap() });

    act(() => result.current.mutate(["b", "a"]));
    await waitFor(() => expect(gets).toBe(2));
    expect(result.current.isPending).toBe(true);

    reload.resolve(jsonResponse(200, SCHEMA));
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
  });
});

describe("useSchema", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  // The app's own cache settings, whose retry rule the schema query replaces.
  it.each([
    { answer: () => jsonResponse(404, { message: "Schema not found", statusCode: 404 }), tries: [0] },
    { answer: () => emptyResponse(500, "Internal Server Error"), tries: [0, 1000, 3000] },
    { answer: networkFailure, tries: [0, 1000, 3000] },
  ])("tries at $tries ms before it settles as failed", async ({ answer, tries }) => {
    vi.useFakeTimers();
    const start = Date.now();
    const times: number[] = [];
    stubFetch(() => {
      times.push(Date.now() - start);
      return answer();
    });
    const { result } = renderHook(() => useSchema(PROPERTY), { wrapper: withQueryClient(createQueryClient()) });

    await act(() => vi.advanceTimersByTimeAsync(10_000));

    expect(times).toEqual(tries);
    expect(result.current.isError).toBe(true);
  });

  it("asks nothing while no property is chosen", async () => {
    const calls = stubFetch(() => jsonResponse(200, SCHEMA));
    const { result } = renderHook(() => useSchema(""), { wrapper: wrap() });

    await act(() => Promise.resolve());

    expect(calls).toHaveLength(0);
    expect(result.current.fetchStatus).toBe("idle");
  });
});
