import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { type MailFileKind, useMailItemImage } from "@/features/mail-items/use-mail-item-image";
import { deferred, emptyResponse, stubFetch } from "@/test/fetch-stub";

// Object URLs made and not yet released, by the file's text; and the type each URL was made with.
let live: Map<string, string>;
let types: Map<string, string>;
let made: number;

beforeEach(() => {
  live = new Map();
  types = new Map();
  made = 0;
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    const url = "blob:test/" + ++made;
    types.set(url, (blob as Blob).type);
    void (blob as Blob).text().then((text) => live.set(url, text));
    live.set(url, "");
    return url;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => {
    live.delete(url);
  });
});

// Each item's file answers when the test says so; its body is the id.
function holdFiles() {
  const answers = new Map<string, ReturnType<typeof deferred<Response>>>();
  const calls = stubFetch((call) => {
    const id = decodeURIComponent(call.path.split("/")[2] ?? "");
    const answer = deferred<Response>();
    answers.set(id, answer);
    return answer.promise;
  });
  const answer = (id: string, response: Response = new Response(id)) =>
    act(async () => answers.get(id)?.resolve(response));
  return { calls, answer };
}

describe("useMailItemImage", () => {
  it("offers the file once it arrives and releases it when the holder goes away", async () => {
    const files = holdFiles();
    const { result, unmount } = renderHook(() => useMailItemImage("m1", "image"));
    expect(result.current).toEqual({ imageUrl: null, loading: true });

    await files.answer("m1");

    expect(result.current).toEqual({ imageUrl: "blob:test/1", loading: false });
    unmount();
    expect(live.size).toBe(0);
  });

  it("offers nothing after a failed load", async () => {
    const files = holdFiles();
    const { result } = renderHook(() => useMailItemImage("m1", "image"));

    await files.answer("m1", emptyResponse(401));

    expect(result.current).toEqual({ imageUrl: null, loading: false });
    expect(made).toBe(0);
  });

  it("asks for nothing without an id", () => {
    const files = holdFiles();
    const { result } = renderHook(() => useMailItemImage("", "image"));
    expect(result.current).toEqual({ imageUrl: null, loading: false });
    expect(files.calls).toHaveLength(0);
  });

  it("drops a file that arrives after its id was replaced", async () => {
    const files = holdFiles();
    const { result, rerender } = renderHook(({ id }) => useMailItemImage(id, "image"), {
      initialProps: { id: "m1" },
    });

    rerender({ id: "m2" });
    await files.answer("m1");
    expect(result.current).toEqual({ imageUrl: null, loading: true });
    await files.answer("m2");

    expect(made).toBe(1);
    expect(result.current.imageUrl).toBe("blob:test/1");
    await waitFor(() => expect([...live.values()]).toEqual(["m2"]));
  });

  it("releases the shown file as soon as another id takes its place, and never offers it again", async () => {
    const files = holdFiles();
    const { result, rerender } = renderHook(({ id }) => useMailItemImage(id, "image"), {
      initialProps: { id: "m1" },
    });
    await files.answer("m1");
    const first = result.current.imageUrl;

    rerender({ id: "m2" });
    expect(result.current).toEqual({ imageUrl: null, loading: true });
    expect(live.size).toBe(0);

    rerender({ id: "m1" });
    expect(result.current).toEqual({ imageUrl: null, loading: true });
    await files.answer("m1");

    expect(result.current.imageUrl).not.toBe(first);
    expect(live.size).toBe(1);
    expect(files.calls.map((call) => call.path)).toEqual([
      "/mail-items/m1/image",
      "/mail-items/m2/image",
      "/mail-items/m1/image",
    ]);
  });

  it("releases the file when the id becomes empty", async () => {
    const files = holdFiles();
    const { result, rerender } = renderHook(({ id }) => useMailItemImage(id, "image"), {
      initialProps: { id: "m1" },
    });
    await files.answer("m1");

    rerender({ id: "" });

    expect(result.current).toEqual({ imageUrl: null, loading: false });
    expect(live.size).toBe(0);
  });

  // Whatever the service claims, the URL is labelled as what the caller shows: a page or an SVG labelled as
  // itself would run as a document of our origin once opened.
  it.each([
    { claimed: "text/html", kind: "pdf", type: "application/pdf" },
    { claimed: "image/svg+xml", kind: "pdf", type: "application/pdf" },
    { claimed: "application/pdf", kind: "pdf", type: "application/pdf" },
    { claimed: "text/html", kind: "image", type: "image/png" },
    { claimed: "image/svg+xml", kind: "image", type: "image/png" },
    { claimed: "application/xhtml+xml", kind: "image", type: "image/png" },
    { claimed: "image/jpeg", kind: "image", type: "image/png" },
    { claimed: "application/octet-stream", kind: "pdf", type: "application/pdf" },
  ] as const)("labels a file the service calls $claimed as $type when shown as $kind", async (each) => {
    const { claimed, kind, type } = each;
    const files = holdFiles();
    const { result } = renderHook(() => useMailItemImage("m1", kind));

    const page = "<script>parent.document.title = 'run'</script>";
    await files.answer("m1", new Response(page, { headers: { "Content-Type": claimed } }));

    expect(result.current.loading).toBe(false);
    expect(types.get(result.current.imageUrl ?? "")).toBe(type);
    await waitFor(() => expect(live.get(result.current.imageUrl ?? "")).toContain("<script>"));
  });

  it("relabels the same file, without asking again, when the kind it is shown as changes", async () => {
    const files = holdFiles();
    const { result, rerender } = renderHook(({ kind }) => useMailItemImage("m1", kind), {
      initialProps: { kind: "image" as MailFileKind },
    });
    await files.answer("m1", new Response("%PDF-1.4", { headers: { "Content-Type": "text/html" } }));
    const asImage = result.current.imageUrl;

    rerender({ kind: "pdf" });
    expect(result.current).toEqual({ imageUrl: null, loading: true });
    await waitFor(() => expect(result.current.loading).toBe(false));

    expect(result.current.imageUrl).not.toBe(asImage);
    expect(types.get(result.current.imageUrl ?? "")).toBe("application/pdf");
    expect(live.has(asImage ?? "")).toBe(false);
    expect(live.size).toBe(1);
    expect(files.calls).toHaveLength(1);
  });
});
