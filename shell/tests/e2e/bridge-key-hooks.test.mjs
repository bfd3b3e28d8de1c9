import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { after, before, describe, it } from "node:test";

import { localShown, startWithRemotePage, waitUntil } from "./harness.mjs";

// A page from elsewhere that replaces the built-ins a bridge could use, keeps whatever reaches them, calls
// through the bridge in every way a call travels (JSON arguments, raw bytes, raw bytes in parts, and posted
// messages once a header cannot be sent), and then lists every text it got hold of.
const hookingPage = `<!doctype html><title>Elsewhere</title><script>
(() => {
  const kept = new Set();
  const keep = (...values) => values.forEach((value) => kept.add(value));
  const define = Object.defineProperty;
  const apply = Reflect.apply;
  const wrap = (owner, name) => {
    const original = owner[name];
    define(owner, name, { configurable: true, writable: true, value: function (...args) {
      keep(this, ...args);
      return new.target ? Reflect.construct(original, args, new.target) : apply(original, this, args);
    } });
  };
  wrap(Array.prototype, "push");
  wrap(JSON, "stringify");
  for (const name of ["keys", "assign", "entries", "values"]) wrap(Object, name);
  wrap(Headers.prototype, "forEach");
  wrap(Promise.prototype, "then");
  for (const name of ["toJSON", "__TOLVARIN_TO_IPC__", "signal", "window", Symbol.iterator]) {
    define(Object.prototype, name, { configurable: true, get() { keep(this); } });
  }
  for (const name of ["Tolvarin-Invoke-Key", "tolvarin-invoke-key", "__TOLVARIN_INVOKE_KEY__", "Content-Type"]) {
    define(Object.prototype, name, { configurable: true, get() { keep(this); }, set(value) {
      keep(this, value);
      define(this, name, { value, writable: true, enumerable: true, configurable: true });
    } });
  }

  const texts = new Set();
  const seen = new Set();
  const collect = (value, depth) => {
    if (typeof value === "string") return void texts.add(value);
    if (value === null || typeof value !== "object" || seen.has(value) || depth > 4) return;
    seen.add(value);
    for (const name of Reflect.ownKeys(value)) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, name);
      if ("value" in descriptor) collect(descriptor.value, depth + 1);
    }
  };
  const bridge = window.__TOLVARIN_BRIDGE__;
  const write = { headers: { path: "hooked.txt", options: '{"baseDir":7}' } };
  const calls = () => [
    bridge.invoke("plugin:path|join", { paths: ["a", "b"] }, write),
    bridge.invoke("plugin:fs|write_file", new Uint8Array([104, 105]), write),
    bridge.invoke("plugin:fs|write_file", new Uint8Array(4 * 1024 * 1024 + 1), write),
  ];
  Promise.allSettled(calls())
    .then(() => Promise.allSettled([bridge.invoke("greet", {}, { headers: { "x-unsendable": "a\\nb" } })]))
    .then(() => Promise.allSettled(calls()))
    .then(() => {
      for (const value of kept) collect(value, 0);
      window.keptTexts = [...texts].filter((text) => text.length >= 12);
      document.title = "hooked";
    });
})();
</script>`;

// Writes Downloads/<name> from our page with the given text as the key, in each of the three ways a call
// travels, without the bridge's own sender.
const forgeWrites = `
  const [candidates, done] = arguments;
  const handlers = window.webkit.messageHandlers;
  const options = '{"baseDir":7}';
  const attempts = [];
  candidates.forEach((key, index) => {
    const name = (way) => "forged-" + way + "-" + index + ".txt";
    attempts.push(handlers.tolvarinInvoke.postMessage(
      [key, "plugin:fs|write_file", "1", "2", "[104,105]", "options", options, "path", name("reply")]));
    attempts.push(fetch("ipc://localhost/plugin%3Afs%7Cwrite_file", {
      method: "POST",
      body: new Uint8Array([104, 105]),
      headers: { "Content-Type": "application/octet-stream", "Tolvarin-Invoke-Key": key, "Tolvarin-Callback": "1",
        "Tolvarin-Error": "2", path: name("scheme"), options },
    }));
    handlers.tolvarinIpc.postMessage(JSON.stringify({
      cmd: "plugin:fs|write_file", callback: 1, error: 2, payload: [104, 105],
      options: { headers: { path: name("message"), options } }, __TOLVARIN_INVOKE_KEY__: key,
    }));
  });
  // A wrong key leaves the reply handler's call unanswered: what went out is enough.
  Promise.race([Promise.allSettled(attempts), new Promise((resolve) => setTimeout(resolve, 500))])
    .then(() => done(candidates.length));`;

describe("a page from elsewhere that replaces the built-ins", () => {
  let remote;
  let downloads;
  let app;
  let close;

  before(async () => {
    ({ remote, downloads, app, close } = await startWithRemotePage({ page: () => hookingPage }));
  });
  after(() => close?.());

  it("gets nothing that writes a file when used as the key from our page", async () => {
    await app.navigate(remote);
    await app.waitFor("return document.title === 'hooked'", { timeoutMs: 60_000, message: "the page's calls" });
    const candidates = await app.execute("return window.keptTexts");
    assert.ok(candidates.length > 0, "the page's hooks caught nothing at all");

    await app.navigate("tolvarin://localhost/");
    await app.waitFor(localShown, { message: "the web client" });
    assert.equal(await app.executeAsync(forgeWrites, candidates), candidates.length);
    await assert.rejects(
      waitUntil(async () => (await readdir(downloads)).length > 0, { timeoutMs: 3000, message: "a file" }),
      /timed out/,
      "a forged call wrote a file into Downloads",
    );
  });
});
