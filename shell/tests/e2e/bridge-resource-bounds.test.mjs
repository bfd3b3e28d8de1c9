import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { localShown, startWithRemotePage, waitUntil } from "./harness.mjs";

const mib = 1024 * 1024;

// The program's resident memory now and at its highest since the last reset, in bytes.
async function memory(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  const kib = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))[1]) * 1024;
  return { now: kib("VmRSS"), peak: kib("VmHWM") };
}

// Starts the peak over from the present, so a later peak shows what happened since.
const resetPeak = (pid) => writeFile(`/proc/${pid}/clear_refs`, "5");

// Whether the window still runs a script and a bridge call round trip within half a second.
const answersScript = `
  const done = arguments[0];
  const timer = setTimeout(() => done(false), 500);
  Promise.resolve(window.__TOLVARIN_BRIDGE__ ? window.__TOLVARIN_BRIDGE__.invoke("plugin:app|name").catch(() => null) : null)
    .then(() => { clearTimeout(timer); done(true); });`;

describe("what a page from elsewhere can make the program hold", () => {
  let remote;
  let home;
  let downloads;
  let app;
  let close;

  before(async () => {
    ({ remote, home, downloads, app, close } = await startWithRemotePage({
      page: () => "<!doctype html><title>Elsewhere</title><p>A page from elsewhere</p>",
      launch: "self",
    }));
  });
  after(() => close?.());

  // A script sent while the shell's own page is still going away would be dropped with it.
  async function openRemote() {
    await app.navigate(remote);
    await app.waitFor(`return location.href === ${JSON.stringify(remote)} && document.readyState === "complete"`, {
      message: "the page from elsewhere",
    });
  }

  it("keeps nothing of 200 forged one-byte parts, and the shell's page still exports afterwards", async () => {
    await openRemote();
    await resetPeak(app.pid);
    const before = await memory(app.pid);
    // The bridge hands the page's own headers on with each call, part headers included.
    const answered = await app.executeAsync(`
      const done = arguments[0];
      const sends = [];
      for (let i = 0; i < 200; i++) {
        sends.push(window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", new Uint8Array([i & 255]), {
          headers: {
            "Tolvarin-Part-Offset": String(i * 4096),
            "Tolvarin-Body-Length": String(256 * 1024 * 1024),
            path: "forged.bin",
            options: JSON.stringify({ baseDir: 7 }),
          },
        }).then(() => "resolved", () => "rejected"));
      }
      Promise.all(sends).then(() => done(true));`);
    assert.equal(answered, true);
    const afterParts = await memory(app.pid);
    assert.ok(afterParts.peak - before.now < 256 * mib, `grew by ${(afterParts.peak - before.now) / mib} MiB`);

    await app.navigate("tolvarin://localhost/index.html");
    await app.waitFor(localShown, { message: "the web client again" });
    const written = await app.executeAsync(`
      const done = arguments[0];
      const bytes = new Uint8Array(5 * 1024 * 1024).map((_, i) => i % 251);
      window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", bytes, {
        headers: { path: "after-forged.bin", options: JSON.stringify({ baseDir: 7 }) },
      }).then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`);
    assert.deepEqual(written, { resolved: null });
    assert.equal((await readFile(path.join(downloads, "after-forged.bin"))).length, 5 * mib);
  });

  it("keeps no part of a write from the shell's page whose path leaves Downloads", async () => {
    await app.navigate("tolvarin://localhost/index.html");
    await app.waitFor(localShown, { message: "the web client" });
    const outside = path.join(home, "outside.bin");
    const answer = await app.executeAsync(`
      const done = arguments[0];
      window.__TOLVARIN_BRIDGE__.invoke("plugin:fs|write_file", new Uint8Array(4096), {
        headers: {
          "Tolvarin-Part-Offset": "0",
          "Tolvarin-Body-Length": String(64 * 1024 * 1024),
          path: ${JSON.stringify(outside)},
        },
      }).then((value) => done({ resolved: value }), (reason) => done({ rejected: String(reason) }));`);
    assert.deepEqual(answer, { rejected: `forbidden path: ${outside}` });
  });

  it("holds no more than a wrong-key message's own bytes and keeps answering", async () => {
    await openRemote();
    await resetPeak(app.pid);
    const before = await memory(app.pid);
    await app.execute(`
      const padding = "1,".repeat(60 * 1000 * 1000);
      window.webkit.messageHandlers.tolvarinIpc.postMessage(
        '{"cmd":"greet","callback":1,"error":2,"payload":[' + padding + '0],"__TOLVARIN_INVOKE_KEY__":"wrong"}');`);
    await waitUntil(() => app.output().includes("dropped the call of greet"), { message: "the dropped call" });
    assert.equal(await app.executeAsync(answersScript), true, "the window answers within half a second");
    const afterMessage = await memory(app.pid);
    assert.ok(afterMessage.peak - before.now < 1024 * mib, `grew by ${(afterMessage.peak - before.now) / mib} MiB`);
  });

  it("reads none of four large wrong-key JSON bodies over the bridge scheme and keeps answering", async () => {
    await openRemote();
    const dropped = () => app.output().split("dropped the call of plugin:fs|write_file").length - 1;
    const droppedBefore = dropped();
    await resetPeak(app.pid);
    const before = await memory(app.pid);
    // Four bodies of 32 MiB at once, as a page sends them without the bridge: a JSON list of zeros, a wrong
    // key and no part headers. The calls are dropped, so their requests never settle.
    await app.execute(`
      window.forgedOutcomes = [];
      const body = "[" + "0,".repeat(16 * 1024 * 1024 - 1) + "0]";
      for (let i = 0; i < 4; i++) {
        fetch("ipc://localhost/plugin%3Afs%7Cwrite_file", {
          method: "POST",
          body,
          headers: { "Content-Type": "application/json", "Tolvarin-Invoke-Key": "0123456789abcdefghiJ",
            "Tolvarin-Callback": String(2 * i + 1), "Tolvarin-Error": String(2 * i + 2),
            path: "forged.bin", options: JSON.stringify({ baseDir: 7 }) },
        }).then(() => forgedOutcomes.push("answered"), () => forgedOutcomes.push("failed"));
      }`);
    // While they arrive, and for a while after the last is dropped, the window answers every round trip.
    const sentAt = Date.now();
    const slowest = { ms: 0 };
    let quietSince;
    while (quietSince === undefined || Date.now() - quietSince < 1000) {
      const started = Date.now();
      assert.equal(await app.executeAsync(answersScript), true, "the window answers within half a second");
      slowest.ms = Math.max(slowest.ms, Date.now() - started);
      if (quietSince === undefined && dropped() - droppedBefore === 4) quietSince = Date.now();
      assert.ok(Date.now() - sentAt < 60_000, `only ${dropped() - droppedBefore} of the four calls were dropped`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(slowest.ms < 500, `a round trip took ${slowest.ms} ms`);
    const afterBodies = await memory(app.pid);
    assert.ok(afterBodies.peak - before.now < 384 * mib, `grew by ${(afterBodies.peak - before.now) / mib} MiB`);
    assert.deepEqual(await app.execute("return forgedOutcomes"), []);
  });
});
