// Ways into the parts of a screen that most browser tests read: notifications, table rows, cells and columns,
// dialogs, selects, summary cards, the requests that changed something, requests or their answers held back on
// their way, presses at every frame, and a stand-in for the desktop shell's bridge.
import type { ElementHandle, Locator, Page, Route } from "playwright-core";

import type { ServiceDouble } from "../service/server.mjs";

// Every notification on screen.
export function notices(page: Page): Locator {
  return page.locator("[data-sonner-toast]");
}

// The notification that shows `text` (a part of its text is enough).
export function notice(page: Page, text: string): Locator {
  return notices(page).filter({ hasText: text });
}

// The table's body row that shows `text`. Found by element, not role: an open dialog hides the table from the
// accessibility tree.
export function tableRow(page: Page, text: string): Locator {
  return page.locator("tbody tr", { hasText: text });
}

// The text of every cell of the table's body, row by row.
export function cellTexts(page: Page): Promise<(string | null)[][]> {
  return page
    .locator("tbody tr")
    .evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll("td"), (cell) => cell.textContent)));
}

// The column headed exactly `header` in the first table that has one, row by row: each cell's text or, given
// `attribute`, that attribute of the cell's first element (null where the element lacks it, undefined where the
// cell has no element). No such table reads as no rows. Read in one go, so a table that renders again in between
// cannot mix two states.
export function column(page: Page, header: string, attribute?: string): Promise<(string | null | undefined)[]> {
  return page.evaluate(
    ({ header, attribute }) => {
      const headers = (table: HTMLTableElement) =>
        Array.from(table.querySelectorAll("thead th"), (cell) => cell.textContent?.trim());
      const table = Array.from(document.querySelectorAll("table")).find((candidate) =>
        headers(candidate).includes(header),
      );
      if (!table) return [];
      const index = headers(table).indexOf(header);
      return Array.from(table.querySelectorAll("tbody tr"), (row) => {
        const cell = row.querySelectorAll("td")[index];
        return attribute === undefined ? cell?.textContent : cell?.firstElementChild?.getAttribute(attribute);
      });
    },
    { header, attribute },
  );
}

// Waits until the table's body shows its rows rather than the placeholders of a load.
export function tableLoaded(page: Page): Promise<void> {
  return page.locator("tbody [data-slot=skeleton]").first().waitFor({ state: "detached" });
}

// Every request that changed something (all but reads), as method, path and body, in the order sent.
export function changes(service: ServiceDouble) {
  return service
    .requests()
    .filter((request) => request.method !== "GET")
    .map((request) => ({ method: request.method, path: request.path, body: request.body }));
}

// The dialog on screen.
export function shownDialog(page: Page): Locator {
  return page.getByRole("dialog");
}

// The question on screen that asks to confirm a step (an alert dialog).
export function shownQuestion(page: Page): Locator {
  return page.getByRole("alertdialog");
}

