import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import {
  BATCH_CHANNEL_URL,
  batchChannelUrl,
  isAnnouncementFor,
  useBatchChannel,
} from "@/features/batches/batch-channel";

describe("batchChannelUrl", () => {
  it.each([
    { base: "https://api.tolvarin.ca/api/v1", url: "wss://api.tolvarin.ca/ws" },
    { base: "https://api.tolvarin.ca/api/v1/", url: "wss://api.tolvarin.ca/ws" },
    { base: "https://api.tolvarin.ca", url: "wss://api.tolvarin.ca/ws" },
    { base: "https://api.tolvarin.ca/", url: "wss://api.tolvarin.ca/ws" },
    { base: "http://127.0.0.1:47831/api/v1", url: "ws://127.0.0.1:47831/ws" },
    { base: "http://127.0.0.1:47831", url: "ws://127.0.0.1:47831/ws" },
    { base: "https://host.test/service/api/v1", url: "wss://host.test/service/ws" },
  ])("turns $base into $url", ({ base, url }) => {
    expect(batchChannelUrl(base)).toBe(url);
  });

  it("is derived from the address the client was built with", () => {
    expect(BATCH_CHANNEL_URL).toBe("ws://service.test/ws");
  });
});

describe("isAnnouncementFor", () => {
  it.each([
    { case: "a batch update for it", message: { event: "batch_update", data: { batchId: "b1" } }, acts: true },
    { case: "an item update for it", message: { event: "item_update", data: { batchId: "b1", id: "m" } }, acts: true },
    { case: "another batch", message: { event: "batch_update", data: { batchId: "b2" } }, acts: false },
    { case: "its id as a number", message: { event: "batch_update", data: { batchId: 1 } }, id: "1", acts: false },
    { case: "another event", message: { event: "batch_created", data: { batchId: "b1" } }, acts: false },
    { case: "no data", message: { event: "batch_update", batchId: "b1" }, acts: false },
    { case: "null data", message: { event: "batch_update", data: null }, acts: false },
    { case: "text that is not JSON", message: "batch_update b1", acts: false },
    { case: "JSON that is not an object", message: '"b1"', acts: false },
    { case: "JSON null", message: "null", acts: false },
    { case: "a binary frame", message: new Blob(['{"event":"batch_update","data":{"batchId":"b1"}}']), acts: false },
  ])("on $case: $acts", ({ message, id = "b1", acts }) => {
    const text = typeof message === "object" && !(message instanceof Blob) ? JSON.stringify(message) : message;

    expect(isAnnouncementFor(text, id)).toBe(acts);
  });
});

// A stand-in for the web view's socket that lets a test close it from the far side.
class FakeSocket {
  static opened: FakeSocket[] = [];
  static refuse = false;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onclose: (() => void) | null = null;
  closed = false;

  constructor(readonly url: string) {
    if (FakeSocket.refuse) throw new DOMException("refused", "SyntaxError");
    FakeSocket.opened.push(this);
  }

  close() {
    this.closed = true;
  }

  receive(data: unknown) {
    this.onmessage?.(new MessageEvent("message", { data: JSON.stringify(data) }));
  }

  dropFromFarSide() {
    this.closed = true;
    this.onclose?.();
  }
}

function useFakeSockets() {
  FakeSocket.opened = [];
  FakeSocket.refuse = false;
  vi.stubGlobal("WebSocket", FakeSocket);
  vi.useFakeTimers();
  return FakeSocket;
}

describe("useBatchChannel", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("reopens 3000 ms after every close and ends for good when the screen goes", () => {
    const sockets = useFakeSockets();
    const announced = vi.fn();
    const { unmount } = renderHook(() => useBatchChannel("b1", announced));

    for (let close = 1; close <= 3; close++) {
      act(() => sockets.opened.at(-1)?.dropFromFarSide());
      act(() => vi.advanceTimersByTime(2999));
      expect(sockets.opened).toHaveLength(close);
      act(() => vi.advanceTimersByTime(1));
      expect(sockets.opened).toHaveLength(close + 1);
    }
    sockets.opened.at(-1)?.receive({ event: "item_update", data: { batchId: "b1" } });
    expect(announced).toHaveBeenCalledTimes(1);
    expect(sockets.opened.map((socket) => socket.url)).toEqual(Array(4).fill("ws://service.test/ws"));

    act(() => sockets.opened.at(-1)?.dropFromFarSide());
    unmount();
    act(() => vi.advanceTimersByTime(10_000));
    expect(sockets.opened).toHaveLength(4);
    expect(sockets.opened.every((socket) => socket.closed)).toBe(true);
  });

  it("closes the socket without reopening when the id changes, and opens one for the new id", () => {
    const sockets = useFakeSockets();
    const announced = vi.fn();
    const { rerender } = renderHook(({ id }) => useBatchChannel(id, announced), { initialProps: { id: "b1" } });

    rerender({ id: "b2" });
    act(() => vi.advanceTimersByTime(10_000));

    expect(sockets.opened.map((socket) => socket.closed)).toEqual([true, false]);
    sockets.opened[1]?.receive({ event: "batch_update", data: { batchId: "b1" } });
    sockets.opened[1]?.receive({ event: "batch_update", data: { batchId: "b2" } });
    expect(announced).toHaveBeenCalledTimes(1);
  });

  it("goes on without a channel when the address is refused outright", () => {
    const sockets = useFakeSockets();
    sockets.refuse = true;

    renderHook(() => useBatchChannel("b1", () => undefined));
    sockets.refuse = false;
    act(() => vi.advanceTimersByTime(10_000));

    expect(sockets.opened).toEqual([]);
  });
});
