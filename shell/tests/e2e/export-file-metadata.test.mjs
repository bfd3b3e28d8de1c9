import assert from "node:assert/strict";
import { chmod, link, mkdir, readFile, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { makeHome, startProgram } from "./harness.mjs";

const rendered = "return document.getElementById('root')?.childElementCount > 0";

// Writes `size` bytes into Downloads/<name> through the bridge, as an export does.
const writeScript = `
  const [name, size, done] = arguments;
  const bytes = new Uint8Array(size).map((_, i) => i % 251);
  window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", bytes, {
    headers: { path: name, options: JSON.stringify({ baseDir: 7 }) },
  }).then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`;

// A body small enough to go whole, and one large enough to be streamed in parts into a new file.
const sizes = { whole: 1000, streamed: 10 * 1024 * 1024 + 3 };

describe("what an export leaves of the file it replaces", () => {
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

  it("drops the set-user-id bit of a 4755 file it replaces", async () => {
    for (const [way, size] of Object.entries(sizes)) {
      const target = path.join(downloads, `tool-${way}`);
      await writeFile(target, "old");
      await chmod(target, 0o4755);
      assert.deepEqual(await app.executeAsync(writeScript, `tool-${way}`, size), { resolved: null }, way);
      const { mode } = await stat(target);
      assert.equal(mode & 0o7000, 0, `${way}: mode ${mode.toString(8)}`);
      assert.equal((await readFile(target)).length, size, way);
    }
  });

  it("leaves a hard link's twin outside Downloads unchanged", async () => {
    for (const [way, size] of Object.entries(sizes)) {
      const twin = path.join(home, `twin-${way}.txt`);
      await writeFile(twin, "outside");
      await link(twin, path.join(downloads, `linked-${way}.txt`));
      const outcome = await app.executeAsync(writeScript, `linked-${way}.txt`, size);
      assert.match(outcome.rejected ?? "", /Too many links/, way);
      assert.equal(await readFile(twin, "utf8"), "outside", way);
    }
  });
});
