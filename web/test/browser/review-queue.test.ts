import { describe, expect, it } from "vitest";

import { ADMIN, waitForPath } from "./accounts";
import { useBrowserSuite } from "./harness";
import { cellTexts, notices } from "./page-parts";

const suite = useBrowserSuite();

// Eleven items wait, so page 2 holds one; the reviewed item is not in the queue at all. The last id holds
// characters that must stay inside one segment of an address.
function waiting(count: number) {
  return Array.from({ length: count }, (_, index) => ({
    id: index + 1 === count ? "m 11/b" : "m" + (index + 1),
    batchId: "batch-" + (index < 10 ? "a" : "b"),
    propertyId: "prop-harbour",
    status: "needs_review",
    createdAt: "2025-01-05T19:07:00",
    s3Key: "uploads/m" + (index + 1) + ".png",
    originalFilename: "Entry-" + (index + 1) + ".png",
  }));
}

async function openQueue(items: Record<string, unknown>[]) {
  suite.service.seed({ users: [ADMIN], "mail-items": items });
  await suite.storeTokens(suite.service.tokensFor(ADMIN.email));
  await suite.openApp("/review");
  await suite.page.getByRole("heading", { name: "Review Queue", level: 1 }).waitFor();
}

function pending() {
  return suite.page.locator('[data-slot="card"]', { hasText: "Pending" }).locator('[data-slot="card-content"]');
}

function queueSearches() {
  return suite.service
    .requests()
    .filter((request) => request.path === "/review" && request.search !== "?limit=1")
    .map((request) => request.search);
}

describe("review queue", () => {
  it("lays out the queue and pages through it", async () => {
    const { page } = suite;
    await openQueue([...waiting(11), { id: "done", status: "reviewed", batchId: "batch-a", propertyId: "p" }]);

    await page.getByText("1–10 of 11 results").waitFor();
    expect(await page.getByText("Items requiring human verification").isVisible()).toBe(true);
    expect(await page.locator('[data-slot="breadcrumb"] li').allTextContents()).toEqual(["Home", "", "Review Queue"]);
    expect(await pending().textContent()).toBe("11");
    const headers = ["Batch ID", "Property", "", "Status", "Created", ""];
    expect(await page.locator("thead th").allTextContents()).toEqual(headers);
    const first = ["batch-a", "prop-harbour", "", "Needs Review", "Jan 5, 07:07 p.m.", "Review"];
    expect((await cellTexts(suite.page))[0]).toEqual(first);
    // Every row loads its own picture.
    await expect.poll(() => page.locator("tbody img[data-slot=mail-thumbnail]").count()).toBe(10);
    expect(await page.getByText("Page 1 of 2").isVisible()).toBe(true);

    await page.getByRole("button", { name: "Next" }).click();

    await page.getByText("11–11 of 11 results").waitFor();
    expect(await cellTexts(suite.page)).toEqual([
      ["batch-b", "prop-harbour", "", "Needs Review", "Jan 5, 07:07 p.m.", "Review"],
    ]);
    expect(queueSearches()).toEqual(["?page=1&limit=10", "?page=2&limit=10"]);

    await page.getByRole("combobox", { name: "Rows per page" }).click();
    await page.getByRole("option", { name: "20" }).click();
    await page.getByText("1–11 of 11 results").waitFor();
    expect(queueSearches().at(-1)).toBe("?page=1&limit=20");

    await page.getByRole("link", { name: "Review", exact: true }).last().click();
    await waitForPath(suite, "/review/m%2011%2Fb");
    await page.getByText("Entry-11.png").waitFor();
    expect(suite.service.requests().map((request) => request.path)).toContain("/mail-items/m%2011%2Fb");
  });

  it.each([
    { case: "is empty", fail: false },
    { case: "cannot be loaded", fail: true },
  ])("shows 0 pending, no rows and no count in the navigation when the queue $case", async ({ fail }) => {
    const { page, service } = suite;
    // The count and the page each fail twice: once and once more on their retry.
    if (fail) service.answerNext({ path: "/review", status: 500, body: { message: "down" }, count: 4 });
    await openQueue([]);

    await page.getByText("No results found.").waitFor();
    expect(await page.getByText("No results", { exact: true }).isVisible()).toBe(true);
    expect(await pending().textContent()).toBe("0");
    expect(await page.locator("[data-slot=sidebar-menu-badge]").count()).toBe(0);
    expect(await notices(page).count()).toBe(0);
  });
});
