// Writing a 50 MiB export through the bridge (the page hands the bytes to plugin:fs|write_file, which writes
// them into Downloads) against `cp` of the same bytes on the same disk, alternating runs. The bridge's time
// is taken in the page from the call to its answer; cp's from its start to its end.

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

function timeCopy(source, target) {
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn("cp", [source, target], { stdio: "ignore" });
    child.once("error", reject);
    child.once("exit", (code) => {
      const elapsedMs = Number(process.hrtime.bigint() - started) / 1e6;
      if (code === 0) resolve(elapsedMs);
      else reject(new Error(`cp ended with ${code}`));
    });
  });
}

const line = (name, value) => writeSync(1, `${name}: ${value}\n`);

async function main() {
  const home = await makeHome();
  const downloads = path.join(home, "Downloads");
  await mkdir(downloads);
  const app = await startProgram({ home });
  const bridgeTimes = [];
  const copyTimes = [];
  try {
    await app.waitFor("return document.getElementById('root')?.childElementCount > 0");
    await app.execute(prepare, size);
    const source = path.join(home, "source.bin");
    // The reference copies the very bytes the page writes: the first write through the bridge makes them.
    const warmUp = await app.executeAsync(timedWrite, "source.bin.part");
    if (typeof warmUp !== "number") throw new Error(`the first write failed: ${warmUp.error}`);
    await writeFile(source, await readFile(path.join(downloads, "source.bin.part")));
    await rm(path.join(downloads, "source.bin.part"));
    for (let run = 0; run < runs; run++) {
      const written = await app.executeAsync(timedWrite, "export.bin");
      if (typeof written !== "number") throw new Error(`writing through the bridge failed: ${written.error}`);
      if ((await stat(path.join(downloads, "export.bin"))).size !== size) throw new Error("a short write");
      bridgeTimes.push(written);
      copyTimes.push(await timeCopy(source, path.join(downloads, "copy.bin")));
    }
  } finally {
    await app.stop();
  }
  const bridge = median(bridgeTimes);
  const copy = median(copyTimes);
  line("export_write_bridge_median_ms", bridge.toFixed(1));
  line("export_write_cp_median_ms", copy.toFixed(1));
  line("export_write_ratio", (copy / bridge).toFixed(2));
}

main().then(
  () => process.exit(0),
  (error) => {
    writeSync(3, `export-write: ${error.stack ?? error}\n`);
    process.exit(1);
  },
);
