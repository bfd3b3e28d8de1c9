import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdir, readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

import { makeHome, startProgram } from "./harness.mjs";

const run = promisify(execFile);
const rendered = "return document.getElementById('root')?.childElementCount > 0";
const MiB = 1024 * 1024;

// Writes `size` bytes into Downloads/<name> through the bridge, as an export does, and tells how the call
// ended; { pending } when it has not ended within a second.
const writeScript = `
  const [name, size, options, done] = arguments;
  const bytes = new Uint8Array(size).map((_, i) => (i * 7) % 253);
  const settled = window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", bytes, {
    headers: { path: encodeURIComponent(name), options: JSON.stringify(options) },
  }).then((value) => ({ resolved: value }), (reason) => ({ rejected: String(reason) }));
  const late = new Promise((resolve) => setTimeout(() => resolve({ pending: true }), 1000));
  Promise.race([settled, late]).then(done);`;

// The bytes writeScript sends.
const sent = (size) => Buffer.from(Uint8Array.from({ length: size }, (_, i) => (i * 7) % 253));

// Bodies of one part (4 MiB) or less are written whole; larger ones are streamed in parts into a file beside.
const streamed = 5 * MiB + 3;

describe("an export onto something other than a file", () => {
  let home;
  let downloads;
  let app;

  before(async () => {
    home = await makeHome();
    downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    app = await startProgram({ home });
    await app.waitFor(rendered, { message: "the web client" });
  });
  after(() => app?.stop());

  it("is refused at once when it is a named pipe, and later exports are written", async () => {
    await run("mkfifo", [path.join(downloads, "pipe.csv")]);
    for (const [way, size] of [
      ["whole", 1000],
      ["streamed", streamed],
    ]) {
      // Each refused call must let its worker go: a few in a row would otherwise hold a few.
      for (let attempt = 1; attempt <= 3; attempt++) {
        const outcome = await app.executeAsync(writeScript, "pipe.csv", size, { baseDir: 7 });
        assert.equal(outcome.pending, undefined, `${way}, attempt ${attempt}: no answer within a second`);
        assert.match(
          outcome.rejected ?? JSON.stringify(outcome),
          /failed to open file at path: .*pipe\.csv with error: a named pipe, not a regular file/,
          `${way}, attempt ${attempt}`,
        );
      }
    }
    const outcome = await app.executeAsync(writeScript, "after.csv", 1000, { baseDir: 7 });
    assert.equal(outcome.resolved, null, JSON.stringify(outcome));
    assert.ok((await readFile(path.join(downloads, "after.csv"))).equals(sent(1000)));
  });
});
