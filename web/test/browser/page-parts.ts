// Ways into the parts of a screen that most browser tests read: notifications, table rows, dialogs, selects,
// summary cards, and a stand-in for the desktop shell's bridge.
import type { Locator, Page } from "playwright-core";

// The notification that shows `text` (a part of its text is enough).
export function notice(page: Page, text: string): Locator {
  return page.locator("[data-sonner-toast]", { hasText: text });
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

// The dialog on screen.
export function shownDialog(page: Page): Locator {
  return page.getByRole("dialog");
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
