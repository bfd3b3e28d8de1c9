import { describe, expect, it } from "vitest";

import { OPERATOR } from "./accounts";
import { useBrowserSuite } from "./harness";
import {
  listRequests,
  mailItems,
  openMailItems,
  shownNames,
} from "./mail-items-data";
import { choose, column, holdRequests, installShell, notice, shownQuestion, tableLoaded, tableRow } from "./page-parts";

const suite = useBrowserSuite();

// Waits until the list has asked `count` times in all and shows the answer, and answers every query string asked.
async function listAsked(count: number) {
  await expect.poll(() => listRequests(suite).length).toBe(count);
  await tableLoaded(suite.page);
  return listRequests(suite).map((request) => request.search);
}

async function openRowMenu(name: string) {
  await tableRow(suite.page, name).getByRole("button", { name: "Row actions" }).click();
  const menu = suite.page.getByRole("menu");
  // The entries are read at once by some callers: wait until the menu has rendered them.
  await menu.getByRole("menuitem").last().waitFor();
  return menu;
}

async function selectRows(...names: string[]) {
  for (const name of names) await tableRow(suite.page, name).getByRole("checkbox", { name: "Select row" }).click();
}

describe("the mail item list's requests", () => {
  it("asks for 20 rows first and for page 1 again, once, on every filter or size change", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(45));
    expect(await listAsked(1)).toEqual(["?page=1&limit=20"]);
    expect(await shownNames(suite)).toHaveLength(20);

    await page.getByRole("button", { name: "Next" }).click();
    await listAsked(2);
    await choose(suite.page, "Status", "Needs Review");
    await listAsked(3);
    await choose(suite.page, "Property", "Maple Rewards");
    await listAsked(4);
    await choose(suite.page, "Rows per page", "50");
    await listAsked(5);
    await choose(suite.page, "Status", "All statuses");

    expect(await listAsked(6)).toEqual([
      "?page=1&limit=20",
      "?page=2&limit=20",
      "?page=1&limit=20&status=needs_review",
      "?page=1&limit=20&status=needs_review&propertyId=p-maple",
      "?page=1&limit=50&status=needs_review&propertyId=p-maple",
      "?page=1&limit=50&propertyId=p-maple",
    ]);
    expect(await shownNames(suite)).toHaveLength(22);
    expect(await page.getByText("1–22 of 22 results").isVisible()).toBe(true);
  });

  it("offers an operator no property filter and never sends a property", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(5), OPERATOR);
    await listAsked(1);
    expect(await page.getByRole("combobox", { name: "Property" }).count()).toBe(0);

    await choose(suite.page, "Status", "Processed");

    expect(await listAsked(2)).toEqual(["?page=1&limit=20", "?page=1&limit=20&status=processed"]);
  });

  it("searches the rows of page 1 only, after going back to it, without asking the service", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(45));
    await listAsked(1);
    await page.getByRole("button", { name: "Next" }).click();
    await listAsked(2);
    await page.getByRole("button", { name: "Next" }).click();
    await listAsked(3);

    // Only the e-mail, which no column shows, holds "entrant1@" or "entrant1" without a space.
    await page.getByPlaceholder("Search by name, code, file…").fill("ENTRANT1");

    await expect.poll(() => shownNames(suite)).toEqual([
      "Entrant 1",
      ...Array.from({ length: 10 }, (_, index) => "Entrant " + (10 + index)),
    ]);
    expect(await page.getByText("Page 1 of 3").isVisible()).toBe(true);
    expect(await page.getByText("1–20 of 45 results").isVisible()).toBe(true);
    // Page 1 was asked a moment ago, so it comes from the cache; the text never reaches the service.
    expect(listRequests(suite).map((request) => request.search)).toEqual([
      "?page=1&limit=20",
      "?page=2&limit=20",
      "?page=3&limit=20",
    ]);

    await page.getByPlaceholder("Search by name, code, file…").fill("nobody");
    await page.getByText("No results found.").waitFor();
  });

  it("shows the confidence bands and the missing values of a row", async () => {
    await openMailItems(
      suite,
      mailItems(4, (index) => ({
        extractedData: [
          { fullName: "Banded", minConfidence: 95.5 },
          { fullName: "Edge", entryCode: "", city: null, minConfidence: "79.5" },
          { fullName: "Low", minConfidence: 79.4 },
          { fullName: "None", minConfidence: 0 },
        ][index],
      })),
    );
    await listAsked(1);

    const [codes, cities, confidences, tones] = await Promise.all([
      column(suite.page, "Entry Code"),
      column(suite.page, "City"),
      column(suite.page, "Confidence"),
      column(suite.page, "Confidence", "data-tone"),
    ]);
    expect(codes.map((code, row) => [code, cities[row], confidences[row], tones[row]])).toEqual([
      ["—", "—", "96%", "green"],
      ["", "—", "80%", "yellow"],
      ["—", "—", "79%", "red"],
      ["—", "—", "—", null],
    ]);
  });
});

