// Starts the real program for end-to-end tests and drives it over WebDriver (WebKitWebDriver). Every test
// file runs under its own Xvfb display and D-Bus session (see shell/src/platform/platform.cmake); every
// program run gets the HOME folder it is given, so its XDG folders and Downloads are the test's own.
//
//   const home = await makeHome();
//   const app = await startProgram({ home });
//   await app.waitFor("return document.querySelector('#root').childElementCount > 0");
//   const title = await app.execute("return document.title");
//   await app.screenshot("start-page");
//   await app.stop();
//
// By default WebKitWebDriver launches the program itself (capabilities "webkitgtk:browserOptions"). With
// { launch: "self" } the harness launches it and the driver attaches to it; only then can a test see how
// the process ended (app.exited) and what it wrote to its error stream (app.output()).

import { execFile, spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { mkdir, mkdtemp, writeFile } from "node:fs/promises";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

const defaultBinary = process.env.TOLVARIN_BINARY;
const outputFolder = process.env.TOLVARIN_E2E_OUTPUT ?? path.join(os.tmpdir(), "tolvarin-e2e-output");
const webDriverBinary = "/usr/bin/WebKitWebDriver";
const defaultWaitMs = 20_000;

const homes = [];
process.once("exit", () => {
  for (const home of homes) rmSync(home, { recursive: true, force: true });
});

/**
 * A new empty folder to serve as the program's HOME, removed when the test file ends; reuse it to start the
 * program again on the same profile.
 */
export async function makeHome() {
  const home = await mkdtemp(path.join(os.tmpdir(), "tolvarin-home-"));
  homes.push(home);
  return home;
}

function programEnvironment(home) {
  const environment = { ...process.env, HOME: home };
  for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"]) {
    delete environment[name];
  }
  return environment;
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls check until it returns a truthy value, and returns that value; fails with message after timeoutMs. */
export async function waitUntil(check, { timeoutMs = defaultWaitMs, intervalMs = 100, message = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${message}${lastError ? `: ${lastError.message}` : ""}`);
}

async function portAccepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

/** Collects a child's output so that a failing test can show it. */
function captureOutput(child) {
  const chunks = [];
  child.stdout?.on("data", (chunk) => chunks.push(chunk));
  child.stderr?.on("data", (chunk) => chunks.push(chunk));
  return () => Buffer.concat(chunks).toString("utf8");
}

function exitOf(child) {
  return new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
}

class WebDriverError extends Error {}

// A script body: the centre of the first element the expression finds, brought into view; null when none is shown.
export const centreOf = (expression) => `
  const element = ${expression};
  if (!element || element.getClientRects().length === 0) return null;
  element.scrollIntoView({ block: "center" });
  const { x, y, width, height } = element.getBoundingClientRect();
  return { x: Math.round(x + width / 2), y: Math.round(y + height / 2) };`;

// An expression: the first element matching the selector whose whole text is `text`.
export const byText = (selector, text) => `[...document.querySelectorAll(${JSON.stringify(selector)})]
  .find((element) => element.textContent.trim() === ${JSON.stringify(text)})`;

class Program {
  #driver;
  #driverOutput;
  #base;
  #session;
  #process;
  #processOutput;
  #stopped = false;

  constructor({ driver, driverOutput, base, session, process, processOutput, exited }) {
    this.#driver = driver;
    this.#driverOutput = driverOutput;
    this.#base = base;
    this.#session = session;
    this.#process = process;
    this.#processOutput = processOutput;
    /** Resolves with { code, signal } when a self-launched program ends; undefined otherwise. */
    this.exited = exited;
  }

  /** The process id of a self-launched program; undefined otherwise. */
  get pid() {
    return this.#process?.pid;
  }

  /** What the program (self-launched) or the driver and the program it launched wrote so far. */
  output() {
    return (this.#processOutput?.() ?? "") + this.#driverOutput();
  }

  async #command(method, route, body) {
    const response = await fetch(`${this.#base}/session/${this.#session}${route}`, {
      method,
      headers: { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      throw new WebDriverError(`${method} ${route}: ${answer.value?.error}: ${answer.value?.message}`);
    }
    return answer.value;
  }

  /** Loads an address in the window and waits until it has loaded. */
  async navigate(url) {
    await this.#command("POST", "/url", { url });
  }

  /** Runs the body of a function in the page and returns its result: execute("return document.title"). */
  execute(script, ...args) {
    return this.#command("POST", "/execute/sync", { script, args });
  }

  /** Like execute, for scripts that finish by calling the callback passed as their last argument. */
  executeAsync(script, ...args) {
    return this.#command("POST", "/execute/async", { script, args });
  }

  /** Waits until the script returns a truthy value in the page and returns that value. */
  waitFor(script, { timeoutMs = defaultWaitMs, message = script } = {}) {
    return waitUntil(() => this.execute(script), { timeoutMs, message });
  }

  /** Sends input as the window system would: WebDriver actions, e.g. [{ type: "key", id: "keys", actions }]. */
  async performActions(actions) {
    await this.#command("POST", "/actions", { actions });
    await this.#command("DELETE", "/actions");
  }

  /** Presses, with the pointer as a person does, on the element that a script's expression finds (see centreOf). */
  async press(expression, what) {
    const at = await this.waitFor(centreOf(expression), { message: what });
    await this.performActions([
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: "viewport", x: at.x, y: at.y },
          { type: "pointerDown", button: 0 },
          { type: "pointerUp", button: 0 },
        ],
      },
    ]);
  }

  /** The WebDriver reference of the first element that a CSS selector finds. */
  async findElement(selector) {
    const found = await this.#command("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }

  /** Moves the session into the frame with this index in the current page, or back to the top page (null). */
  async switchToFrame(index) {
    await this.#command("POST", "/frame", { id: index });
  }

  /**
   * Types text into an element as WebDriver's "element send keys" does; for a file input, newline-joined paths
   * choose those files without opening the picker (a click on the input under WebDriver cancels the picker).
   */
  async sendKeys(element, text) {
    await this.#command("POST", `/element/${element}/value`, { text });
  }

  /** Saves a PNG of the page into the test output folder and returns its path. */
  async screenshot(name) {
    const image = await this.#command("GET", "/screenshot");
    await mkdir(outputFolder, { recursive: true });
    const file = path.join(outputFolder, `${name}.png`);
    await writeFile(file, Buffer.from(image, "base64"));
    return file;
  }

  /** Closes the program's window the way a user's close would; the program then ends by itself. */
  async closeWindow() {
    await this.#command("DELETE", "/window");
  }

  /** Ends the session and whatever is still running. Safe to call more than once. */
  async stop() {
    if (this.#stopped) return;
    this.#stopped = true;
    await fetch(`${this.#base}/session/${this.#session}`, { method: "DELETE" }).catch(() => {});
    this.#driver.kill();
    if (this.#process && this.#process.exitCode === null && this.#process.signalCode === null) {
      this.#process.kill();
      await this.exited;
    }
  }
}

/**
 * Starts the program on the given HOME and opens a WebDriver session on its window.
 * args: command-line arguments for the program; launch: "driver" (default) or "self"; binary: another build of
 * the program than TOLVARIN_BINARY's.
 */
export async function startProgram({ home, args = [], launch = "driver", binary = defaultBinary }) {
  if (!binary) throw new Error("TOLVARIN_BINARY must name the program to test");
  const environment = programEnvironment(home);
  const driverPort = await freePort();
  const driverArgs = [`--port=${driverPort}`];
  let program;
  let programOutput;
  let exited;
  const capabilities = {};

  if (launch === "self") {
    const inspectorPort = await freePort();
    program = spawn(binary, args, {
      env: { ...environment, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` },
      stdio: ["ignore", "pipe", "pipe"],
    });
    programOutput = captureOutput(program);
    exited = exitOf(program);
    await waitUntil(() => portAccepts(inspectorPort), { message: "the program's inspector port" });
    driverArgs.push(`--target=127.0.0.1:${inspectorPort}`);
  } else {
    capabilities["webkitgtk:browserOptions"] = { binary, args };
  }

  const driver = spawn(webDriverBinary, driverArgs, { env: environment, stdio: ["ignore", "pipe", "pipe"] });
  const driverOutput = captureOutput(driver);
  const base = `http://127.0.0.1:${driverPort}`;
  try {
    await waitUntil(async () => (await fetch(`${base}/status`)).ok, { message: "WebKitWebDriver" });
    const response = await fetch(`${base}/session`, {
      method: "POST",
      headers: { "content-type": "application/json; charset=utf-8" },
      body: JSON.stringify({ capabilities: { alwaysMatch: capabilities } }),
    });
    const answer = await response.json();
    if (!response.ok) throw new WebDriverError(`new session: ${answer.value?.error}: ${answer.value?.message}`);
    return new Program({
      driver,
      driverOutput,
      base,
      session: answer.value.sessionId,
      process: program,
      processOutput: programOutput,
      exited,
    });
  } catch (error) {
    driver.kill();
    program?.kill();
    error.message += `\n--- output ---\n${(programOutput?.() ?? "") + driverOutput()}`;
    throw error;
  }
}

/** The top-level X windows named title, with their sizes: [{ id, width, height }]. Needs x11-utils. */
export async function nativeWindows(title) {
  const { stdout } = await run("xwininfo", ["-root", "-tree"]);
  const windows = [];
  for (const line of stdout.split("\n")) {
    const match = /^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)[+-]/.exec(line);
    if (match && match[2] === title) {
      windows.push({ id: match[1], width: Number(match[3]), height: Number(match[4]) });
    }
  }
  return windows;
}

/** The sizes of the icons an X window offers the window manager: [{ width, height }]. Needs x11-utils. */
export async function nativeWindowIcons(id) {
  const { stdout } = await run("xprop", ["-id", id, "_NET_WM_ICON"], { maxBuffer: 64 * 1024 * 1024 });
  return [...stdout.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((match) => ({
    width: Number(match[1]),
    height: Number(match[2]),
  }));
}

// Whether the window shows the web client from the program's own pages.
export const localShown = `return location.href.startsWith("tolvarin://localhost/") &&
  document.getElementById("root")?.childElementCount > 0`;

/**
 * Serves a page on a free local port, as a site elsewhere would, and starts the program on a new HOME with a
 * Downloads folder, waiting for the web client. page: the HTML text each request is answered with;
 * prepareHome(home): runs before the program starts; launch: as for startProgram.
 * Returns { remote, home, downloads, app, close }; close() stops the program and the server.
 */
export async function startWithRemotePage({ page, prepareHome, launch } = {}) {
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end(page(request));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const closeServer = () => new Promise((resolve) => server.close(resolve));
  let app;
  try {
    const remote = `http://127.0.0.1:${server.address().port}/`;
    const home = await makeHome();
    const downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    await prepareHome?.(home);
    app = await startProgram({ home, launch });
    await app.waitFor(localShown, { message: "the web client" });
    const close = async () => {
      await app.stop();
      await closeServer();
    };
    return { remote, home, downloads, app, close };
  } catch (error) {
    await app?.stop();
    await closeServer();
    throw error;
  }
}
