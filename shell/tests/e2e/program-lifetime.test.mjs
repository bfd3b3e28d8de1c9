import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readdir } from "node:fs/promises";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

import { MiB, partSize, reportBehindFuse, startWriteScript } from "./export-disks.mjs";
import { makeHome, startProgram, waitUntil } from "./harness.mjs";
import { administrator, signInScript, startServiceDouble } from "./service-double.mjs";

const run = promisify(execFile);
const rendered = "return document.getElementById('root')?.childElementCount > 0";
const program = process.env.TOLVARIN_BINARY;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// What `promise` gives within `ms`, or `late` when it has not settled by then.
const within = (ms, promise, late = "no answer") => Promise.race([promise, sleep(ms).then(() => late)]);

describe("a program started with an ending signal ignored", () => {
  // How a user starts it so: nohup ignores SIGHUP; a shell ignores SIGINT and SIGQUIT for a job it starts in the
  // background.
  const starts = [
    { signal: "SIGHUP", how: "under nohup", binary: "/usr/bin/nohup", args: [program] },
    ...["SIGINT", "SIGQUIT"].map((signal) => ({
      signal,
      how: "as a background job",
      binary: "/bin/sh",
      args: ["-c", `trap '' ${signal.slice(3)}; exec "$0"`, program],
    })),
  ];
  for (const { signal, how, binary, args } of starts) {
    it(`goes on answering after ${signal} ${how}, and still ends on SIGTERM`, async () => {
      const app = await startProgram({ home: await makeHome(), launch: "self", binary, args });
      try {
        await app.waitFor(rendered, { message: "the web client" });
        process.kill(app.pid, signal);
        // Two round trips through the window's loop, which takes a request to end before either.
        assert.equal(await app.execute("return 1"), 1, app.output());
        assert.equal(await within(1000, app.execute("return 2")), 2, app.output());
        process.kill(app.pid, "SIGTERM");
        // The first request to end names how the program ends: SIGTERM, when the ignored one was never taken.
        assert.deepEqual(await within(5000, app.exited, "still running"), { code: null, signal: "SIGTERM" });
      } finally {
        await app.stop();
      }
    });
  }
});

// The program's web processes now, by process id.
async function webProcessesOf(pid) {
  const { stdout } = await run("ps", ["-o", "pid=,stat=,comm=", "--ppid", String(pid)]);
  return stdout
    .split("\n")
    .map((line) => line.trim().split(/\s+/))
    .filter(([, state, name]) => name?.includes("WebKitWebProces") && !state.startsWith("Z"))
    .map(([id]) => Number(id));
}

describe("the window when its web process ends", () => {
  let service;
  before(async () => {
    service = await startServiceDouble();
    service.seed({ users: [administrator] });
  });
  after(() => service?.close());

  it("brings the client back, signed in, in a new one; an export under way leaves nothing beside its file", async (t) => {
    const { home, source, unchanged, fuse, skip } = await reportBehindFuse();
    if (skip) {
      t.skip(skip);
      return;
    }
    const ownRecordAsked = () =>
      service.requests().filter((request) => request.path === "/auth/me" && request.status === 200).length;
    let app;
    try {
      app = await startProgram({ home, launch: "self" });
      await app.waitFor("return location.hash === '#/login' && document.getElementById('email') !== null", {
        message: "the sign-in screen",
      });
      await app.execute(signInScript, administrator.email, administrator.password);
      await app.waitFor("return location.hash === '#/dashboard'", { message: "the move to the dashboard" });
      await app.execute(startWriteScript, "report.csv", 160 * MiB);
      await waitUntil(async () => (await partSize(source)) > 0, {
        message: "the export's bytes going into a file beside report.csv",
      });
      // The page's process, and any other the engine keeps (one it has prepared, say), are stopped first, so
      // that the export is still under way when they are killed, as the system does when memory runs out.
      const lost = await webProcessesOf(app.pid);
      for (const pid of lost) process.kill(pid, "SIGSTOP");
      const asked = ownRecordAsked();
      for (const pid of lost) process.kill(pid, "SIGKILL");

      await waitUntil(() => ownRecordAsked() > asked, { timeoutMs: 10_000, message: "the client asking for its user" });
      const renewed = (await webProcessesOf(app.pid)).filter((pid) => !lost.includes(pid));
      assert.ok(renewed.length > 0, `a new web process beside ${lost}`);
      await waitUntil(async () => (await readdir(source)).join() === "report.csv", {
        timeoutMs: 5000,
        message: "nothing beside report.csv",
      });
      await unchanged();
      assert.equal(await within(100, app.exited, "running"), "running", app.output());
    } finally {
      await app?.stop();
      await fuse.unmount();
    }
  });
});
