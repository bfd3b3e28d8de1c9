import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { SchemasPage } from "@/features/schemas/schemas-page";
import { deferred, jsonResponse, stubFetch, type RecordedCall } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

const PROPERTIES = { data: [{ id: "p1", name: "Harbour Lights" }], total: 1 };

const field = (id: string) => ({ id, name: "Field " + id, key: id, type: "text", required: false });
const schemaWith = (...ids: string[]) => ({ id: "s1", name: "Entry Form", fields: ids.map(field) });

// Answers the property list at once and hands every other call to `answer`.
function serve(answer: (call: RecordedCall) => Response | Promise<Response>): RecordedCall[] {
  return stubFetch((call) => (call.path.startsWith("/properties") ? jsonResponse(200, PROPERTIES) : answer(call)));
}

async function openForProperty() {
  const view = renderApp({ path: "/schemas", routes: [{ path: "/schemas", element: <SchemasPage /> }] });
  await view.user.click(await screen.findByRole("combobox", { name: "Property" }));
  await view.user.click(await screen.findByRole("option", { name: "Harbour Lights" }));
  return view;
}

const sent = (calls: RecordedCall[], method: string) => calls.filter((call) => call.method === method);

describe("creating a schema", () => {
  it("ignores Enter while the creation is under way, as the button does", async () => {
    const created = deferred<Response>();
    const calls = serve((call) =>
      call.method === "POST" ? created.promise : jsonResponse(404, { message: "Schema not found", statusCode: 404 }),
    );
    const { user } = await openForProperty();
    await user.click(await screen.findByRole("button", { name: "Create Schema" }));

    await user.keyboard("Entry Form{Enter}");
    expect(await screen.findByRole("button", { name: "Creating…" })).toBeDisabled();
    await user.keyboard("{Enter}{Enter}");

    expect(sent(calls, "POST")).toHaveLength(1);
    created.resolve(jsonResponse(201, { id: "s1" }));
    expect(await screen.findByText("Schema created")).toBeInTheDocument();
    expect(sent(calls, "POST")).toHaveLength(1);
  });
});

describe("reordering", () => {
  function dragOnto(from: string, onto: string) {
    const row = (id: string) => document.querySelector(`li[data-field-id="${id}"]`) as HTMLElement;
    const dataTransfer = { effectAllowed: "", dropEffect: "", setData: () => undefined };
    fireEvent.dragStart(row(from), { dataTransfer });
    fireEvent.dragOver(row(onto), { dataTransfer });
    fireEvent.drop(row(onto), { dataTransfer });
    fireEvent.dragEnd(row(from), { dataTransfer });
  }

  const rowIds = () =>
    Array.from(document.querySelectorAll<HTMLElement>("li[data-field-id]"), (row) => row.dataset.fieldId);

  it("starts no reorder until the previous one is answered and the schema has reloaded", async () => {
    const reordered = deferred<Response>();
    const reloaded = deferred<Response>();
    let gets = 0;
    const calls = serve((call) => {
      if (call.method === "PATCH") return gets === 1 ? reordered.promise : jsonResponse(200, {});
      gets += 1;
      return gets === 1 ? jsonResponse(200, schemaWith("a", "b", "c")) : reloaded.promise;
    });
    await openForProperty();
    await screen.findByText("Field a");

    dragOnto("a", "c");
    await waitFor(() => expect(sent(calls, "PATCH")).toHaveLength(1));
    dragOnto("b", "a");
    await act(() => Promise.resolve());
    expect(sent(calls, "PATCH").map((call) => call.body)).toEqual([JSON.stringify({ ids: ["b", "c", "a"] })]);

    await act(async () => reordered.resolve(jsonResponse(200, {})));
    await waitFor(() => expect(gets).toBe(2));
    dragOnto("b", "a");
    await act(() => Promise.resolve());
    expect(sent(calls, "PATCH")).toHaveLength(1);

    await act(async () => reloaded.resolve(jsonResponse(200, schemaWith("b", "c", "a"))));
    await waitFor(() => expect(rowIds()).toEqual(["b", "c", "a"]));
    dragOnto("a", "b");
    await waitFor(() => expect(sent(calls, "PATCH")).toHaveLength(2));
    expect(sent(calls, "PATCH").map((call) => call.body)).toEqual([
      JSON.stringify({ ids: ["b", "c", "a"] }),
      JSON.stringify({ ids: ["a", "b", "c"] }),
    ]);
  });

  it("sends nothing for a drop without a dragged field, such as a file from outside", async () => {
    const calls = serve(() => jsonResponse(200, schemaWith("a", "b")));
    await openForProperty();
    await screen.findByText("Field a");

    const drop = fireEvent.drop(document.querySelector('li[data-field-id="b"]') as HTMLElement, {
      dataTransfer: { files: [new File(["x"], "entry.pdf")] },
    });

    expect(drop).toBe(false);
    expect(sent(calls, "PATCH")).toEqual([]);
  });
});
