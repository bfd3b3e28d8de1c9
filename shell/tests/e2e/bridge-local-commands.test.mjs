import assert from "node:assert/strict";
import { mkdir, readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, it } from "node:test";

import { startFakeFileManager } from "./desktop-doubles.mjs";
import { makeHome, startProgram, waitUntil } from "./harness.mjs";

const pageShown = "document.getElementById('root')?.childElementCount > 0";
const rendered = `return ${pageShown}`;
const downloadsFolder = 7;

// Calls a command through the page's bridge and reports how the promise settled; with `raw`, the arguments
// (a list of numbers) go as raw bytes. `blocked` first moves the page to posted messages (fetch refuses a
// header value with a line break, which the bridge takes as the bridge scheme being blocked).
const invokeScript = `
  const [key, args, options, raw, blocked, done] = arguments;
  const bridge = window.__TOLVARIN_BRIDGE__;
  const ready = blocked
    ? bridge.invoke("greet", { name: "switch" }, { headers: { "x-unsendable": "a\\nb" } })
    : Promise.resolve();
  ready
    .then(() => bridge.invoke(key, raw ? new Uint8Array(args) : args, options ?? undefined))
    .then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`;

const writeOptions = (name) => ({
  headers: { path: encodeURIComponent(name), options: JSON.stringify({ baseDir: downloadsFolder }) },
});

describe("the local commands of the export flow, called from the page", () => {
  let home;
  let downloads;
  let fileManager;
  let app;
  const invoke = (key, args, options, { raw = false, blocked = false } = {}) =>
    app.executeAsync(invokeScript, key, args, options ?? null, raw, blocked);

  before(async () => {
    home = await makeHome();
    downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    fileManager = await startFakeFileManager(home);
    app = await startProgram({ home });
    await app.waitFor(rendered, { message: "the web client" });
  });
  after(async () => {
    await app?.stop();
    await fileManager?.stop();
  });

  it("resolves the Downloads folder and joins a file name to it", async () => {
    assert.deepEqual(await invoke("plugin:path|resolve_directory", { directory: downloadsFolder }), {
      resolved: downloads,
    });
    assert.deepEqual(await invoke("plugin:path|join", { paths: [downloads, "Q3 report.xlsx"] }), {
      resolved: `${downloads}/Q3 report.xlsx`,
    });
  });

  it("writes the exact bytes into Downloads under the decoded name, in either form of call", async () => {
    const everyByte = Array.from({ length: 256 }, (_, index) => index);
    const cases = [
      { name: "Entrées été 2025.xlsx", bytes: [...everyByte, ...[...everyByte].reverse()], raw: true },
      { name: "empty.pdf", bytes: [], raw: true },
      { name: "sent as a list.bin", bytes: [104, 105], raw: false },
      { name: "posted.bin", bytes: everyByte, raw: true, blocked: true },
    ];
    // A file of the same name is replaced whole.
    await writeFile(path.join(downloads, "empty.pdf"), "older and longer content");
    for (const { name, bytes, raw, blocked } of cases) {
      const outcome = await invoke("plugin:fs|write_file", bytes, writeOptions(name), { raw, blocked });
      assert.deepEqual(outcome, { resolved: null }, name);
      assert.deepEqual([...(await readFile(path.join(downloads, name)))], bytes, name);
      if (blocked) {
        // A reload puts the page back on the bridge scheme.
        await app.execute("window.beforeReload = true; location.reload()");
        await app.waitFor(`return !window.beforeReload && ${pageShown}`);
      }
    }
  });

  it("refuses writes outside Downloads, a deeply nested options header and a body over 256 MiB", async () => {
    const outside = path.join(home, "outside.bin");
    const cases = [
      {
        // Refused like a body nested as deep, and the program lives on to answer the calls below.
        options: { headers: { path: "deep.bin", options: "[".repeat(100_000) + "]".repeat(100_000) } },
        bytes: [1],
        text: "JSON nested deeper than 512 levels",
      },
      {
        options: { headers: { path: encodeURIComponent(outside) } },
        bytes: [1],
        text: `forbidden path: ${outside}`,
      },
      {
        options: writeOptions("../outside.bin"),
        bytes: [1],
        text: "cannot traverse directory, rewrite the path without the use of `../`",
      },
    ];
    for (const { options, bytes, text } of cases) {
      assert.deepEqual(await invoke("plugin:fs|write_file", bytes, options, { raw: true }), { rejected: text });
    }
    const oversized = await app.executeAsync(
      `const [options, done] = arguments;
       window.__TOLVARIN_BRIDGE__
         .invoke("plugin:fs|write_file", new Uint8Array(256 * 1024 * 1024 + 1), options)
         .then((value) => done({ resolved: value }), (reason) => done({ rejected: reason }));`,
      writeOptions("huge.bin"),
    );
    assert.deepEqual(oversized, { rejected: "the call's body is larger than the limit of 268435456 bytes" });
    assert.deepEqual((await readdir(home)).includes("outside.bin"), false);
    assert.deepEqual((await readdir(downloads)).includes("huge.bin"), false);
    assert.deepEqual((await readdir(downloads)).includes("deep.bin"), false);
  });

  it("asks the file manager to show a saved file selected in its folder", async () => {
    const file = path.join(downloads, "shown file #1.pdf");
    await writeFile(file, "%PDF");
    assert.deepEqual(await invoke("plugin:opener|reveal_item_in_dir", { paths: [file] }), { resolved: null });
    const calls = await waitUntil(async () => {
      const recorded = await fileManager.showItemsCalls();
      return recorded.length > 0 && recorded;
    });
    assert.deepEqual(
      calls.map((call) => call.uris),
      [[pathToFileURL(file).href]],
    );
    assert.deepEqual(await invoke("plugin:opener|reveal_item_in_dir", { paths: [path.join(downloads, "gone.pdf")] }), {
      rejected: "path doesn't exist",
    });
  });
});