// Opens the select named `select` (within `scope`, the whole page by default) and picks the option of exactly
// that name.
export async function choose(page: Page, select: string, option: string, scope: Page | Locator = page) {
  await scope.getByRole("combobox", { name: select }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

// The figures of the summary cards, by card title.
export async function cardFigures(page: Page): Promise<Record<string, string | undefined>> {
  const cards = page.locator('[data-slot="card"]');
  await cards.first().waitFor();
  const names = await cards.locator('[data-slot="card-title"]').allTextContents();
  const values = await cards.locator('[data-slot="card-content"]').allTextContents();
  return Object.fromEntries(names.map((name, index) => [name, values[index]]));
}

export interface HeldRequests {
  // Settles when the first held request has reached the browser's network layer.
  reached: Promise<void>;
  // Lets every held request, and every later one, go on to the service.
  release(): void;
}

// Runs `hold` for every request to addresses matching `pattern` (of `method` only, when given; another method goes
// on to any other route that matches it). `hold` tells when the request has come as far as it goes and waits for
// `released` before it lets the request finish.
async function holdRoute(
  page: Page,
  pattern: string | RegExp,
  method: string | undefined,
  hold: (route: Route, reached: () => void, released: Promise<void>) => Promise<void>,
): Promise<HeldRequests> {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  let arrived = () => {};
  const reached = new Promise<void>((resolve) => (arrived = resolve));
  await page.route(pattern, async (route) => {
    if (method !== undefined && route.request().method() !== method) return route.fallback();
    await hold(route, arrived, released);
  });
  return { reached, release };
}

// Holds back every request to addresses matching `pattern` (of `method` only, when given) until `release` is
// called. Call before the page sends the request.
export function holdRequests(page: Page, pattern: string | RegExp, method?: string): Promise<HeldRequests> {
  return holdRoute(page, pattern, method, async (route, reached, released) => {
    reached();
    await released;
    await route.continue();
  });
}

// Lets every request to addresses matching `pattern` (of `method` only, when given) reach the service at once and
// holds back its answer until `release` is called: the service reads what it holds now, the page learns it later.
// `reached` settles when the service has answered the first one. Call before the page sends the request.
export function holdAnswers(page: Page, pattern: string | RegExp, method?: string): Promise<HeldRequests> {
  return holdRoute(page, pattern, method, async (route, reached, released) => {
    const response = await route.fetch();
    reached();
    await released;
    await route.fulfill({ response });
  });
}

// Answers every request to addresses matching `pattern` (of `method` only, when given) with status 500 from now on,
// without reaching the service. `failed` counts the requests answered so.
export async function failRequests(page: Page, pattern: string | RegExp, method?: string) {
  const failures = { failed: 0 };
  await page.route(pattern, async (route) => {
    if (method !== undefined && route.request().method() !== method) return route.fallback();
    failures.failed += 1;
    await route.fulfill({ status: 500, json: { message: "Internal server error", statusCode: 500 } });
  });
  return failures;
}

export const SHELL_DOWNLOADS = "/home/ada/Downloads";

export interface ShellCall {
  key: string;
  args: unknown;
  headers?: Record<string, string>;
}

// Plain Chromium has no shell: this stands in for its bridge, records every call (bytes as a list of numbers),
// refuses the commands named in `refusals` with their texts and lets every other command succeed. Call before
// the page opens the client.
export async function installShell(page: Page, refusals: Record<string, string> = {}) {
  await page.addInitScript(
    ({ downloads, refusals }) => {
      const calls: unknown[] = [];
      Object.assign(window, { shellCalls: calls });
      window.__TOLVARIN_BRIDGE__ = {
        invoke(key, args, options) {
          calls.push({ key, args: args instanceof Uint8Array ? Array.from(args) : args, ...options });
          if (key in refusals) return Promise.reject(refusals[key]);
          if (key === "plugin:path|resolve_directory") return Promise.resolve(downloads);
          if (key === "plugin:path|join") return Promise.resolve((args as { paths: string[] }).paths.join("/"));
          return Promise.resolve(null);
        },
      };
    },
    { downloads: SHELL_DOWNLOADS, refusals },
  );
}

export function shellCalls(page: Page): Promise<ShellCall[]> {
  return page.evaluate(() => (window as unknown as { shellCalls: ShellCall[] }).shellCalls);
}

// Records, in the page, every request that changes something (all but reads) as method and path below the API's
// base address at the moment the page sends it, and counts the answers to them. Call before the page opens the
// client.
export async function recordSentChanges(page: Page) {
  await page.addInitScript(() => {
    const log = { sent: [] as string[], answered: 0 };
    Object.assign(window, { sentChanges: log });
    const send = window.fetch.bind(window);
    window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
      const method = (init?.method ?? "GET").toUpperCase();
      const answer = send(input, init);
      if (method === "GET") return answer;
      const url = new URL(input instanceof Request ? input.url : String(input), window.location.href);
      log.sent.push(method + " " + url.pathname.replace(/^\/api\/v1/, ""));
      const count = () => {
        log.answered += 1;
      };
      answer.then(count, count);
      return answer;
    };
  });
}

// Watches the button `target` while the change of an earlier press runs, and presses it at the first frame after
// that change's answer in which it can take a press (on the page and not disabled). The watch is set before this
// settles; what it gives tells the changes that its press sent once the tasks the press started have run, or null
// when the button left the page before it could take a press. A handle, not a locator: the button may change its
// name meanwhile. Needs `recordSentChanges`.
export async function pressAtFirstChance(
  target: ElementHandle<Node>,
  page: Page,
): Promise<() => Promise<string[] | null>> {
  await target.evaluate((element) => {
    if (!(element instanceof HTMLElement)) throw new Error("not a button");
    const log = (window as unknown as { sentChanges: { sent: string[]; answered: number } }).sentChanges;
    const unanswered = log.answered;
    const pressed = new Promise<string[] | null>((resolve) => {
      const look = () => {
        if (!element.isConnected) {
          resolve(null);
        } else if (log.answered === unanswered || element.matches(":disabled")) {
          requestAnimationFrame(look);
        } else {
          const before = log.sent.length;
          element.click();
          // A press reaches the service through promises only, so its request is sent before the next task.
          setTimeout(() => resolve(log.sent.slice(before)));
        }
      };
      look();
    });
    Object.assign(window, { secondPress: pressed });
  });
  return () =>
    page.evaluate(() => (window as unknown as { secondPress: Promise<string[] | null> }).secondPress);
}

// Presses the button named `name` (in the table row or dialog row that shows `row`, when given) at every frame in
// which it is on the page and takes a press, until `stop`; `presses` tells how many it has made so far.
export async function pressWhileShown(page: Page, name: string, row?: string) {
  await page.evaluate(
    ({ name, row }) => {
      const presser = { stopped: false, presses: 0 };
      Object.assign(window, { presser });
      const named = (button: HTMLButtonElement) =>
        (button.getAttribute("aria-label") ?? button.textContent?.trim()) === name &&
        (row === undefined || (button.closest("tr, li")?.textContent?.includes(row) ?? false));
      const look = () => {
        if (presser.stopped) return;
        const button = Array.from(document.querySelectorAll("button")).find(named);
        if (button && !button.disabled) {
          button.click();
          presser.presses += 1;
        }
        requestAnimationFrame(look);
      };
      look();
    },
    { name, row },
  );
  const presser = (stop: boolean) =>
    page.evaluate((stop) => {
      const presser = (window as unknown as { presser: { stopped: boolean; presses: number } }).presser;
      presser.stopped ||= stop;
      return presser.presses;
    }, stop);
  return { presses: () => presser(false), stop: () => presser(true) };
}
