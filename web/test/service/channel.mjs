// The batch update channel: a WebSocket at "/ws" on which the service only announces. Clients send nothing;
// tests make announcements (and close the channel) through the control API.
import { WebSocketServer } from "ws";

export function createChannel() {
  const sockets = new WebSocketServer({ noServer: true });
  let connections = 0;
  sockets.on("connection", () => {
    connections++;
  });
  return {
    /** @param {import("node:http").IncomingMessage} request @param {import("node:stream").Duplex} socket */
    upgrade(request, socket, head) {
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
    status() {
      return { open: sockets.clients.size, connections };
    },
    close() {
      for (const client of sockets.clients) client.terminate();
      sockets.close();
    },
  };
}
