import { describe, expect, it } from "vitest";

import { ADMIN } from "./accounts";
import { useBrowserSuite } from "./harness";
import { holdRequests } from "./page-parts";

const suite = useBrowserSuite();

const mainArea = '[data-slot="sidebar-inset"]';

describe("while a screen's code loads", () => {
  it("shows the loading fallback in the frame's main area when the frame first shows", async () => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN], batches: [] });
    await suite.storeTokens(service.tokensFor(ADMIN.email));
    const { release } = await holdRequests(page, "**/assets/exports-page-*.js");
    await suite.openApp("/exports");

    await page.locator(mainArea).getByRole("status", { name: "Loading" }).waitFor();
    await page.getByRole("link", { name: "Dashboard" }).waitFor();

    release();
    await page.getByRole("heading", { name: "Exports", level: 1 }).waitFor();
    expect(await page.getByRole("status", { name: "Loading" }).count()).toBe(0);
  });

  it("keeps the shown screen until the next screen's code is there", async () => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN], batches: [] });
    await suite.storeTokens(service.tokensFor(ADMIN.email));
    await suite.openApp("/dashboard");
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();

    const { release } = await holdRequests(page, "**/assets/exports-page-*.js");
    const requested = page.waitForRequest("**/assets/exports-page-*.js");
    await page.getByRole("link", { name: "Exports" }).click();
    // The request for the code has gone out; the dashboard stays meanwhile.
    await requested;
    expect(await page.getByRole("heading", { name: "Dashboard", level: 1 }).isVisible()).toBe(true);
    expect(await page.getByRole("status", { name: "Loading" }).count()).toBe(0);

    release();
    await page.getByRole("heading", { name: "Exports", level: 1 }).waitFor();
  });
});
