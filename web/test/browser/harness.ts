// Shared helpers of the browser tests: Debian's Chromium driven by playwright-core, the built client served over
// HTTP on localhost, and the service test double on the port the test build talks to.
import { readFile, stat } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import path from "node:path";

import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";

import { startService, type ServiceDouble, type TokenPair } from "../service/server.mjs";

export const CHROMIUM_PATH = "/usr/bin/chromium";

// The test build of the client is made with TOLVARIN_API_BASE_URL=http://127.0.0.1:47831/api/v1; a build made
// for another port (to run two test runs side by side) names it in TOLVARIN_SERVICE_PORT.
export const SERVICE_PORT = Number(process.env.TOLVARIN_SERVICE_PORT ?? 47831);

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-gpu",
  "--disable-quic",
];

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".jpg": "image/jpeg",
  ".png": "image/png",
  ".woff2": "font/woff2",
};

// The folder of the built client: TOLVARIN_WEB_DIST, set by `make test-browser`.
export function webDistDir(): string {
  const dir = process.env.TOLVARIN_WEB_DIST;
  if (!dir) {
    throw new Error(
      "TOLVARIN_WEB_DIST is not set; build the client in web/ with " +
        "`TOLVARIN_API_BASE_URL=http://127.0.0.1:47831/api/v1 TOLVARIN_WEB_OUT_DIR=<folder> npx vite build` " +
        "and point TOLVARIN_WEB_DIST at that folder",
    );
  }
  return path.resolve(dir);
}

export interface StaticServer {
  // "http://127.0.0.1:<port>", without a trailing slash.
  url: string;
  // Every path the browser asked for, in order.
  requested: string[];
  close(): Promise<void>;
}

// Serves a folder over HTTP on localhost; "/" answers index.html. A path outside the folder or naming no file
// is answered 404.
export async function serveStatic(root: string): Promise<StaticServer> {
  const requested: string[] = [];
  const server: Server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url ?? "/", "http://localhost").pathname);
    requested.push(pathname);
    const file = path.join(root, pathname === "/" ? "index.html" : pathname);
    try {
      if (!file.startsWith(root + path.sep) || !(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": CONTENT_TYPES[path.extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(body);
    } catch {
      // With a body, Chromium shows the answer as a page instead of failing the navigation.
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not Found");
    }
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  return {
    url: "http://127.0.0.1:" + port,
    requested,
    async close() {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

// Debian's Chromium, headless. Playwright starts it with a fresh temporary --user-data-dir and removes that
// folder when the browser closes; each test then works in a context of its own (storage, cookies, cache).
export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
}

export interface BrowserSuite {
  // A fresh context and page per test: empty local storage, no cookies.
  readonly page: Page;
  readonly context: BrowserContext;
  // The served client, "http://127.0.0.1:<port>".
  readonly appUrl: string;
  // Reset before every test: no data, no tokens, an empty request log.
  readonly service: ServiceDouble;
  // Opens the client at a hash path ("/batches") and waits until its entry has rendered.
  openApp(hashPath: string): Promise<void>;
  // Stores a token pair in the served origin's local storage, as a signed-in profile has it. Call before
  // openApp.
  storeTokens(pair: TokenPair): Promise<void>;
}

export interface BrowserSuiteOptions {
  // The folder to serve; the built client by default.
  root?: string;
  // Whether to run the service double; on by default.
  service?: boolean;
}

// Registers the hooks of one test file: one Chromium, one static server and one service double for the file, a
// new context and page for each test. Call at the top of the file and read the fields inside the tests.
export function useBrowserSuite(options: BrowserSuiteOptions = {}): BrowserSuite {
  let browser: Browser | undefined;
  let staticServer: StaticServer | undefined;
  let service: ServiceDouble | undefined;
  let context: BrowserContext | undefined;
  let page: Page | undefined;

  beforeAll(async () => {
    staticServer = await serveStatic(options.root ?? webDistDir());
    if (options.service ?? true) service = await startService({ port: SERVICE_PORT });
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await service?.close();
    await staticServer?.close();
  });

  beforeEach(async () => {
    service?.reset();
    context = await required(browser, "Chromium").newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
  });

  afterEach(async () => {
    await context?.close();
    context = undefined;
    page = undefined;
  });

  const appUrl = () => required(staticServer, "static server").url;

  return {
    get page() {
      return required(page, "page");
    },
    get context() {
      return required(context, "browser context");
    },
    get appUrl() {
      return appUrl();
    },
    get service() {
      return required(service, "service double");
    },
    async openApp(hashPath: string) {
      const target = required(page, "page");
      await target.goto(appUrl() + "/#" + hashPath);
      await target.waitForFunction(() => document.getElementById("root")?.hasChildNodes() ?? false);
    },
    async storeTokens(pair: TokenPair) {
      // Any page of the origin reaches its local storage; one that names no file loads nothing of the client.
      const target = required(page, "page");
      await target.goto(appUrl() + "/no-such-file");
      await target.evaluate((tokens) => {
        localStorage.setItem("tolvar_access_token", tokens.accessToken);
        localStorage.setItem("tolvar_refresh_token", tokens.refreshToken);
      }, pair);
    },
  };
}

function required<T>(value: T | undefined, name: string): T {
  if (value === undefined) throw new Error("the browser suite's " + name + " is not running");
  return value;
}
