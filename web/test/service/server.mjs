// The service test double: the service's REST API under "/api/v1" over in-memory data, the batch update channel
// at "/ws", CORS for any origin, a log of every API request and a control API under "/__control".
//
// A resource is one module under resources/ exporting `{ routes }`; add it to RESOURCES below. A route is
// { method, path, handle(context), public? }: `path` is relative to "/api/v1" with ":name" parameters, and
// `handle` receives { store, params, query, body, user, headers } and returns answer(status, body, headers) or
// throws HttpError. Routes answer 401 without a valid bearer token unless they are public.
import { createServer } from "node:http";

import { createChannel } from "./channel.mjs";
import { createControl, handleControl } from "./control.mjs";
import { HttpError, matchPath, parseBody, readBody } from "./http.mjs";
import { authenticate, authResource } from "./resources/auth.mjs";
import { batchesResource } from "./resources/batches.mjs";
import { codesResource } from "./resources/codes.mjs";
import { entriesResource } from "./resources/entries.mjs";
import { exportsResource } from "./resources/exports.mjs";
import { mailItemsResource } from "./resources/mail-items.mjs";
import { propertiesResource } from "./resources/properties.mjs";
import { reviewResource } from "./resources/review.mjs";
import { schemasResource } from "./resources/schemas.mjs";
import { usersResource } from "./resources/users.mjs";
import { createStore } from "./store.mjs";

/**
 * @typedef {{ method: string, path: string, public?: boolean,
 *   handle: (context: any) => { status: number, body?: unknown, headers: Record<string, string> } }} Route
 * @typedef {{ routes: Route[] }} ResourceModule
 */

const API_PREFIX = "/api/v1";
const CONTROL_PREFIX = "/__control";

/** @type {ResourceModule[]} */
const RESOURCES = [
  authResource,
  propertiesResource,
  exportsResource,
  reviewResource,
  codesResource,
  entriesResource,
  mailItemsResource,
  batchesResource,
  schemasResource,
  usersResource,
];

function corsHeaders(request) {
  return {
    "Access-Control-Allow-Origin": request.headers.origin ?? "*",
    "Access-Control-Expose-Headers": "Content-Disposition",
    Vary: "Origin",
  };
}

function preflightHeaders(request) {
  return {
    ...corsHeaders(request),
    "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
    "Access-Control-Allow-Headers":
      request.headers["access-control-request-headers"] ?? "Content-Type, Authorization",
    "Access-Control-Max-Age": "600",
    ...(request.headers["access-control-request-private-network"]
      ? { "Access-Control-Allow-Private-Network": "true" }
      : {}),
  };
}

function send(request, response, { status, body, headers = {}, statusText }) {
  const all = { ...corsHeaders(request), ...headers };
  const hasBody = body !== undefined && status !== 204;
  if (hasBody && !("Content-Type" in all)) {
    all["Content-Type"] = typeof body === "string" ? "text/plain" : "application/json";
  }
  response.writeHead(status, statusText ?? undefined, all);
  if (!hasBody) response.end();
  else if (typeof body === "string" || Buffer.isBuffer(body)) response.end(body);
  else response.end(JSON.stringify(body));
}

function matches(rule, method, path) {
  return (!rule.method || rule.method === method) && (!rule.path || path.startsWith(rule.path));
}

function takeOverride(store, method, path) {
  const index = store.overrides.findIndex((rule) => matches(rule, method, path));
  if (index < 0) return null;
  const rule = store.overrides[index];
  if (--rule.remaining <= 0) store.overrides.splice(index, 1);
  return rule;
}

function route(method, path) {
  for (const resource of RESOURCES) {
    for (const candidate of resource.routes) {
      if (candidate.method !== method) continue;
      const params = matchPath(candidate.path, path);
      if (params) return { route: candidate, params };
    }
  }
  return null;
}

