import { describe, expect, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs, waitForPath } from "./accounts";
import { useBrowserSuite } from "./harness";
import { cardFigures, choose, installShell, notice } from "./page-parts";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p1", name: "Harbour Lights", isActive: true },
  { id: "p2", name: "Maple Rewards", isActive: true },
];

const ENTRY = { propertyId: "p1", propertyName: "Harbour Lights", processedAt: "2025-03-01T10:00:00" };

// Page 1: 6 passed (2 of them exported) and 4 failed, carrying the display cases; then plain rows up to 57.
const FIRST_PAGE = [
  { id: "e01", entryCode: "HL-001", fullName: "Ada Moss", status: "passed", exportedInExportId: "x1" },
  { id: "e02", entryCode: "HL-002", fullName: "Ben Roy", status: "passed", exportedInExportId: "x1" },
  { id: "e03", entryCode: "", fullName: "", status: "passed", exportedInExportId: "" },
  { id: "e04", fullName: null, propertyName: null, status: "passed", exportedInExportId: null },
  { id: "e05", entryCode: "HL-005", fullName: "Cy Long", status: "passed" },
  { id: "e06", entryCode: "HL-006", fullName: "Di Park", status: "passed", processedAt: "not a time" },
  { id: "e07", entryCode: "HL-007", fullName: "Ed Snow", status: "failed", failedRule: "code_valid" },
  { id: "e08", entryCode: "HL-008", fullName: "Fay Hale", status: "failed", failedRule: "" },
  { id: "e09", entryCode: "MR-009", fullName: "Gus Tan", status: "failed", failedRule: "duplicate_entry" },
  { id: "e10", entryCode: "MR-010", fullName: "Hal Ives", status: "failed", failedRule: null },
];
const LATER_PAGES = Array.from({ length: 47 }, (_, index) => ({
  id: "e" + (11 + index),
  entryCode: "HL-" + (11 + index),
  fullName: "Entrant " + (11 + index),
  status: index % 3 === 0 ? "failed" : "passed",
}));

async function openResults() {
  suite.service.seed({
    users: [ADMIN, OPERATOR],
    properties: PROPERTIES,
    entries: [...FIRST_PAGE, ...LATER_PAGES].map((entry) =>
      entry.id === "e09" || entry.id === "e10"
        ? { ...ENTRY, propertyId: "p2", propertyName: "Maple Rewards", ...entry }
        : { ...ENTRY, ...entry },
    ),
  });
  await signedInAs(suite, ADMIN);
  await suite.openApp("/rule-engine");
  await suite.page.getByText("1–10 of 57 results").waitFor();
}

function listSearches() {
  return suite.service
    .requests()
    .filter((request) => request.path === "/entries")
    .map((request) => request.search);
}

function exportBodies() {
  return suite.service
    .requests()
    .filter((request) => request.path === "/exports/download")
    .map((request) => Object.entries(request.body as object));
}

async function selectRow(entryCode: string) {
  await suite.page.getByRole("row").filter({ hasText: entryCode }).getByRole("checkbox").click();
}

function exportButton() {
  return suite.page.getByRole("button", { name: /^Export/ });
}

async function exportAs(item: string) {
  await exportButton().click();
  await suite.page.getByRole("menuitem", { name: item }).click();
}

