// Answers that are odd but real (null where a list, a number or a date may be absent, a score sent as text), and
// a screen that fails anyway: each screen stays usable, and so does the frame around it.
import { describe, expect, it } from "vitest";

import { ADMIN, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems, PROPERTIES } from "./mail-items-data";
import { choose, column, tableRow } from "./page-parts";

const suite = useBrowserSuite();

const undated = batch("b1", { reviewItems: 0, createdAt: null });

type Seed = Record<string, Record<string, unknown>[]>;

async function open(path: string, seed: Seed) {
  suite.service.seed({ users: [ADMIN], properties: PROPERTIES, ...seed });
  await signedInAs(suite, ADMIN);
  await suite.openApp(path);
}

async function expectWindowIntact() {
  expect(await suite.page.getByRole("heading", { name: "Unexpected Application Error!" }).count()).toBe(0);
  await suite.page.getByRole("link", { name: "Dashboard" }).waitFor();
}

describe("a date sent as null", () => {
  it.each<{ list: string; path: string; header: string; seed: Seed }>([
    {
      list: "mail items",
      path: "/mail-items",
      header: "Created",
      seed: { "mail-items": mailItems(1, () => ({ createdAt: null })) },
    },
    {
      list: "review queue",
      path: "/review",
      header: "Created",
      seed: { "mail-items": mailItems(1, () => ({ status: "needs_review", createdAt: null })) },
    },
    { list: "batches", path: "/batches", header: "Created", seed: { batches: [undated] } },
    {
      list: "codes",
      path: "/codes",
      header: "Created",
      seed: { codes: [{ id: "c1", code: "ABC-001", propertyId: "p-harbour", timesUsed: 0, createdAt: null }] },
    },
    {
      list: "exports",
      path: "/exports",
      header: "Created At",
      seed: { exports: [{ propertyId: "p-harbour", itemCount: 3, exportType: "manual", createdAt: null }] },
    },
    { list: "dashboard's recent batches", path: "/dashboard", header: "Created", seed: { batches: [undated] } },
  ])("reads as missing on the $list", async ({ path, header, seed }) => {
    await open(path, seed);

    await expect.poll(() => column(suite.page, header), { timeout: 15_000 }).toEqual(["—"]);
  });
});

describe("a screen fed null where a list may be absent", () => {
  it("shows a user whose property list is null as global", async () => {
    await open("/users", { users: [ADMIN, { ...ADMIN, id: "u-null", email: "null@tolvarin.test", propertyIds: null }] });

    const row = tableRow(suite.page, "null@tolvarin.test");
    await row.waitFor();
    expect(await row.getByText("Global").count()).toBe(1);
    await expectWindowIntact();
  });

  it("shows a schema whose field list is null as an empty card", async () => {
    const schema = { id: "s1", propertyId: "p-harbour", name: "Entry Form", fields: null };
    await open("/schemas", { schemas: [schema] });
    await choose(suite.page, "Property", "Harbour Lights");

    await suite.page.getByText("No fields yet. Add one above.").waitFor();
    await expectWindowIntact();
  });
});

describe("a confidence score sent as text", () => {
  it("shows on the mail item screen as the review screen shows it", async () => {
    const items = mailItems(1, () => ({
      status: "processed",
      extractedData: { fullName: "Entrant 1", minConfidence: "97.2", confidenceScores: { fullName: "97.2" } },
    }));
    await open("/mail-items/m1", { "mail-items": items });

    const name = suite.page.locator("[data-slot=confidence-bar]").first();
    await name.waitFor();
    expect(await name.innerText()).toBe("97%");
    expect(await suite.page.getByText("NaN%").count()).toBe(0);
  });
});

describe("a screen that fails while it renders", () => {
  it("shows its own message in the main area while the sidebar still leads to the other screens", async () => {
    const { page } = suite;
    // The screen's code cannot be loaded: the same failure, met while the screen renders.
    await page.route("**/assets/exports-page-*.js", (route) => route.abort());
    await open("/dashboard", { batches: [] });
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();

    await page.getByRole("link", { name: "Exports" }).click();

    await page.getByText("This screen could not be shown.").waitFor();
    await page.getByRole("button", { name: "Try again" }).waitFor();
    await expectWindowIntact();
    await page.getByRole("link", { name: "Batches" }).click();
    await page.getByRole("heading", { name: "Batches", level: 1 }).waitFor();
    expect(await page.getByText("This screen could not be shown.").count()).toBe(0);
  });
});