// The service reads what it holds as the request arrives; a held answer goes out later, or never when the client
// closes the request first, which the log tells.
async function handleApi(store, request, response, path, query, body) {
  const entry = {
    method: request.method,
    path,
    search: query.size > 0 ? "?" + query.toString() : "",
    query: Object.fromEntries(query),
    headers: { ...request.headers },
    body,
    status: 0,
    received: ++store.events,
    ended: null,
    closedBeforeAnswer: false,
  };
  store.log.push(entry);

  const override = takeOverride(store, request.method, path);
  const outcome = override ?? answerApi(store, request, path, query, body);
  entry.status = outcome.status;
  const hold = store.holds.find((rule) => matches(rule, request.method, path));
  if (hold && !(await answerHeld(store, hold, response, entry))) return;
  send(request, response, outcome);
  entry.ended = ++store.events;
}

// Waits out a hold, for its time or until the test releases the held answers, and tells whether the answer is still
// wanted: a client that closes the request meanwhile ends the wait, and is logged as the double sees the close. The
// connection's end is read as it arrives, before the response learns of it, so that a close the client sent before
// its next request is logged before that request arrives.
function answerHeld(store, hold, response, entry) {
  const socket = response.socket;
  return new Promise((resolve) => {
    const finish = (wanted) => {
      clearTimeout(timer);
      store.held.delete(release);
      response.off("close", closed);
      socket?.off("end", closed);
      socket?.off("close", closed);
      resolve(wanted);
    };
    const release = () => finish(true);
    const closed = () => {
      entry.closedBeforeAnswer = true;
      entry.ended = ++store.events;
      finish(false);
    };
    const timer = hold.ms === undefined ? undefined : setTimeout(release, hold.ms);
    store.held.add(release);
    response.once("close", closed);
    socket?.once("end", closed);
    socket?.once("close", closed);
  });
}

function answerApi(store, request, path, query, body) {
  try {
    const found = route(request.method, path);
    if (!found) throw new HttpError(404, "Cannot " + request.method + " " + API_PREFIX + path);
    const user = authenticate(store, request.headers.authorization);
    if (!found.route.public && !user) throw new HttpError(401, "Unauthorized");
    return found.route.handle({ store, params: found.params, query, body, user, headers: request.headers });
  } catch (error) {
    if (!(error instanceof HttpError)) throw error;
    return { status: error.status, body: { message: error.reported, statusCode: error.status } };
  }
}

/**
 * Starts the double. `port` 0 picks a free port.
 * @param {{ port?: number, host?: string, seed?: Record<string, Record<string, unknown>[]> }} [options]
 */
export async function startService({ port = 47831, host = "127.0.0.1", seed } = {}) {
  const store = createStore();
  const channel = createChannel();
  const control = createControl(store, channel);
  if (seed) control.seed(seed);

  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url ?? "/", "http://" + (request.headers.host ?? "localhost"));
      if (request.method === "OPTIONS") {
        send(request, response, { status: 204, headers: preflightHeaders(request) });
        return;
      }
      const raw = await readBody(request);
      const body = parseBody(raw, request.headers["content-type"]);
      const path = url.pathname;
      if (path.startsWith(CONTROL_PREFIX)) {
        send(request, response, handleControl(control, request.method, path.slice(CONTROL_PREFIX.length), body));
      } else if (path.startsWith(API_PREFIX + "/")) {
        await handleApi(store, request, response, path.slice(API_PREFIX.length), url.searchParams, body);
      } else {
        send(request, response, { status: 404, body: { message: "Not Found", statusCode: 404 } });
      }
    } catch (error) {
      const status = error instanceof HttpError ? error.status : 500;
      const message = error instanceof Error ? error.message : String(error);
      send(request, response, { status, body: { message, statusCode: status } });
    }
  });
  server.on("upgrade", (request, socket, head) => {
    if (new URL(request.url ?? "/", "http://localhost").pathname === "/ws") channel.upgrade(request, socket, head);
    else socket.destroy();
  });

  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(undefined));
  });
  const address = server.address();
  const actualPort = typeof address === "object" && address ? address.port : port;
  const origin = "http://" + host + ":" + actualPort;

  return {
    origin,
    apiBaseUrl: origin + API_PREFIX,
    channelUrl: "ws://" + host + ":" + actualPort + "/ws",
    ...control,
    async close() {
      channel.close();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(() => resolve(undefined)));
    },
  };
}
