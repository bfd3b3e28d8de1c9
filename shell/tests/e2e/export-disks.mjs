// Downloads folders on file systems a test controls, and exports started into them through the bridge.

import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdir, readdir, readFile, stat, statfs, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";

import { makeHome, waitUntil } from "./harness.mjs";

const run = promisify(execFile);
export const KiB = 1024;
export const MiB = 1024 * KiB;

// Starts writing `size` bytes into Downloads/<name> through the bridge, as an export does, and returns at once.
export const startWriteScript = `
  const [name, size] = arguments;
  window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", new Uint8Array(size).fill(42), {
    headers: { path: encodeURIComponent(name), options: JSON.stringify({ baseDir: 7 }) },
  }).catch(() => {});`;

const fuseMagic = 0x65735546;

// Shows `source` at `folder` through bindfs, a FUSE file system, which has no unnamed files: the bytes of an
// export then wait under a passing name beside their target. { bindfs, unmount } or { skip: why }.
export async function mountThroughFuse(source, folder) {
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

// A report.csv of 512 KiB in a Downloads shown through bindfs: { home, source (the folder under the mount),
// unchanged() (asserts that report.csv is as it was), fuse }, or { skip: why }.
export async function reportBehindFuse() {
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
  if (fuse.skip) return fuse;
  const unchanged = async () => {
    assert.ok((await readFile(report)).equals(old), "report.csv changed");
    const after = await stat(report);
    assert.deepEqual([after.ino, after.mtimeMs], [before.ino, before.mtimeMs]);
  };
  return { home, source, unchanged, fuse };
}

// The program's web process, whose page sends an export's parts.
export async function webProcessOf(pid) {
  const { stdout } = await run("ps", ["-o", "pid=,comm=", "--ppid", String(pid)]);
  const line = stdout.split("\n").find((each) => each.includes("WebKitWebProces"));
  if (!line) throw new Error(`no web process among the children of ${pid}:\n${stdout}`);
  return Number(line.trim().split(/\s+/)[0]);
}

// The size of the file beside report.csv, read from the folder under the mount, never through it.
export async function partSize(source) {
  const part = (await readdir(source)).find((name) => name.endsWith(".part"));
  return part === undefined ? -1 : (await stat(path.join(source, part))).size;
}

// Stops bindfs and waits until every one of its threads has stopped: one that has yet to would still take a
// request on its way, which would then hold its sender until bindfs goes on.
export async function stopFileSystem(fuse) {
  fuse.bindfs.kill("SIGSTOP");
  const tasks = `/proc/${fuse.bindfs.pid}/task`;
  await waitUntil(
    async () => {
      for (const task of await readdir(tasks)) {
        const stat = await readFile(path.join(tasks, task, "stat"), "utf8");
        if (stat.slice(stat.lastIndexOf(")") + 2)[0] !== "T") return false;
      }
      return true;
    },
    { intervalMs: 10, message: "bindfs to stop" },
  );
}