describe("the row menu", () => {
  it.each([
    {
      name: "Entrant 1",
      entries: ["View", "Review", "Export as Excel", "Export as PDF", "Delete"],
      entry: "Review",
      target: "#/review/m1",
    },
    {
      name: "Entrant 2",
      entries: ["View", "Export as Excel", "Export as PDF", "Delete"],
      entry: "View",
      target: "#/mail-items/m2",
    },
  ])("of $name leads from $entry to its target", async ({ name, entries, entry, target }) => {
    await openMailItems(suite, mailItems(3));
    await listAsked(1);

    const menu = await openRowMenu(name);

    expect(await menu.getByRole("menuitem").allTextContents()).toEqual(entries);
    await menu.getByRole("menuitem", { name: entry }).click();
    await suite.page.waitForFunction((hash) => location.hash === hash, target);
  });

  it("opens the mail item screen from View", async () => {
    await openMailItems(suite, mailItems(2));
    await listAsked(1);

    await (await openRowMenu("Entrant 2")).getByRole("menuitem", { name: "View" }).click();

    await suite.page.getByRole("heading", { name: "Mail Item" }).waitFor();
    await suite.page.getByText("entry-2.png", { exact: true }).first().waitFor();
  });
});

describe("exports from the list", () => {
  function exportBodies() {
    return suite.service
      .requests()
      .filter((request) => request.path === "/exports/download")
      .map((request) => JSON.stringify(request.body));
  }

  it("sends one row's id from its menu, and the selected rows' ids in table order from the bulk bar", async () => {
    const { page } = suite;
    await installShell(suite.page);
    await openMailItems(suite, mailItems(4));
    await listAsked(1);

    await (await openRowMenu("Entrant 2")).getByRole("menuitem", { name: "Export as Excel" }).click();
    await notice(suite.page, "Saved to Downloads: mail-items.xlsx").waitFor();
    await selectRows("Entrant 4", "Entrant 1", "Entrant 3");
    await page.getByRole("button", { name: "Export PDF" }).click();
    await notice(suite.page, "Saved to Downloads: mail-items.pdf").waitFor();
    await page.getByRole("button", { name: "Export Excel" }).click();

    await expect.poll(exportBodies).toEqual([
      '{"mailItemIds":["m2"],"format":"excel"}',
      '{"mailItemIds":["m1","m3","m4"],"format":"pdf"}',
      '{"mailItemIds":["m1","m3","m4"],"format":"excel"}',
    ]);
    expect(await page.getByText("3 selected").isVisible()).toBe(true);
  });

  it("shows the service's failure twice: in the flow's notice and in the screen's own", async () => {
    await installShell(suite.page);
    await openMailItems(suite, mailItems(2));
    await listAsked(1);
    suite.service.answerNext({ path: "/exports/download", status: 503, statusText: "Export queue is full" });

    await (await openRowMenu("Entrant 1")).getByRole("menuitem", { name: "Export as PDF" }).click();

    await expect.poll(() => notice(suite.page, "Export queue is full").count()).toBe(2);
  });

  it("starts another row's export while one runs, and tells each failure twice, neither lost nor doubled", async () => {
    await installShell(suite.page);
    await openMailItems(suite, mailItems(2));
    await listAsked(1);
    suite.service.answerNext({ path: "/exports/download", status: 503, statusText: "Export queue is full", count: 2 });
    const held = await holdRequests(suite.page, "**/api/v1/exports/download");

    await (await openRowMenu("Entrant 1")).getByRole("menuitem", { name: "Export as PDF" }).click();
    await held.reached;
    await (await openRowMenu("Entrant 2")).getByRole("menuitem", { name: "Export as PDF" }).click();
    await expect.poll(() => notice(suite.page, "Generating export…").count()).toBe(2);
    held.release();

    await expect.poll(() => notice(suite.page, "Export queue is full").count()).toBe(4);
    expect(exportBodies()).toEqual(['{"mailItemIds":["m1"],"format":"pdf"}', '{"mailItemIds":["m2"],"format":"pdf"}']);
  });
});

