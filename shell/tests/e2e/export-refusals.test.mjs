import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdir, readdir, readFile, statfs, symlink, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

import {
  KiB,
  MiB,
  mountThroughFuse,
  partSize,
  reportBehindFuse,
  startWriteScript,
  stopFileSystem,
  webProcessOf,
} from "./export-disks.mjs";
import { makeHome, startProgram, waitUntil } from "./harness.mjs";

const run = promisify(execFile);
const rendered = "return document.getElementById('root')?.childElementCount > 0";

// Writes `size` bytes into Downloads/<name> through the bridge, as an export does, and tells how the call
// ended; { pending } when it has not ended within a second, or within the milliseconds of a fourth argument.
const writeScript = `
  const [name, size, options] = arguments;
  const done = arguments[arguments.length - 1];
  const wait = arguments.length > 4 ? arguments[3] : 1000;
  const bytes = new Uint8Array(size).map((_, i) => (i * 7) % 253);
  const settled = window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", bytes, {
    headers: { path: encodeURIComponent(name), options: JSON.stringify(options) },
  }).then((value) => ({ resolved: value }), (reason) => ({ rejected: String(reason) }));
  const late = new Promise((resolve) => setTimeout(() => resolve({ pending: true }), wait));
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

describe("an export under way when the program ends", () => {
  // How the program is asked to end, and how its process then ends.
  const ends = [
    { way: "the window is closed", end: (app) => app.closeWindow().catch(() => {}), exit: { code: 0, signal: null } },
    ...["SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT"].map((signal) => ({
      way: signal,
      end: (app) => process.kill(app.pid, signal),
      exit: { code: null, signal },
    })),
  ];
  for (const { way, end, exit } of ends) {
    it(`leaves only the old file, untouched, when ${way}`, async (t) => {
      const { home, source, unchanged, fuse, skip } = await reportBehindFuse();
      if (skip) {
        t.skip(skip);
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
        await unchanged();
      } finally {
        await app?.stop();
        await fuse.unmount();
      }
    });
  }
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What `promise` gives within `ms`, or `late` when it has not settled by then.
const within = (ms, promise, late = "no answer") => Promise.race([promise, sleep(ms).then(() => late)]);

// An export of 160 MiB that has begun to replace report.csv in a Downloads shown through bindfs, brought to
// a stop with the file system standing still. A request that the file system has taken and not answered holds
// whoever waits for it until it answers, however that one is asked to end; so the page's parts are held back
// until every write sent has been answered, and the file system is stopped only then: what the program asks
// of it afterwards waits unanswered and ends with the program.
async function exportHeldOnAStoppedDisk(t) {
  const { home, source, unchanged, fuse, skip } = await reportBehindFuse();
  if (skip) {
    t.skip(skip);
    return null;
  }
  let app;
  try {
    app = await startProgram({ home, launch: "self" });
    await app.waitFor(rendered, { message: "the web client" });
    await app.execute(startWriteScript, "report.csv", 160 * MiB);
    await waitUntil(async () => (await partSize(source)) > 0, {
      message: "the export's bytes going into a file beside report.csv",
    });
    const web = await webProcessOf(app.pid);
    process.kill(web, "SIGSTOP");
    try {
      let seen = -1;
      await waitUntil(
        async () => {
          const size = await partSize(source);
          const still = size === seen;
          seen = size;
          return still;
        },
        { intervalMs: 300, message: "the writes already sent to be answered" },
      );
      await stopFileSystem(fuse);
    } finally {
      process.kill(web, "SIGCONT");
    }
  } catch (error) {
    await app?.stop();
    await fuse.unmount();
    throw error;
  }
  const release = async () => {
    await app.stop();
    await fuse.unmount();
  };
  return { app, fuse, source, unchanged, release };
}

describe("the program's end while Downloads stands still", () => {
  const ends = [
    { way: "SIGTERM", end: (app) => process.kill(app.pid, "SIGTERM"), exit: { code: null, signal: "SIGTERM" } },
    { way: "the window is closed", end: (app) => app.closeWindow().catch(() => {}), exit: { code: 0, signal: null } },
  ];
  for (const { way, end, exit } of ends) {
    it(`comes within 5 s when ${way}, and leaves report.csv as it was`, async (t) => {
      const held = await exportHeldOnAStoppedDisk(t);
      if (!held) return;
      const { app, fuse, unchanged, release } = held;
      try {
        end(app);
        const ended = await within(5000, app.exited, "still running 5 s later");
        fuse.bindfs.kill("SIGCONT");
        assert.deepEqual(ended, exit, app.output());
        await unchanged();
      } finally {
        await release();
      }
    });
  }

  // The first request to end names how the program ends; the ones after it change nothing.
  const repeats = [
    ["SIGTERM", "SIGTERM"],
    ["SIGHUP", "SIGINT"],
  ];
  for (const [first, second] of repeats) {
    const name = `is not cut short by ${second} after ${first}, and leaves nothing beside report.csv once the disk answers`;
    it(name, async (t) => {
      const held = await exportHeldOnAStoppedDisk(t);
      if (!held) return;
      const { app, fuse, source, unchanged, release } = held;
      try {
        process.kill(app.pid, first);
        await sleep(300);
        process.kill(app.pid, second);
        await sleep(300);
        fuse.bindfs.kill("SIGCONT");
        const ended = await within(10_000, app.exited, "still running");
        assert.deepEqual(ended, { code: null, signal: first }, app.output());
        // A file removed while it is open stays, hidden, until the file system hears that it was closed.
        await waitUntil(async () => (await readdir(source)).join() === "report.csv", {
          timeoutMs: 5000,
          message: "nothing beside report.csv",
        });
        await unchanged();
      } finally {
        await release();
      }
    });
  }
});

// Starts the program on a new home in which `share` shows a folder of the disk through bindfs, once
// prepare({ home, share, source }) has made what the test needs, then brings the file system to a stop, as a
// network share that goes quiet, and runs body(app, home). Skipped where bindfs cannot be mounted.
async function withShareStandingStill(t, prepare, body) {
  const home = await makeHome();
  const share = path.join(home, "share");
  const source = path.join(home, "share-on-disk");
  await mkdir(share);
  await mkdir(source);
  await prepare({ home, share, source });
  const fuse = await mountThroughFuse(source, share);
  if (fuse.skip) {
    t.skip(fuse.skip);
    return;
  }
  let app;
  try {
    app = await startProgram({ home });
    await app.waitFor(rendered, { message: "the web client" });
    await stopFileSystem(fuse);
    // What the system remembers of the mount's names lasts a second; after that every look waits on it.
    await sleep(1500);
    await body(app, home);
  } finally {
    fuse.bindfs.kill("SIGCONT");
    await app?.stop();
    await fuse.unmount();
  }
}

describe("the window while Downloads lies below a file system that stands still", () => {
  it("answers a script at once while one export waits and a second one is asked for", async (t) => {
    const prepare = async ({ home, source }) => {
      await mkdir(path.join(source, "Downloads"));
      await mkdir(path.join(home, ".config"));
      await writeFile(path.join(home, ".config", "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/share/Downloads"\n');
    };
    await withShareStandingStill(t, prepare, async (app) => {
      assert.equal(await within(1000, app.execute(startWriteScript, "first.csv", 6 * MiB)), null);
      assert.equal(await within(1000, app.execute("return 1")), 1, "while the first export waits");
      assert.equal(await within(1000, app.execute(startWriteScript, "second.csv", 6 * MiB)), null);
      assert.equal(await within(1000, app.execute("return 2")), 2, "once a second export was asked for");
    });
  });
});

describe("an export to Downloads while another of the user's folders stands still", () => {
  it("is answered, whole, as on a healthy machine, and the window answers meanwhile", async (t) => {
    // Music is a link into a network share that has gone quiet, as a switched-off NAS does.
    const prepare = async ({ home, share, source }) => {
      await mkdir(path.join(home, "Downloads"));
      await mkdir(path.join(source, "Music"));
      await symlink(path.join(share, "Music"), path.join(home, "Music"));
    };
    await withShareStandingStill(t, prepare, async (app, home) => {
      for (const [way, size] of [
        ["whole", 1000],
        ["streamed", streamed],
      ]) {
        const name = `${way}.csv`;
        const outcome = await app.executeAsync(writeScript, name, size, { baseDir: 7 }, 5000);
        assert.deepEqual(outcome, { resolved: null }, way);
        assert.ok((await readFile(path.join(home, "Downloads", name))).equals(sent(size)), `${way}: not whole`);
        assert.equal(await within(1000, app.execute("return 1")), 1, `${way}: the window`);
      }
    });
  });
});
