import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import type { Page } from "playwright-core";
import { build } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { useBrowserSuite } from "./harness";

const webDir = path.resolve(import.meta.dirname, "../..");
const outDir = mkdtempSync(path.join(os.tmpdir(), "tolvarin-kit-page-"));

beforeAll(async () => {
  await build({
    configFile: path.join(webDir, "vite.config.ts"),
    root: path.join(webDir, "test/kit-page"),
    logLevel: "error",
    build: { outDir, emptyOutDir: true },
  });
});

afterAll(() => rmSync(outDir, { recursive: true, force: true }));

const suite = useBrowserSuite({ root: outDir, service: false });

async function openKitPage(page: Page): Promise<string[]> {
  const fontFiles: string[] = [];
  page.on("request", (request) => {
    if (request.url().endsWith(".woff2")) fontFiles.push(new URL(request.url()).pathname);
  });
  await page.goto(suite.appUrl + "/");
  await page.locator("[data-slot=data-table]").waitFor();
  await page.evaluate(() => document.fonts.ready);
  return fontFiles;
}

// What the engine computes for a colour written as the given CSS value, for comparison with a
// component's computed colour.
function computedColour(page: Page, value: string): Promise<string> {
  return page.evaluate((colour) => {
    const probe = document.createElement("div");
    probe.style.backgroundColor = colour;
    document.body.append(probe);
    const computed = getComputedStyle(probe).backgroundColor;
    probe.remove();
    return computed;
  }, value);
}

describe("the theme in Chromium", () => {
  it("derives corner radii from --radius", async () => {
    const { page } = suite;
    await openKitPage(page);
    const card = page.getByTestId("form-card");
    const button = page.getByRole("button", { name: "Outline" });
    const radius = (locator: typeof card) => locator.evaluate((element) => getComputedStyle(element).borderTopLeftRadius);

    expect(await radius(card)).toBe("10px");
    expect(await radius(button)).toBe("8px");

    await page.evaluate(() => document.documentElement.style.setProperty("--radius", "1rem"));
    expect(await radius(card)).toBe("16px");
    // Buttons transition every property, so the new corner arrives after a moment.
    await expect.poll(() => radius(button)).toBe("12.8px");
  });

  it("paints the primary button with the --primary token of the light set", async () => {
    const { page } = suite;
    await openKitPage(page);
    const primary = await computedColour(page, "var(--primary)");
    expect(primary).toBe(await computedColour(page, "oklch(48.8% 0.243 264.376)"));

    const background = await page
      .getByTestId("primary-button")
      .evaluate((element) => getComputedStyle(element).backgroundColor);
    expect(background).toBe(primary);
  });

  it("fetches only the Latin face for Latin text and the Cyrillic face once Cyrillic appears", async () => {
    const { page } = suite;
    const fontFiles = await openKitPage(page);
    expect(fontFiles).toHaveLength(1);
    expect(fontFiles[0]).toMatch(/^\/assets\/inter-latin-wght-normal-[\w-]+\.woff2$/);
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toBe('"Inter Variable", sans-serif');

    const cyrillic = page.waitForRequest(/\/assets\/inter-cyrillic-wght-normal-[\w-]+\.woff2$/);
    await page.evaluate(() => {
      const word = document.createElement("p");
      word.textContent = "\u041f\u0440\u0438\u0432\u0435\u0442";
      document.body.append(word);
    });
    await cyrillic;
  });

  it("moves a pressed button down unless it opens a popup", async () => {
    const { page } = suite;
    await openKitPage(page);
    const offsetWhilePressed = async (name: string) => {
      const button = page.getByRole("button", { name, exact: true });
      await button.hover();
      await page.mouse.down();
      // The registered custom property switches at once; the translate itself is transitioned.
      const offset = await button.evaluate((element) =>
        getComputedStyle(element).getPropertyValue("--tw-translate-y").trim(),
      );
      await page.mouse.up();
      await page.keyboard.press("Escape");
      return offset;
    };

    expect(await page.getByTestId("primary-button").getAttribute("aria-haspopup")).toBe("dialog");
    expect(await offsetWhilePressed("Upload")).not.toBe("1px");
    expect(await offsetWhilePressed("Outline")).toBe("1px");
  });

  it("keeps a selected row muted under the pointer", async () => {
    const { page } = suite;
    await openKitPage(page);
    const row = page.getByRole("row", { name: /batch-2\b/ });
    await row.getByRole("checkbox", { name: "Select row" }).click();
    await row.hover();

    const muted = await computedColour(page, "var(--muted)");
    await expect
      .poll(() => row.evaluate((element) => getComputedStyle(element).backgroundColor))
      .toBe(muted);
    await expect(page.getByText("1 selected").isVisible()).resolves.toBe(true);
  });

  it("opens a menu from a small icon button at least 8rem wide", async () => {
    const { page } = suite;
    await openKitPage(page);
    await page.getByRole("button", { name: "More actions" }).click();
    const menu = page.locator("[data-slot=dropdown-menu-content]");
    await menu.waitFor();
    expect(await menu.evaluate((element) => (element as HTMLElement).offsetWidth)).toBe(128);
  });

  it("collapses the sidebar to a strip of 2rem icons without labels or badges", async () => {
    const { page } = suite;
    await openKitPage(page);
    await page.keyboard.press("Control+b");

    const entry = page.locator("[data-slot=sidebar-menu-button]", { hasText: "Batches" });
    await expect.poll(() => entry.evaluate((element) => element.getBoundingClientRect().width)).toBe(32);
    expect(await entry.evaluate((element) => element.getBoundingClientRect().height)).toBe(32);
    await expect
      .poll(() => page.locator("[data-slot=sidebar-group-label]").evaluate((element) => getComputedStyle(element).opacity))
      .toBe("0");
    expect(await page.locator("[data-slot=sidebar-menu-badge]").first().isVisible()).toBe(false);
  });

  it("turns the sidebar into an 18rem sheet on a narrow window", async () => {
    const { page } = suite;
    await page.setViewportSize({ width: 500, height: 800 });
    await openKitPage(page);
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    const sheet = page.locator("[data-slot=sidebar][data-mobile=true]");
    await sheet.waitFor();
    expect(await sheet.evaluate((element) => (element as HTMLElement).offsetWidth)).toBe(288);
  });

  it.each([
    { width: 1280, fontSize: "12px" },
    { width: 700, fontSize: "14px" },
  ])("sets input text at $fontSize on a window $width px wide", async ({ width, fontSize }) => {
    const { page } = suite;
    await page.setViewportSize({ width, height: 800 });
    await openKitPage(page);
    expect(await page.locator("#batch-name").evaluate((element) => getComputedStyle(element).fontSize)).toBe(fontSize);
  });

  it("renders the kit page (screenshot in test-results)", async () => {
    const { page } = suite;
    await openKitPage(page);
    const resultsDir = path.join(webDir, "test-results");
    mkdirSync(resultsDir, { recursive: true });
    await page.screenshot({ path: path.join(resultsDir, "kit-page.png"), fullPage: true });
    await expect(page.getByRole("heading").count()).resolves.toBe(0);
    await expect(page.locator("[data-slot=sidebar]").getAttribute("data-state")).resolves.toBe("expanded");
  });
});
