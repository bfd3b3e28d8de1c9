import { describe, expect, it } from "vitest";

import { useBrowserSuite } from "./harness";
import { cardFigures, cellTexts, notices } from "./page-parts";

const suite = useBrowserSuite();

const ADMIN = { id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null };

// Ten plain rows for page 1, then the three rows of page 2 that carry the cases worth seeing.
const FIRST_PAGE = Array.from({ length: 10 }, (_, index) => ({
  propertyId: "p1",
  propertyName: "Harbour Lights",
  itemCount: 10 + index,
  exportType: "scheduled",
  createdBy: null,
  createdAt: "2025-01-06T08:00:00",
}));
const SECOND_PAGE = [
  {
    propertyId: "p1",
    propertyName: "Harbour Lights",
    itemCount: 1200,
    exportType: "scheduled",
    createdBy: null,
    createdAt: "2025-01-05T19:07:00",
  },
  { propertyId: null, propertyName: null, itemCount: 40, exportType: "manual", createdBy: "ada@tolvarin.test" },
  { propertyId: "p2", itemCount: 5, exportType: "adhoc", createdBy: "ada@tolvarin.test", createdAt: "yesterday" },
];

async function openHistory() {
  suite.service.seed({
    users: [ADMIN],
    exports: [...FIRST_PAGE, ...SECOND_PAGE].map((record) => ({ createdAt: "2025-01-04T09:30:00", ...record })),
  });
  await suite.storeTokens(suite.service.tokensFor(ADMIN.email));
  await suite.openApp("/exports");
  await suite.page.getByRole("heading", { name: "Exports", level: 1 }).waitFor();
}

describe("export history", () => {
  it("counts all exports in the total but only the rows on screen in the other figures", async () => {
    const { page, service } = suite;
    await openHistory();
    await page.getByText("1–10 of 13 results").waitFor();
    expect(await cardFigures(suite.page)).toEqual({
      "Total Exports": "13",
      "Items Exported": "145",
      Scheduled: "10",
      Manual: "0",
    });

    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–13 of 13 results").waitFor();

    // "adhoc" reads as manual in the table but is not counted as manual; a time no date reads is shown as sent.
    expect(await cardFigures(suite.page)).toEqual({
      "Total Exports": "13",
      "Items Exported": "1,245",
      Scheduled: "1",
      Manual: "1",
    });
    expect(await cellTexts(suite.page)).toEqual([
      ["Harbour Lights", "1,200", "scheduled", "System", "2025-01-05, 7:07 p.m."],
      ["Unknown", "40", "manual", "ada@tolvarin.test", "2025-01-04, 9:30 a.m."],
      ["Unknown", "5", "manual", "ada@tolvarin.test", "—"],
    ]);
    expect(
      service
        .requests()
        .filter((request) => request.path === "/exports")
        .map((request) => request.search),
    ).toEqual(["?page=1&limit=10", "?page=2&limit=10"]);
  });

  it("goes back to page 1 when the page size changes", async () => {
    const { page, service } = suite;
    await openHistory();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–13 of 13 results").waitFor();

    await page.getByRole("combobox", { name: "Rows per page" }).click();
    await page.getByRole("option", { name: "20" }).click();

    await page.getByText("1–13 of 13 results").waitFor();
    expect(service.requests().at(-1)?.search).toBe("?page=1&limit=20");
  });

  it("shows no rows and zero figures when the history cannot be loaded", async () => {
    const { page, service } = suite;
    service.answerNext({ path: "/exports", status: 500, body: { message: "down" }, count: 2 });
    await openHistory();

    await page.getByText("No results found.").waitFor();
    expect(await cardFigures(suite.page)).toEqual({
      "Total Exports": "0",
      "Items Exported": "0",
      Scheduled: "0",
      Manual: "0",
    });
    expect(await notices(page).count()).toBe(0);
  });
});
