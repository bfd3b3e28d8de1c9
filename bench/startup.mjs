// Times exec to the first page's load-finished, then process end, for both programs, alternating runs. Ours
// is the test build, which closes its window after the first load when TOLVARIN_EXIT_AFTER_LOAD is set;
// MiniBrowser does the same with --exit-after-load. Each program keeps one profile (HOME) for all its runs,
// as a user's does, after one run that is not counted.
//
// The web build refers to its files from the site root ("/assets/..."), which under file:// would name
// folders that do not exist and fail fast. The reference therefore opens a copy whose start page and style
// sheet use relative addresses; the files are otherwise the same bytes. Module scripts from file:// need
// MiniBrowser's --allow-file-access-from-file-urls.

import { spawn } from "node:child_process";
import { writeSync } from "node:fs";
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";

const buildFolder = process.env.TOLVARIN_BUILD_DIR;
const ours = path.join(buildFolder, "shell", "tolvarin");
const webDist = path.join(buildFolder, "web-dist");
const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const runs = 12;
const runTimeoutMs = 60_000;

async function stageReferenceSite(folder) {
  await cp(webDist, folder, { recursive: true });
  const indexFile = path.join(folder, "index.html");
  await writeFile(indexFile, (await readFile(indexFile, "utf8")).replaceAll('="/', '="./'));
  for (const name of await readdir(path.join(folder, "assets"))) {
    if (!name.endsWith(".css")) continue;
    const file = path.join(folder, "assets", name);
    await writeFile(file, (await readFile(file, "utf8")).replaceAll("url(/assets/", "url(./"));
  }
}

function timeRun(command, args, home, extraEnvironment = {}) {
  return new Promise((resolve, reject) => {
    const environment = { ...process.env, HOME: home, ...extraEnvironment };
    for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"]) delete environment[name];
    const started = process.hrtime.bigint();
    const child = spawn(command, args, { env: environment, stdio: ["ignore", "ignore", "pipe"] });
    let errors = "";
    child.stderr.on("data", (chunk) => (errors += chunk));
    const timer = setTimeout(() => child.kill("SIGKILL"), runTimeoutMs);
    child.once("error", reject);
    child.once("exit", (code, signal) => {
      const elapsedMs = Number(process.hrtime.bigint() - started) / 1e6;
      clearTimeout(timer);
      if (code !== 0) {
        reject(new Error(`${path.basename(command)} ended with ${code ?? signal} before its page loaded\n${errors}`));
      } else {
        resolve(elapsedMs);
      }
    });
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const scratch = await mkdtemp(path.join(os.tmpdir(), "tolvarin-startup-bench-"));
try {
  const site = path.join(scratch, "site");
  await stageReferenceSite(site);
  const oursHome = path.join(scratch, "ours-home");
  const referenceHome = path.join(scratch, "reference-home");
  const runOurs = () => timeRun(ours, [], oursHome, { TOLVARIN_EXIT_AFTER_LOAD: "1" });
  const runReference = () =>
    timeRun(
      miniBrowser,
      ["--exit-after-load", "--allow-file-access-from-file-urls=true", `file://${path.join(site, "index.html")}`],
      referenceHome,
    );

  await runOurs();
  await runReference();
  const oursMs = [];
  const referenceMs = [];
  for (let run = 0; run < runs; run++) {
    oursMs.push(await runOurs());
    referenceMs.push(await runReference());
  }
  const oursMedian = median(oursMs);
  const referenceMedian = median(referenceMs);
  console.log(`startup_runs: ${runs}`);
  console.log(`startup_ours_median_ms: ${oursMedian.toFixed(1)}`);
  console.log(`startup_reference_median_ms: ${referenceMedian.toFixed(1)}`);
  console.log(`startup_ratio: ${(oursMedian / referenceMedian).toFixed(3)}`);
} catch (error) {
  writeSync(3, `startup: ${error.stack ?? error}\n`);
  process.exitCode = 1;
} finally {
  await rm(scratch, { recursive: true, force: true });
}