describe("deleting from the list", () => {
  function deletions() {
    return suite.service
      .requests()
      .filter((request) => request.method === "DELETE")
      .map((request) => [request.path, request.body]);
  }

  it("deletes one row after its confirmation and reloads the page", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(3));
    await listAsked(1);

    await (await openRowMenu("Entrant 2")).getByRole("menuitem", { name: "Delete" }).click();
    const dialog = page.getByRole("alertdialog", { name: "Delete mail item?" });
    await dialog.getByText("This will permanently delete the mail item and cannot be undone.").waitFor();
    await dialog.getByRole("button", { name: "Delete" }).click();

    await notice(suite.page, "Mail item deleted").waitFor();
    await dialog.waitFor({ state: "hidden" });
    await expect.poll(() => shownNames(suite)).toEqual(["Entrant 1", "Entrant 3"]);
    expect(deletions()).toEqual([["/mail-items/m2", null]]);
  });

  it("sends nothing when the question is cancelled", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(2));
    await listAsked(1);

    await (await openRowMenu("Entrant 1")).getByRole("menuitem", { name: "Delete" }).click();
    await shownQuestion(page).getByRole("button", { name: "Cancel" }).click();

    await shownQuestion(page).waitFor({ state: "hidden" });
    expect(deletions()).toEqual([]);
  });

  it("shows the service's text when a deletion fails, closes the question and keeps the row", async () => {
    const { page, service } = suite;
    await openMailItems(suite, mailItems(2));
    await listAsked(1);
    service.answerNext({
      method: "DELETE",
      status: 409,
      body: { message: "Item is locked by a review", statusCode: 409 },
    });

    await (await openRowMenu("Entrant 1")).getByRole("menuitem", { name: "Delete" }).click();
    await shownQuestion(page).getByRole("button", { name: "Delete" }).click();

    await notice(suite.page, "Item is locked by a review").waitFor();
    await shownQuestion(page).waitFor({ state: "hidden" });
    expect(await shownNames(suite)).toEqual(["Entrant 1", "Entrant 2"]);
  });

  it("moves to the last page that still has rows when a deletion empties the page on screen", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(21));
    await listAsked(1);
    await page.getByRole("button", { name: "Next" }).click();
    await listAsked(2);

    await (await openRowMenu("Entrant 21")).getByRole("menuitem", { name: "Delete" }).click();
    await shownQuestion(page).getByRole("button", { name: "Delete" }).click();

    await page.getByText("Page 1 of 1").waitFor();
    await expect.poll(() => shownNames(suite)).toHaveLength(20);
  });

  it("deletes the selected rows after confirming their count, and clears the selection", async () => {
    const { page } = suite;
    await openMailItems(suite, mailItems(5));
    await listAsked(1);
    await selectRows("Entrant 5", "Entrant 2", "Entrant 3");

    await page.getByRole("button", { name: "Delete selected" }).click();
    const dialog = page.getByRole("alertdialog", { name: "Delete 3 item(s)?" });
    await dialog.getByText("This will permanently delete the selected mail items and cannot be undone.").waitFor();
    await dialog.getByRole("button", { name: "Delete" }).click();

    await notice(suite.page, "3 item(s) deleted").waitFor();
    await dialog.waitFor({ state: "hidden" });
    await expect.poll(() => shownNames(suite)).toEqual(["Entrant 1", "Entrant 4"]);
    expect(await page.getByText(/selected$/).count()).toBe(0);
    expect(deletions()).toEqual([["/mail-items/bulk", { ids: ["m2", "m3", "m5"] }]]);
  });

  it("keeps the selection when a bulk deletion fails", async () => {
    const { page, service } = suite;
    await openMailItems(suite, mailItems(3));
    await listAsked(1);
    await selectRows("Entrant 1", "Entrant 2");
    service.answerNext({ method: "DELETE", status: 500, body: { message: "Bulk removal failed", statusCode: 500 } });

    await page.getByRole("button", { name: "Delete selected" }).click();
    await page.getByRole("alertdialog", { name: "Delete 2 item(s)?" }).getByRole("button", { name: "Delete" }).click();

    await notice(suite.page, "Bulk removal failed").waitFor();
    await shownQuestion(page).waitFor({ state: "hidden" });
    expect(await page.getByText("2 selected").isVisible()).toBe(true);
    expect(await shownNames(suite)).toHaveLength(3);
  });
});
