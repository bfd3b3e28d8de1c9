import { beforeEach, describe, expect, it } from "vitest";

import { ACCOUNTS, CLIENT, LEAD, OPERATOR, signedInAs, waitForPath, type Account } from "./accounts";
import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

beforeEach(() => {
  suite.service.seed({ users: ACCOUNTS });
});

// What the guard let through: a screen, or the router's display where the path has none yet.
async function waitForLetThrough() {
  await suite.page
    .locator("[data-slot=page-header], main h1, h2:text('Unexpected Application Error!')")
    .first()
    .waitFor();
}

describe("frame guard", () => {
  it.each<{ who: string; account: Account; stored?: string; path: string; lands: string }>([
    { who: "an operator", account: OPERATOR, stored: "p-harbour", path: "/users/u-7", lands: "/dashboard" },
    { who: "an operator", account: OPERATOR, stored: "p-harbour", path: "/exports", lands: "/dashboard" },
    { who: "an operator", account: OPERATOR, stored: "p-harbour", path: "/rule-engine/configure", lands: "/dashboard" },
    { who: "an operator without a property", account: OPERATOR, path: "/users/u-7", lands: "/select-property" },
    { who: "an operator without a property", account: OPERATOR, path: "/batches", lands: "/select-property" },
  ])("sends $who on $path to $lands in place of the entry", async ({ account, stored, path, lands }) => {
    await signedInAs(suite, account, stored);
    await suite.openApp("/login");
    const entries = await suite.page.evaluate(() => history.length);

    await suite.page.evaluate((target) => (window.location.hash = target), path);

    await waitForPath(suite, lands);
    expect(await suite.page.evaluate(() => history.length)).toBe(entries + 1);
  });

  it.each<{ who: string; account: Account; stored?: string; path: string }>([
    { who: "an operator", account: OPERATOR, stored: "p-harbour", path: "/schemas" },
    { who: "an operator", account: OPERATOR, stored: "p-harbour", path: "/users-archive" },
    { who: "an administrator who is an operator too", account: LEAD, path: "/users/u-7" },
    { who: "a client-only user", account: CLIENT, path: "/users" },
  ])("lets $who stay on $path", async ({ account, stored, path }) => {
    await signedInAs(suite, account, stored);

    await suite.openApp(path);

    await waitForLetThrough();
    expect(new URL(suite.page.url()).hash).toBe("#" + path);
  });

  it("shows a client-only user the four main entries and no Admin group", async () => {
    await signedInAs(suite, CLIENT);
    await suite.openApp("/exports");

    const navigation = suite.page.locator("[data-slot=sidebar-content]");
    await navigation.getByRole("link", { name: "Dashboard" }).waitFor();
    expect(await navigation.getByRole("link").allTextContents()).toEqual([
      "Dashboard",
      "Batches",
      "Mail Items",
      "Review Queue",
    ]);
    expect(await navigation.getByText("Admin").count()).toBe(0);
  });
});
