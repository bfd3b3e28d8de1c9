import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdir, readdir, readFile, stat, statfs, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

import { makeHome, startProgram, waitUntil } from "./harness.mjs";

const run = promisify(execFile);
const rendered = "return document.getElementById('root')?.childElementCount > 0";
const KiB = 1024;
const MiB = 1024 * KiB;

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
const whole = 1.5 * MiB;
const streamed = 5 * MiB + 3;

async function mountSmallDisk(folder) {
  if (process.getuid?.() !== 0) return "needs root to mount a small file system as Downloads";
  try {
    await run("mount", ["-t", "tmpfs", "-o", "size=2m", "tmpfs", folder]);
    return null;
  } catch (error) {
    return `mounting a small file system as Downloads is not permitted here: ${error.stderr || error.message}`;
  }
}

describe("an export that cannot be completed", () => {
  let home;
  let downloads;
  let app;
  let noSmallDisk;

  before(async () => {
    home = await makeHome();
    downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    noSmallDisk = await mountSmallDisk(downloads);
    app = await startProgram({ home });
    await app.waitFor(rendered, { message: "the web client" });
  });
  after(async () => {
    await app?.stop();
    if (noSmallDisk === null) await run("umount", [downloads]);
  });

  it("leaves the file it would replace on a full disk as it was, with nothing beside it", async (t) => {
    if (noSmallDisk) {
      t.skip(noSmallDisk);
      return;
    }
    // 2 MiB in all: 1.5 MiB taken, so neither export fits, even once the old file's room is given back.
    const report = path.join(downloads, "report.csv");
    const old = Buffer.alloc(512 * KiB, "old report;");
    await writeFile(path.join(downloads, "other.bin"), Buffer.alloc(MiB, 1));
    await writeFile(report, old);
    const free = (await statfs(downloads)).bfree;

    const cases = [
      { way: "whole", size: whole, options: { baseDir: 7 } },
      { way: "whole, appended", size: whole, options: { baseDir: 7, append: true } },
      { way: "streamed", size: streamed, options: { baseDir: 7 } },
    ];
    for (const { way, size, options } of cases) {
      const outcome = await app.executeAsync(writeScript, "report.csv", size, options);
      assert.match(
        outcome.rejected ?? JSON.stringify(outcome),
        /failed to write bytes to file at path: .*report\.csv with error: No space left on device/,
        way,
      );
      const left = await readFile(report);
      assert.ok(left.equals(old), `${way}: report.csv changed (${left.length} bytes)`);
      assert.deepEqual((await readdir(downloads)).sort(), ["other.bin", "report.csv"], way);
      // The file the bytes went into goes with the call, which may end just after its answer.
      await waitUntil(async () => (await statfs(downloads)).bfree === free, { message: `${way}: the room back` });
    }

    // What fits is written.
    assert.equal((await app.executeAsync(writeScript, "report.csv", 256 * KiB, { baseDir: 7 })).resolved, null);
    assert.ok((await readFile(report)).equals(sent(256 * KiB)));
  });
});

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

// Starts writing `size` bytes into Downloads/<name> through the bridge, as an export does, and returns at once.
const startWriteScript = `
  const [name, size] = arguments;
  window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", new Uint8Array(size).fill(42), {
    headers: { path: encodeURIComponent(name), options: JSON.stringify({ baseDir: 7 }) },
  }).catch(() => {});`;

const fuseMagic = 0x65735546;

// Shows `source` at `folder` through bindfs, a FUSE file system, which has no unnamed files: the bytes of an
// export then wait under a passing name beside their target. { bindfs, unmount } or { skip: why }.
async function mountThroughFuse(source, folder) {
  if (process.getuid?.() !== 0) return { skip: "needs root to mount Downloads through FUSE" };
  const bindfs = spawn("bindfs", ["-f", source, folder], { stdio: ["ignore", "ignore", "pipe"] });
  let output = "";
  bindfs.stderr.on("data", (chunk) => (output += chunk));
  const failed = new Promise((resolve) => {
    bindfs.once("error", (error) => resolve(error.message));
    bindfs.once("exit", (code) => resolve(`bindfs ended with ${code}: ${output}`));
  });
  const mounted = waitUntil(async () => (await statfs(folder)).type === fuseMagic, { message: "bindfs" });
  const outcome = await Promise.race([mounted.then(() => null, (error) => error.message), failed]);
  if (outcome !== null) return { skip: `cannot mount Downloads through bindfs: ${outcome}` };
  const unmount = async () => {
    // Never leave it stopped: the mount would hang whoever looks at it.
    bindfs.kill("SIGCONT");
    await run("umount", ["-l", folder]).catch(() => {});
    bindfs.kill();
  };
  return { bindfs, unmount };
}

describe("an export under way when the program ends", () => {
  // How the program is asked to end, and how its process then ends.
  const ends = [
    { way: "the window is closed", end: (app) => app.closeWindow().catch(() => {}), exit: { code: 0, signal: null } },
    ...["SIGTERM", "SIGINT"].map((signal) => ({
      way: signal,
      end: (app) => process.kill(app.pid, signal),
      exit: { code: null, signal },
    })),
  ];
  for (const { way, end, exit } of ends) {
    it(`leaves only the old file, untouched, when ${way}`, async (t) => {
      const home = await makeHome();
      const downloads = path.join(home, "Downloads");
      const source = path.join(home, "downloads-on-disk");
      await mkdir(downloads);
      await mkdir(source);
      const report = path.join(source, "report.csv");
      const old = Buffer.alloc(512 * KiB, "old report;");
      await writeFile(report, old);
      const before = await stat(report);
      const fuse = await mountThroughFuse(source, downloads);
      if (fuse.skip) {
        t.skip(fuse.skip);
        return;
      }
      let app;
      try {
        app = await startProgram({ home, launch: "self" });
        await app.waitFor(rendered, { message: "the web client" });
        await app.execute(startWriteScript, "report.csv", 160 * MiB);
        await waitUntil(async () => (await readdir(source)).some((name) => name.endsWith(".part")), {
          message: "the export's bytes going into a file beside report.csv",
        });
        // The file system stands still while the request to end reaches the program, so the export cannot
        // finish first; once it moves again, the program acts on the request long before the rest of the
        // 160 MiB could be written.
        fuse.bindfs.kill("SIGSTOP");
        let ending;
        try {
          ending = end(app);
          await new Promise((resolve) => setTimeout(resolve, 500));
        } finally {
          fuse.bindfs.kill("SIGCONT");
        }
        await ending;
        assert.deepEqual(await app.exited, exit, app.output());
        assert.deepEqual(await readdir(source), ["report.csv"]);
        assert.ok((await readFile(report)).equals(old), "report.csv changed");
        const after = await stat(report);
        assert.deepEqual([after.ino, after.mtimeMs], [before.ino, before.mtimeMs]);
      } finally {
        await app?.stop();
        await fuse.unmount();
      }
    });
  }
});
