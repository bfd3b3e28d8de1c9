import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, it } from "node:test";

import { makeHome, nativeWindowIcons, nativeWindows, startProgram } from "./harness.mjs";

const startPage = "tolvarin://localhost/index.html";
const rendered = "return document.getElementById('root')?.childElementCount > 0";

describe("the main window", () => {
  let app;
  before(async () => {
    // Options the program does not have, GTK's own among them, change nothing.
    app = await startProgram({ home: await makeHome(), args: ["--display=:4321", "--verbose", "extra"] });
    await app.waitFor(rendered, { message: "the web client to render into #root" });
  });
  after(() => app?.stop());

  it("is one 800 x 600 window titled Tolvarin, with the brand icon", async () => {
    const windows = (await nativeWindows("Tolvarin")).filter(({ width, height }) => width === 800 && height === 600);
    assert.equal(windows.length, 1);
    assert.deepEqual(await nativeWindowIcons(windows[0].id), [{ width: 128, height: 128 }]);
    assert.deepEqual(await app.execute("return [window.innerWidth, window.innerHeight]"), [800, 600]);
  });

  it("does not zoom the page on the zoom keys", async () => {
    const control = "\uE009";
    const chord = (key) => [
      { type: "keyDown", value: control },
      { type: "keyDown", value: key },
      { type: "keyUp", value: key },
      { type: "keyUp", value: control },
    ];
    await app.execute(`
      window.zoomChords = 0;
      addEventListener("keydown", (event) => { if (event.ctrlKey && event.key !== "Control") zoomChords++; });`);
    await app.performActions([{ type: "key", id: "keyboard", actions: ["+", "=", "-"].flatMap(chord) }]);
    assert.deepEqual(await app.execute("return [zoomChords, window.innerWidth]"), [3, 800]);
  });

  it("shows the web client's start page from the private scheme", async () => {
    const page = await app.execute("return { href: location.href, title: document.title, secure: isSecureContext }");
    assert.ok(page.href.startsWith(startPage), page.href);
    assert.equal(page.title, "Tolvarin");
    assert.equal(page.secure, true);
    const entryScript = await app.executeAsync(`
      const done = arguments[0];
      fetch(document.querySelector("script[type=module]").src).then(
        (r) => done([r.status, r.headers.get("content-type"), r.headers.get("access-control-allow-origin")]),
        (e) => done(String(e)),
      );`);
    assert.deepEqual(entryScript, [200, "text/javascript", "tolvarin://localhost"]);
    await app.screenshot("main-window");
  });

  it("lets the page call a service on this machine, announcing its own origin", async () => {
    const origins = [];
    const service = http.createServer((request, response) => {
      origins.push(request.headers.origin);
      response.writeHead(200, { "content-type": "application/json", "access-control-allow-origin": "*" });
      response.end('{"ok":true}');
    });
    await new Promise((resolve) => service.listen(0, "127.0.0.1", resolve));
    try {
      const url = `http://127.0.0.1:${service.address().port}/api/v1/ping`;
      const answer = await app.executeAsync(
        "const done = arguments[1]; fetch(arguments[0]).then((r) => r.json()).then(done, (e) => done(String(e)));",
        url,
      );
      assert.deepEqual(answer, { ok: true });
      assert.deepEqual(origins, ["tolvarin://localhost"]);
    } finally {
      service.close();
    }
  });
});

describe("closing the window", () => {
  it("ends the process with exit code 0", async () => {
    const app = await startProgram({ home: await makeHome(), launch: "self" });
    try {
      await app.waitFor(rendered);
      await app.closeWindow();
      assert.deepEqual(await app.exited, { code: 0, signal: null }, app.output());
    } finally {
      await app.stop();
    }
  });

  it("keeps local storage for the next start on the same profile", async () => {
    const home = await makeHome();
    const first = await startProgram({ home, launch: "self" });
    try {
      await first.waitFor(rendered);
      await first.execute("localStorage.setItem('e2e_marker', 'kept across runs')");
      await first.closeWindow();
      await first.exited;
    } finally {
      await first.stop();
    }

    const second = await startProgram({ home });
    try {
      await second.waitFor(rendered);
      assert.equal(await second.execute("return localStorage.getItem('e2e_marker')"), "kept across runs");
    } finally {
      await second.stop();
    }
  });
});
