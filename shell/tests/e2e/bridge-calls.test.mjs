import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { installFakeUrlHandler } from "./desktop-doubles.mjs";
import { makeHome, startProgram, waitUntil } from "./harness.mjs";

const rendered = "return document.getElementById('root')?.childElementCount > 0";

// Calls a command through the page's bridge and reports how the promise settled; with `raw`, the arguments
// (a list of numbers) go as raw bytes.
const invokeScript = `
  const [key, args, options, raw, done] = arguments;
  const payload = raw ? new Uint8Array(args) : args ?? undefined;
  window.__TOLVARIN_BRIDGE__.invoke(key, payload, options ?? undefined).then(
    (value) => done({ resolved: value instanceof ArrayBuffer ? Array.from(new Uint8Array(value)) : value }),
    (reason) => done({ rejected: reason }),
  );`;

// Fetch refuses a header value with a line break before anything is sent, which the bridge takes as the
// first form being blocked: this call and every later one in the page travel as posted messages.
const blockedOptions = { headers: { "x-unsendable": "a\nb" } };

const greetingBytes = (answer) => new TextEncoder().encode(JSON.stringify(answer)).length;

describe("the command bridge in the program", () => {
  let app;
  let urlHandler;
  const invoke = (key, args, options, { raw = false } = {}) =>
    app.executeAsync(invokeScript, key, args ?? null, options ?? null, raw);

  before(async () => {
    const home = await makeHome();
    urlHandler = await installFakeUrlHandler(home);
    // Launched by the test, so that its error stream can be read.
    app = await startProgram({ home, launch: "self" });
    await app.waitFor(rendered, { message: "the web client" });
  });
  after(() => app?.stop());

  it("answers greet over the bridge scheme", async () => {
    const { resolved } = await invoke("greet", { name: "Ada Lovelace" });
    assert.match(resolved, /^Hello, Ada Lovelace!./);
  });

  it("puts the bridge, which holds the launch's key, into the top page only, not into its frames", async () => {
    const inFrame = await app.executeAsync(`
      const done = arguments[0];
      const frame = document.createElement("iframe");
      frame.srcdoc = "<p>framed</p>";
      frame.onload = () => done([typeof window.__TOLVARIN_BRIDGE__, typeof frame.contentWindow.__TOLVARIN_BRIDGE__]);
      document.body.append(frame);`);
    assert.deepEqual(inFrame, ["object", "undefined"]);
  });

  it("answers queries about the application, its window and its web view from the real ones", async () => {
    const cases = [
      { key: "plugin:app|name", answer: "Tolvarin" },
      { key: "plugin:app|identifier", answer: "ca.tolvarin.app" },
      { key: "plugin:window|title", answer: "Tolvarin" },
      { key: "plugin:window|inner_size", answer: { width: 800, height: 600 } },
      { key: "plugin:window|is_maximized", answer: false },
      { key: "plugin:window|get_all_windows", answer: ["main"] },
      { key: "plugin:webview|webview_size", answer: { width: 800, height: 600 } },
    ];
    for (const { key, answer } of cases) {
      assert.deepEqual(await invoke(key, {}), { resolved: answer }, key);
    }
  });

  it("answers raw bytes, which wait in the shell until the page fetches them", async () => {
    const rgba = [0, 1, 2, 3, 252, 253, 254, 255];
    const { resolved: image } = await invoke("plugin:image|new", { rgba, width: 2, height: 1 });
    assert.deepEqual(await invoke("plugin:image|rgba", { rid: image.rid ?? image }), { resolved: rgba });
  });

  it("rejects refused calls with their texts", async () => {
    const greetRefusal = "invalid args `name` for command `greet`: ";
    const cases = [
      {
        key: "plugin:fs|read_file",
        args: { path: "/etc/passwd" },
        text: "Command plugin:fs|read_file not allowed by ACL",
      },
      { key: "plugin:fs", args: {}, text: "Command plugin:fs not allowed by ACL" },
      { key: "plugin:tray|new", args: {}, text: "plugin tray not found" },
      { key: "plugin:fs|open", args: {}, text: "Command open not found" },
      { key: "launch_rockets", args: {}, text: "Command launch_rockets not found" },
      { key: "greet", args: {}, text: `${greetRefusal}command greet missing required key name` },
      {
        key: "greet",
        args: [1, 2, 3],
        raw: true,
        text: `${greetRefusal}command greet expected a value for key name but the IPC call used a bytes payload`,
      },
    ];
    for (const { key, args, raw, text } of cases) {
      assert.deepEqual(await invoke(key, args, null, { raw }), { rejected: text }, key);
    }
  });

  it("drops calls with a wrong invocation key unanswered, with one line on the error stream each", async () => {
    const before = app.output().split("dropped the call of greet").length;
    await app.execute(`
      const bridge = window.__TOLVARIN_BRIDGE__;
      window.wrongKeyOutcomes = [];
      const settle = (form) => [
        (value) => wrongKeyOutcomes.push(form + " resolved " + value),
        (reason) => wrongKeyOutcomes.push(form + " rejected " + reason),
      ];
      const headers = (callback, error) => ({
        "Content-Type": "application/json",
        "Tolvarin-Callback": String(callback),
        "Tolvarin-Error": String(error),
        "Tolvarin-Invoke-Key": "0".repeat(20),
      });
      const [ok1, fail1] = settle("scheme");
      const callback = bridge.transformCallback(ok1, true);
      const error = bridge.transformCallback(fail1, true);
      fetch("ipc://localhost/greet", { method: "POST", body: '{"name":"Mallory"}', headers: headers(callback, error) })
        .then((response) => response.text())
        .then(...settle("scheme fetch"));
      const [ok2, fail2] = settle("message");
      window.webkit.messageHandlers.tolvarinIpc.postMessage(JSON.stringify({
        cmd: "greet",
        callback: bridge.transformCallback(ok2, true),
        error: bridge.transformCallback(fail2, true),
        payload: { name: "Mallory" },
        __TOLVARIN_INVOKE_KEY__: "0".repeat(20),
      }));`);

    await waitUntil(() => app.output().split("dropped the call of greet").length - before === 2, {
      message: "two lines about the dropped calls",
    });
    // The bridge goes on answering; a full round trip later the dropped calls are still unsettled.
    const { resolved } = await invoke("greet", { name: "Bob" });
    assert.match(resolved, /^Hello, Bob!/);
    assert.deepEqual(await app.execute("return wrongKeyOutcomes"), []);
    assert.doesNotMatch(app.output(), /0{20}/, "the key a page sent is not written out");
  });

  it("hands a Ctrl-click on a web link to the desktop's handler instead of following it", async () => {
    const target = "http://example.test/reports?id=7";
    const page = await app.execute("return location.href");
    const box = await app.execute(`
      const link = document.createElement("a");
      link.href = arguments[0];
      link.textContent = "the report";
      link.style = "position: fixed; left: 40px; top: 40px; padding: 10px; background: white; z-index: 9999";
      document.body.append(link);
      const { x, y, width, height } = link.getBoundingClientRect();
      return { x: Math.round(x + width / 2), y: Math.round(y + height / 2) };`, target);
    const control = "\uE009";
    await app.performActions([
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: control },
          { type: "pause" },
          { type: "pause" },
          { type: "pause" },
          { type: "keyUp", value: control },
        ],
      },
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pause" },
          { type: "pointerMove", origin: "viewport", x: box.x, y: box.y },
          { type: "pointerDown", button: 0 },
          { type: "pointerUp", button: 0 },
          { type: "pause" },
        ],
      },
    ]);
    assert.deepEqual(await waitUntil(() => urlHandler.openedUrls().then((urls) => urls.length > 0 && urls)), [target]);
    assert.equal(await app.execute("return location.href"), page);
  });

  // Page code cannot see which way a call travels (the bridge hides its messages, and the key in them, from every
  // later script), so these check what the page receives; the page scripts' own tests pin the way each call takes.
  describe("once the page has moved to posted messages", () => {
    before(async () => {
      const { resolved } = await invoke("greet", { name: "switch" }, blockedOptions);
      assert.match(resolved, /^Hello, switch!/);
    });

    it("passes a JSON answer of 8191 bytes in the answer script and fetches one of 8192 bytes", async () => {
      const overhead = greetingBytes((await invoke("greet", { name: "" })).resolved);
      for (const size of [8191, 8192]) {
        const name = "n".repeat(size - overhead);
        const { resolved } = await invoke("greet", { name });
        assert.equal(greetingBytes(resolved), size);
        assert.ok(resolved.startsWith(`Hello, ${name}!`));
      }
    });

    it("answers a small call while a large one is still being read", async () => {
      const settled = await app.executeAsync(`
        const done = arguments[0];
        const bridge = window.__TOLVARIN_BRIDGE__;
        const settled = [];
        const large = bridge.invoke("greet", { name: "large", padding: "\\n".repeat(32 * 1024 * 1024) });
        const small = bridge.invoke("greet", { name: "small" });
        for (const [name, call] of [["large", large], ["small", small]]) call.then(() => settled.push(name));
        Promise.all([large, small]).then(() => done(settled), (error) => done(String(error)));`);
      assert.deepEqual(settled, ["small", "large"]);
    });

    it("rejects refusals with their texts", async () => {
      assert.deepEqual(await invoke("plugin:fs|read_file", {}), {
        rejected: "Command plugin:fs|read_file not allowed by ACL",
      });
    });
  });
});
