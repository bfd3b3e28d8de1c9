import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { makeHome, startProgram } from "./harness.mjs";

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
