// The batch update channel: a WebSocket at "/ws" on which the service only announces. Clients send nothing;
// tests make announcements, close the channel and refuse new sockets through the control API.
import { WebSocketServer } from "ws";

export function createChannel() {
  const sockets = new WebSocketServer({ noServer: true });
  let connections = 0;
  let refusals = 0;
  /** @type {{ origin: string | null, refused: boolean }[]} */
  const attempts = [];
  sockets.on("connection", () => {
    connections++;
  });
  return {
    /** @param {import("node:http").IncomingMessage} request @param {import("node:stream").Duplex} socket */
    upgrade(request, socket, head) {
      const refused = refusals > 0;
      attempts.push({ origin: request.headers.origin ?? null, refused });
      if (refused) {
        refusals--;
        socket.end("HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        return;
      }
      sockets.handleUpgrade(request, socket, head, (ws) => sockets.emit("connection", ws, request));
    },
    /** Sends one message to every open socket: an object is sent as its JSON text, a text as it is. */
    announce(message) {
      const text = typeof message === "string" ? message : JSON.stringify(message);
      for (const client of sockets.clients) client.send(text);
    },
    /** The far side ending the channel, as the service does from time to time. */
    closeAll() {
      for (const client of sockets.clients) client.close(1001, "going away");
    },
    /** The next `count` attempts to open a socket are answered 503 instead of being upgraded. */
    refuse(count = 1) {
      refusals += count;
    },
    status() {
      return { open: sockets.clients.size, connections };
    },
    /** Every attempt to open a socket since the start or the last reset, with the page's origin. */
    attempts() {
      return structuredClone(attempts);
    },
    reset() {
      refusals = 0;
      connections = 0;
      attempts.length = 0;
    },
    close() {
      for (const client of sockets.clients) client.terminate();
      sockets.close();
    },
  };
}