describe("validation results", () => {
  it("asks for the first page and counts only the rows on screen beside the total", async () => {
    const { page } = suite;
    await openResults();

    expect(listSearches()).toEqual(["?page=1&limit=10"]);
    expect(await cardFigures(suite.page)).toEqual({
      "Total Processed": "57",
      Passed: "6",
      Failed: "4",
      "Pending Export": "4",
    });
    const rows = await page
      .locator("tbody tr")
      .evaluateAll((elements) =>
        elements.slice(2, 8).map((row) => Array.from(row.querySelectorAll("td"), (cell) => cell.textContent).slice(1)),
      );
    // An empty name is shown as it is, a missing one as "—"; a time no date reads is shown as sent.
    expect(rows).toEqual([
      ["—", "", "Harbour Lights", "passed", "—", "2025-03-01, 10:00 a.m."],
      ["—", "—", "—", "passed", "—", "2025-03-01, 10:00 a.m."],
      ["HL-005", "Cy Long", "Harbour Lights", "passed", "—", "2025-03-01, 10:00 a.m."],
      ["HL-006", "Di Park", "Harbour Lights", "passed", "—", "—"],
      ["HL-007", "Ed Snow", "Harbour Lights", "failed", "code_valid", "2025-03-01, 10:00 a.m."],
      ["HL-008", "Fay Hale", "Harbour Lights", "failed", "—", "2025-03-01, 10:00 a.m."],
    ]);
  });

  it.each<{ filters: [string, string][]; sent: string[]; shown: string }>([
    { filters: [["Status", "Validated"]], sent: ["?page=1&limit=10&status=passed"], shown: "1–10 of 37 results" },
    { filters: [["Status", "Duplicate"]], sent: ["?page=1&limit=10&status=failed"], shown: "1–10 of 20 results" },
    { filters: [["Property", "Maple Rewards"]], sent: ["?page=1&limit=10&propertyId=p2"], shown: "1–2 of 2 results" },
    {
      filters: [
        ["Status", "Rejected"],
        ["Property", "Harbour Lights"],
      ],
      sent: ["?page=1&limit=10&status=failed", "?page=1&limit=10&propertyId=p1&status=failed"],
      shown: "1–10 of 18 results",
    },
  ])("goes back to page 1 with a new filter: $filters", async ({ filters, sent, shown }) => {
    const { page } = suite;
    await openResults();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–20 of 57 results").waitFor();

    for (const [select, option] of filters) {
      await choose(suite.page, select, option);
      await page.getByRole("listbox").waitFor({ state: "hidden" });
    }

    await page.getByText(shown).waitFor();
    expect(listSearches()).toEqual(["?page=1&limit=10", "?page=2&limit=10", ...sent]);
  });

  it("goes back to page 1 on a new page size", async () => {
    const { page } = suite;
    await openResults();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–20 of 57 results").waitFor();

    await choose(suite.page, "Rows per page", "20");

    await page.getByText("1–20 of 57 results").waitFor();
    expect(listSearches()).toEqual(["?page=1&limit=10", "?page=2&limit=10", "?page=1&limit=20"]);
  });

  it("exports the rows selected on several pages and keeps them selected until a filter changes", async () => {
    const { page } = suite;
    await installShell(suite.page);
    await openResults();
    await selectRow("HL-002");
    await selectRow("MR-009");
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–20 of 57 results").waitFor();
    await selectRow("HL-12");
    await choose(suite.page, "Rows per page", "20");
    await page.getByText("1–20 of 57 results").waitFor();
    expect(await exportButton().textContent()).toBe("Export 3 selected");

    await exportAs("Selected — PDF");

    await notice(suite.page, "Export downloaded").waitFor();
    await notice(suite.page, "Saved to Downloads: entries.pdf").waitFor();
    expect(exportBodies()).toEqual([
      [
        ["entryIds", ["e02", "e09", "e12"]],
        ["format", "pdf"],
      ],
    ]);
    expect(await exportButton().textContent()).toBe("Export 3 selected");

    await choose(suite.page, "Property", "Maple Rewards");
    await page.getByText("1–2 of 2 results").waitFor();
    expect(await exportButton().textContent()).toBe("Export");
    await exportButton().click();
    await page.getByRole("menuitem").first().waitFor();
    expect(await page.getByRole("menuitem").allTextContents()).toEqual([
      "All (current filter) — Excel (.xlsx)",
      "All (current filter) — PDF",
    ]);
  });

  it.each<{ filters: [string, string][]; item: string; body: [string, unknown][] }>([
    { filters: [], item: "All (current filter) — Excel (.xlsx)", body: [["format", "excel"]] },
    {
      filters: [
        ["Status", "Duplicate"],
        ["Property", "Maple Rewards"],
      ],
      item: "All (current filter) — PDF",
      body: [
        ["format", "pdf"],
        ["propertyId", "p2"],
        ["statusFilter", "duplicate"],
      ],
    },
    {
      filters: [["Status", "Validated"]],
      item: "All (current filter) — Excel (.xlsx)",
      body: [
        ["format", "excel"],
        ["statusFilter", "validated"],
      ],
    },
  ])("exports the current filter with $item", async ({ filters, item, body }) => {
    await installShell(suite.page);
    await openResults();
    for (const [select, option] of filters) await choose(suite.page, select, option);

    await exportAs(item);

    await notice(suite.page, "Export downloaded").waitFor();
    expect(exportBodies()).toEqual([body]);
  });

  it("reports a failed export twice, keeps the selection and does not reload the list", async () => {
    const { service } = suite;
    await installShell(suite.page);
    await openResults();
    await selectRow("HL-001");
    service.answerNext({
      method: "POST",
      path: "/exports/download",
      status: 503,
      statusText: "Export service unavailable",
    });

    await exportAs("Selected — Excel (.xlsx)");

    await expect.poll(() => notice(suite.page, "Export service unavailable").count()).toBe(2);
    expect(await exportButton().textContent()).toBe("Export 1 selected");
    expect(await exportButton().isEnabled()).toBe(true);
    expect(listSearches()).toEqual(["?page=1&limit=10"]);
  });

  it("reads Exporting… and is disabled while an export runs", async () => {
    const { page } = suite;
    await installShell(suite.page);
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route("**/api/v1/exports/download", async (route) => {
      if (route.request().method() === "POST") await held;
      await route.continue();
    });
    await openResults();

    await exportAs("All (current filter) — PDF");

    await page.getByRole("button", { name: "Exporting…" }).waitFor();
    expect(await page.getByRole("button", { name: "Exporting…" }).isDisabled()).toBe(true);
    release();
    await notice(suite.page, "Export downloaded").waitFor();
    expect(await exportButton().textContent()).toBe("Export");
  });
});

describe("rule engine routes", () => {
  it.each(["/rule-engine", "/rule-engine/configure"])("send an operator-only user on %s to the dashboard", async (
    path,
  ) => {
    suite.service.seed({ users: [OPERATOR], properties: PROPERTIES });
    await signedInAs(suite, OPERATOR, "p-harbour");

    await suite.openApp(path);

    await waitForPath(suite, "/dashboard");
    // The frame and the dashboard may already be asking for their own rows; none of the rule engine's went out.
    const frameAndDashboard = new Set(["/auth/me", "/review", "/properties", "/batches"]);
    expect(suite.service.requests().filter((request) => !frameAndDashboard.has(request.path))).toEqual([]);
  });
});
