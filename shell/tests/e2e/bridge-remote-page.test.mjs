import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import { after, before, describe, it } from "node:test";

import { localShown, startWithRemotePage } from "./harness.mjs";

// Fetch refuses a header value with a line break before anything is sent, which the bridge takes as the
// first form being blocked: later calls in the page travel as posted messages.
const moveToPostedMessages = `
  const done = arguments[0];
  window.__TOLVARIN_BRIDGE__.invoke("greet", { name: "x" }, { headers: { "x-unsendable": "a\\nb" } })
    .then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`;

const invokeScript = `
  const [key, args, options, raw, done] = arguments;
  window.__TOLVARIN_BRIDGE__.invoke(key, raw ? new Uint8Array(args) : args, options ?? undefined)
    .then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`;

describe("a page from elsewhere, shown in the program's window", () => {
  let remote;
  let downloads;
  let app;
  let close;
  const invoke = (key, args, options, raw = false) => app.executeAsync(invokeScript, key, args, options ?? null, raw);

  before(async () => {
    ({ remote, downloads, app, close } = await startWithRemotePage({
      page: () => "<!doctype html><title>Elsewhere</title><p>A page from elsewhere</p>",
    }));
  });
  after(() => close?.());

  it("gets the bridge and has every command refused, in either form", async () => {
    await app.navigate(remote);
    assert.equal(await app.execute("return typeof window.__TOLVARIN_BRIDGE__.invoke"), "function");
    const write = { headers: { path: "from-elsewhere.bin", options: JSON.stringify({ baseDir: 7 }) } };
    const calls = [
      { key: "plugin:fs|write_file", args: [1, 2, 3], options: write, raw: true },
      { key: "plugin:path|resolve_directory", args: { directory: 7 } },
      { key: "plugin:path|join", args: { paths: [downloads, "a.pdf"] } },
      { key: "plugin:opener|reveal_item_in_dir", args: { paths: [downloads] } },
      { key: "plugin:opener|open_url", args: { url: "https://example.com/" } },
      { key: "greet", args: { name: "Mallory" } },
    ];
    const refusals = async () => {
      const outcomes = [];
      for (const { key, args, options, raw } of calls) outcomes.push(await invoke(key, args, options, raw));
      return outcomes;
    };
    const expected = calls.map(({ key }) => ({ rejected: `Command ${key} not allowed by ACL` }));
    assert.deepEqual(await refusals(), expected, "over the bridge scheme");
    assert.deepEqual(await app.executeAsync(moveToPostedMessages), { rejected: "Command greet not allowed by ACL" });
    assert.deepEqual(await refusals(), expected, "as posted messages");
    assert.deepEqual(await readdir(downloads), []);
  });
});
