// Writing a 50 MiB export through the bridge (the page hands the bytes to plugin:fs|write_file, which writes
// them into Downloads and answers once they are on the disk) against copies of the same bytes on the same
// disk, alternating runs: `dd … conv=fdatasync`, which also waits for its data to reach the disk, and plain
// `cp`, which does not. The bridge's time is taken in the page from the call to its answer; a copy's from its
// start to its end. With TOLVARIN_COMPARE_BINARY set, another build of the program (say, the main branch's)
// writes the same export in the same runs, so the two are compared side by side.

import { spawn } from "node:child_process";
import { writeSync } from "node:fs";
import { mkdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import path from "node:path";

import { makeHome, startProgram } from "../shell/tests/e2e/harness.mjs";

const runs = 7;
const size = 50 * 1024 * 1024;

// Fills a buffer of `size` bytes with a pattern (so every run writes the same bytes), keeps it on the page and
// answers nothing; the buffer is made once, outside the timed part.
const prepare = `
  const size = arguments[0];
  window.exportBytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) exportBytes[i] = (i * 31 + 7) & 0xff;`;

const timedWrite = `
  const [name, done] = arguments;
  const started = performance.now();
  window.__TOLVARIN_BRIDGE__
    .invoke("plugin:fs|write_file", exportBytes, {
      headers: { path: encodeURIComponent(name), options: JSON.stringify({ baseDir: 7 }) },
    })
    .then(() => done(performance.now() - started), (error) => done({ error: String(error) }));`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function timeCommand(command, args) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(command, args, { stdio: "ignore" });
    child.once("error", reject);
    child.once("exit", (code) => {
      const elapsedMs = Number(process.hrtime.bigint() - started) / 1e6;
      if (code === 0) resolve(elapsedMs);
      else reject(new Error(`${command} ended with ${code}`));
    });
  });
}

const line = (name, value) => writeSync(1, `${name}: ${value}\n`);

// A program on a home of its own, its page holding the export's bytes; { app, downloads }.
async function startWriter(binary) {
  const home = await makeHome();
  const downloads = path.join(home, "Downloads");
  await mkdir(downloads);
  const app = await startProgram({ home, binary });
  await app.waitFor("return document.getElementById('root')?.childElementCount > 0");
  await app.execute(prepare, size);
  return { app, downloads };
}

async function timeExport({ app, downloads }) {
  const written = await app.executeAsync(timedWrite, "export.bin");
  if (typeof written !== "number") throw new Error(`writing through the bridge failed: ${written.error}`);
  if ((await stat(path.join(downloads, "export.bin"))).size !== size) throw new Error("a short write");
  return written;
}

async function main() {
  const compared = process.env.TOLVARIN_COMPARE_BINARY;
  const writers = [];
  const times = { bridge: [], compared: [], cp: [], dd: [] };
  try {
    writers.push(await startWriter());
    if (compared) writers.push(await startWriter(compared));
    const [ours] = writers;
    const source = path.join(path.dirname(ours.downloads), "source.bin");
    // The references copy the very bytes the page writes: the first write through the bridge makes them.
    const warmUp = await ours.app.executeAsync(timedWrite, "source.bin.part");
    if (typeof warmUp !== "number") throw new Error(`the first write failed: ${warmUp.error}`);
    await writeFile(source, await readFile(path.join(ours.downloads, "source.bin.part")));
    await rm(path.join(ours.downloads, "source.bin.part"));
    const copy = path.join(ours.downloads, "copy.bin");
    for (let run = 0; run < runs; run++) {
      times.bridge.push(await timeExport(ours));
      if (compared) times.compared.push(await timeExport(writers[1]));
      times.dd.push(await timeCommand("dd", [`if=${source}`, `of=${copy}`, "bs=1M", "conv=fdatasync", "status=none"]));
      await rm(copy);
      times.cp.push(await timeCommand("cp", [source, copy]));
      await rm(copy);
    }
  } finally {
    for (const { app } of writers) await app.stop();
  }
  const ms = (values) => median(values).toFixed(1);
  const ratio = (reference, values) => (median(reference) / median(values)).toFixed(2);
  line("export_write_bridge_median_ms", ms(times.bridge));
  line("export_write_dd_fdatasync_median_ms", ms(times.dd));
  line("export_write_cp_median_ms", ms(times.cp));
  line("export_write_ratio", ratio(times.dd, times.bridge));
  line("export_write_cp_ratio", ratio(times.cp, times.bridge));
  if (compared) {
    line("export_write_compared_bridge_median_ms", ms(times.compared));
    line("export_write_compared_ratio", ratio(times.dd, times.compared));
    line("export_write_compared_cp_ratio", ratio(times.cp, times.compared));
  }
}

main().then(
  () => process.exit(0),
  (error) => {
    writeSync(3, `export-write: ${error.stack ?? error}\n`);
    process.exit(1);
  },
);
