// What a test may do to the double besides calling the API: seed data, override answers, expire tokens, read
// the request log and drive the update channel. The same operations are offered in process and over HTTP
// under "/__control", so a test in another process (or a person) can use them too.
import { answer, HttpError, matchPath } from "./http.mjs";
import { expireTokens, issueTokens } from "./resources/auth.mjs";
import { collection, newId, resetStore } from "./store.mjs";

/**
 * @param {import("./store.mjs").Store} store
 * @param {ReturnType<import("./channel.mjs").createChannel>} channel
 */
export function createControl(store, channel) {
  return {
    reset() {
      resetStore(store);
      channel.reset();
    },
    /** Replaces the named collections; records without an id get one. */
    seed(/** @type {Record<string, Record<string, unknown>[]>} */ data) {
      for (const [name, records] of Object.entries(data)) {
        const target = collection(store, name);
        target.length = 0;
        for (const record of records) target.push({ id: newId(store, name), ...structuredClone(record) });
      }
    },
    /**
     * The next `count` API requests that match `method` and begin with `path` get this answer instead of the
     * resource's: mostly a failure, with a status, a body, a status text and headers of the test's choosing.
     */
    answerNext({ status, body, statusText, headers, count = 1, method, path }) {
      store.overrides.push({ remaining: count, status, body, statusText, headers, method, path });
    },
    /**
     * From now on, the answers of API requests that match `method` and begin with `path` are held: each for `ms`
     * milliseconds when given, else until `releaseAnswers`. The service still reads its data as the request arrives.
     */
    holdAnswers({ method, path, ms } = {}) {
      store.holds.push({ method, path, ms });
    },
    /** Sends every held answer, a timed one too, and holds none from now on. */
    releaseAnswers() {
      store.holds.length = 0;
      for (const release of [...store.held]) release();
    },
    expireTokens(options = {}) {
      expireTokens(store, options);
    },
    /** A token pair for a seeded user, as if the user had signed in, without a logged request. */
    tokensFor(/** @type {string} */ email) {
      const user = collection(store, "users").find((candidate) => candidate.email === email);
      if (!user) throw new HttpError(404, "no seeded user " + email);
      return issueTokens(store, user.id);
    },
    requests() {
      return structuredClone(store.log);
    },
    clearRequests() {
      store.log.length = 0;
    },
    records(/** @type {string} */ name) {
      return structuredClone(collection(store, name));
    },
    announce(message) {
      channel.announce(message);
    },
    closeChannel() {
      channel.closeAll();
    },
    channelStatus() {
      return channel.status();
    },
    refuseChannel(count = 1) {
      channel.refuse(count);
    },
    channelAttempts() {
      return channel.attempts();
    },
  };
}

/** @typedef {ReturnType<typeof createControl>} Control */

/**
 * The HTTP form of the control operations.
 * @param {Control} control
 * @param {string} method
 * @param {string} path the path below "/__control"
 * @param {any} body
 */
export function handleControl(control, method, path, body) {
  const route = method + " " + path;
  switch (route) {
    case "POST /reset":
      control.reset();
      return answer(204);
    case "POST /seed":
      control.seed(body ?? {});
      return answer(204);
    case "POST /answer-next":
      control.answerNext(body);
      return answer(204);
    case "POST /hold-answers":
      control.holdAnswers(body ?? {});
      return answer(204);
    case "POST /release-answers":
      control.releaseAnswers();
      return answer(204);
    case "POST /expire-tokens":
      control.expireTokens(body ?? {});
      return answer(204);
    case "POST /tokens":
      return answer(200, control.tokensFor(body?.email));
    case "GET /requests":
      return answer(200, control.requests());
    case "DELETE /requests":
      control.clearRequests();
      return answer(204);
    case "GET /channel":
      return answer(200, control.channelStatus());
    case "POST /channel/announce":
      control.announce(body?.message);
      return answer(204);
    case "POST /channel/close":
      control.closeChannel();
      return answer(204);
    case "POST /channel/refuse":
      control.refuseChannel(body?.count ?? 1);
      return answer(204);
    case "GET /channel/attempts":
      return answer(200, control.channelAttempts());
  }
  const params = method === "GET" ? matchPath("/collections/:name", path) : null;
  if (params) return answer(200, control.records(params.name));
  throw new HttpError(404, "no control operation " + route);
}
