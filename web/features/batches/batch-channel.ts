import { useEffect, useRef } from "react";

import { API_BASE_URL } from "@/api/base-url";

const REOPEN_DELAY_MS = 3000;

// The update channel lives on the service's host at "/ws", beside the API rather than under it. Trailing slashes
// go first, so a base written with one still yields a single "/ws" and loses its "/api/v1".
export function batchChannelUrl(apiBaseUrl: string): string {
  const withoutSlash = apiBaseUrl.replace(/\/+$/, "");
  const origin = withoutSlash.endsWith("/api/v1") ? withoutSlash.slice(0, -"/api/v1".length) : withoutSlash;
  return origin.replace(/^http/i, "ws") + "/ws";
}

export const BATCH_CHANNEL_URL = batchChannelUrl(API_BASE_URL);

const BATCH_EVENTS = new Set(["batch_update", "item_update"]);

// The channel carries the service's news about every batch; only a change of this batch, named by its id as text,
// matters. Anything else, malformed or not, is someone else's business and is dropped without a word.
export function isAnnouncementFor(message: unknown, batchId: string): boolean {
  if (typeof message !== "string") return false;
  let parsed: unknown;
  try {
    parsed = JSON.parse(message);
  } catch {
    return false;
  }
  if (typeof parsed !== "object" || parsed === null) return false;
  const { event, data } = parsed as { event?: unknown; data?: unknown };
  if (typeof event !== "string" || !BATCH_EVENTS.has(event)) return false;
  if (typeof data !== "object" || data === null) return false;
  return (data as { batchId?: unknown }).batchId === batchId;
}

// Listens on the update channel while a batch is on screen: one socket at a time, opened again 3000 ms after
// every close for as long as the screen stays, and ended for good (no reopen) when the screen goes or shows
// another batch. The channel only listens; it sends nothing.
export function useBatchChannel(batchId: string, onAnnouncement: () => void): void {
  const announce = useRef(onAnnouncement);
  useEffect(() => {
    announce.current = onAnnouncement;
  });

  useEffect(() => {
    if (batchId === "") return;
    let socket: WebSocket | null = null;
    let reopen: ReturnType<typeof setTimeout> | undefined;

    const open = () => {
      reopen = undefined;
      try {
        socket = new WebSocket(BATCH_CHANNEL_URL);
      } catch {
        // An address the web view refuses outright will not work later either: the screen goes on without it.
        socket = null;
        return;
      }
      socket.onmessage = (event: MessageEvent) => {
        if (isAnnouncementFor(event.data, batchId)) announce.current();
      };
      socket.onclose = () => {
        socket = null;
        reopen = setTimeout(open, REOPEN_DELAY_MS);
      };
    };
    open();

    return () => {
      clearTimeout(reopen);
      if (socket) {
        socket.onclose = null;
        socket.onmessage = null;
        socket.close();
      }
    };
  }, [batchId]);
}
