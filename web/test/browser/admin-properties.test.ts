import { describe, expect, it } from "vitest";

import {
  fillerProperty as filler,
  HARBOUR_PROPERTY as HARBOUR,
  listQueries,
  MAPLE_PROPERTY as MAPLE,
  openProperties,
} from "./admin-data";
import { useBrowserSuite } from "./harness";
import { cellTexts, changes, choose, notice, notices, shownDialog, shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();

// A field of the open form, by its label.
function field(label: string) {
  return shownDialog(suite.page).getByLabel(label, { exact: true });
}

const FORM_LABELS = [
  "Name",
  "Contact Email",
  "Campaign Start",
  "Campaign End",
  "Multi-Entry Limit",
  "Confidence %",
  "Export Schedule (cron)",
];

async function formValues() {
  return Object.fromEntries(
    await Promise.all(FORM_LABELS.map(async (label) => [label, await field(label).inputValue()] as const)),
  );
}

const EMPTY_FORM = {
  Name: "",
  "Contact Email": "",
  "Campaign Start": "",
  "Campaign End": "",
  "Multi-Entry Limit": "1",
  "Confidence %": "95",
  "Export Schedule (cron)": "",
};

describe("properties list", () => {
  it("shows each setting as the service stores it", async () => {
    await openProperties(suite);
    await tableRow(suite.page, "Maple Rewards").waitFor();

    expect(await cellTexts(suite.page)).toEqual([
      ["Harbour Lights", "contest@harbour.test", "2025-01-01 → 2025-12-31", "×3", "96%", "Active", "EditDeactivate"],
      ["Maple Rewards", "rewards@maple.test", "— → —", "×1", "95.00%", "Inactive", "EditReactivate"],
    ]);
    expect(listQueries(suite, "/properties")).toEqual(["?page=1&limit=10"]);
  });

  it("sends the search and the status filter to the service, each change from page 1", async () => {
    const { page } = suite;
    await openProperties(suite, [...Array.from({ length: 12 }, (_, index) => filler(index)), HARBOUR, MAPLE]);
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–14 of 14 results").waitFor();

    await choose(suite.page, "Status", "Inactive");
    await page.getByText("1–1 of 1 results").waitFor();
    await choose(suite.page, "Status", "All statuses");
    await page.getByText("1–10 of 14 results").waitFor();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–14 of 14 results").waitFor();
    await page.getByLabel("Search by name").pressSequentially("har");
    await page.getByText("1–1 of 1 results").waitFor();
    await page.getByRole("combobox", { name: "Rows per page" }).click();
    await page.getByRole("option", { name: "20" }).click();
    await tableRow(suite.page, "Harbour Lights").waitFor();

    expect(listQueries(suite, "/properties")).toEqual([
      "?page=1&limit=10",
      "?page=2&limit=10",
      "?page=1&limit=10&isActive=false",
      // Pages 1 and 2 without a filter are still fresh in the cache.
      "?page=1&limit=10&search=h",
      "?page=1&limit=10&search=ha",
      "?page=1&limit=10&search=har",
      "?page=1&limit=20&search=har",
    ]);
    // The service searched; the client shows what it answered.
    expect(await page.locator("tbody tr").count()).toBe(1);
  });

  it("shows the empty table without a message when the list cannot be loaded", async () => {
    suite.service.answerNext({ path: "/properties", status: 500, body: { message: "down" }, count: 2 });
    await openProperties(suite);

    await suite.page.getByText("No results found.").waitFor();
    expect(await notices(suite.page).count()).toBe(0);
  });
});

describe("property form", () => {
  it("asks for a name first, then an e-mail, and sends nothing until both are there", async () => {
    const { page } = suite;
    await openProperties(suite);
    await page.getByRole("button", { name: "Add Property" }).click();

    await page.getByRole("button", { name: "Create Property" }).click();
    await notice(suite.page, "Property name is required").waitFor();
    expect(await notice(suite.page, "Contact email is required").count()).toBe(0);

    await field("Name").fill("   ");
    await field("Contact Email").fill("cedar@x.test");
    await page.getByRole("button", { name: "Create Property" }).click();
    await expect.poll(() => notice(suite.page, "Property name is required").count()).toBe(2);

    await field("Name").fill("Cedar");
    await field("Contact Email").fill("  ");
    await page.getByRole("button", { name: "Create Property" }).click();
    await notice(suite.page, "Contact email is required").waitFor();

    expect(changes(suite.service)).toEqual([]);
    await expect(page.getByRole("dialog", { name: "Add Property" }).isVisible()).resolves.toBe(true);
  });

  it("creates a property from the values as typed, then offers the empty form again", async () => {
    const { page } = suite;
    await openProperties(suite);
    await page.getByRole("button", { name: "Add Property" }).click();
    expect(await formValues()).toEqual(EMPTY_FORM);

    await field("Name").fill(" Cedar Point");
    await field("Contact Email").fill("cedar@point.test");
    await field("Campaign Start").fill("2025-04-01");
    await field("Multi-Entry Limit").fill("2");
    await field("Confidence %").fill("88.5");
    await page.getByRole("button", { name: "Create Property" }).click();

    await notice(suite.page, "Property created").waitFor();
    await tableRow(suite.page, "Cedar Point").waitFor();
    const [created] = changes(suite.service);
    expect(JSON.stringify(created?.body)).toBe(
      JSON.stringify({
        name: " Cedar Point",
        contactEmail: "cedar@point.test",
        campaignStart: "2025-04-01",
        campaignEnd: "",
        multiEntryLimit: 2,
        confidenceThreshold: 88.5,
        exportSchedule: "",
      }),
    );
    expect(created?.method).toBe("POST");
    await shownDialog(page).waitFor({ state: "detached" });

    await page.getByRole("button", { name: "Add Property" }).click();
    expect(await formValues()).toEqual(EMPTY_FORM);
  });

  it("forgets what was typed when the add dialog is closed", async () => {
    const { page } = suite;
    await openProperties(suite);
    await page.getByRole("button", { name: "Add Property" }).click();
    await field("Name").fill("Half typed");
    await field("Multi-Entry Limit").fill("7");

    await page.keyboard.press("Escape");
    await shownDialog(page).waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Add Property" }).click();

    expect(await formValues()).toEqual(EMPTY_FORM);
  });

  it("keeps the typed values and shows the service's message when it refuses them", async () => {
    const { page } = suite;
    await openProperties(suite);
    await page.getByRole("button", { name: "Add Property" }).click();
    await field("Name").fill("Cedar");
    await field("Contact Email").fill("cedar@point.test");
    await field("Export Schedule (cron)").fill("daily");

    await page.getByRole("button", { name: "Create Property" }).click();

    await notice(suite.page, "exportSchedule must be a valid cron expression").waitFor();
    expect(await formValues()).toMatchObject({ Name: "Cedar", "Export Schedule (cron)": "daily" });
    expect(await page.getByRole("button", { name: "Create Property" }).isEnabled()).toBe(true);
  });

  it("sends all seven settings on edit, empty dates and schedule as empty texts, threshold as a number", async () => {
    const { page } = suite;
    await openProperties(suite);
    await tableRow(suite.page, "Maple Rewards").getByRole("button", { name: "Edit" }).click();
    await page.getByRole("dialog", { name: "Edit Property" }).waitFor();
    expect(await formValues()).toEqual({
      Name: "Maple Rewards",
      "Contact Email": "rewards@maple.test",
      "Campaign Start": "",
      "Campaign End": "",
      "Multi-Entry Limit": "1",
      "Confidence %": "95",
      "Export Schedule (cron)": "",
    });

    // A cleared limit goes as 0, and the service refuses it.
    await field("Multi-Entry Limit").fill("");
    await page.getByRole("button", { name: "Save Changes" }).click();
    await notice(suite.page, "multiEntryLimit must not be less than 1").waitFor();
    expect(await formValues()).toMatchObject({ Name: "Maple Rewards", "Multi-Entry Limit": "0" });

    await field("Multi-Entry Limit").fill("4");
    await page.getByRole("button", { name: "Save Changes" }).click();
    await notice(suite.page, "Property updated").waitFor();
    await shownDialog(page).waitFor({ state: "detached" });
    await tableRow(suite.page, "Maple Rewards").getByText("×4").waitFor();

    const sent = changes(suite.service).map((change) => ({ ...change, body: JSON.stringify(change.body) }));
    const body = (limit: number) =>
      JSON.stringify({
        name: "Maple Rewards",
        contactEmail: "rewards@maple.test",
        campaignStart: "",
        campaignEnd: "",
        multiEntryLimit: limit,
        confidenceThreshold: 95,
        exportSchedule: "",
      });
    expect(sent).toEqual([
      { method: "PATCH", path: "/properties/p2", body: body(0) },
      { method: "PATCH", path: "/properties/p2", body: body(4) },
    ]);
  });

  it("starts every edit afresh from its row", async () => {
    const { page } = suite;
    await openProperties(suite);
    await tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Edit" }).click();
    await field("Name").fill("Changed but not saved");
    await page.getByRole("button", { name: "Close" }).last().click();
    await shownDialog(page).waitFor({ state: "detached" });

    await tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Edit" }).click();

    expect(await formValues()).toMatchObject({ Name: "Harbour Lights", "Campaign Start": "2025-01-01" });
    expect(changes(suite.service)).toEqual([]);
  });

  it("lets a picker on another screen offer a new property at once", async () => {
    const { page, service } = suite;
    await openProperties(suite);
    const navigation = page.locator("[data-slot=sidebar-content]");
    await navigation.getByRole("link", { name: "Users" }).click();
    await page.getByRole("heading", { name: "Users", level: 1 }).waitFor();
    await navigation.getByRole("link", { name: "Properties" }).click();
    await page.getByRole("button", { name: "Add Property" }).click();
    await field("Name").fill("Cedar Point");
    await field("Contact Email").fill("cedar@point.test");
    await page.getByRole("button", { name: "Create Property" }).click();
    await notice(suite.page, "Property created").waitFor();

    await navigation.getByRole("link", { name: "Users" }).click();
    await page.getByRole("button", { name: "Invite User" }).click();
    await choose(suite.page, "Primary Property (optional)", "Cedar Point");

    const pickerLoads = service.requests().filter((request) => request.search === "?limit=100");
    expect(pickerLoads).toHaveLength(2);
  });
});

describe("property status", () => {
  it("deactivates and reactivates at once, without a question", async () => {
    const { page } = suite;
    await openProperties(suite);

    await tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Deactivate" }).click();
    await notice(suite.page, "Harbour Lights deactivated").waitFor();
    await tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Reactivate" }).click();
    await notice(suite.page, "Harbour Lights reactivated").waitFor();
    await tableRow(suite.page, "Harbour Lights").getByText("Active", { exact: true }).waitFor();

    expect(changes(suite.service)).toEqual([
      { method: "DELETE", path: "/properties/p1", body: null },
      { method: "PATCH", path: "/properties/p1/reactivate", body: {} },
    ]);
    expect(await shownQuestion(page).count()).toBe(0);
  });

  it("shows the service's message when a status change is refused", async () => {
    suite.service.answerNext({
      method: "PATCH",
      path: "/properties/p2/reactivate",
      status: 409,
      body: { message: "Property contract has ended", statusCode: 409 },
    });
    await openProperties(suite);

    await tableRow(suite.page, "Maple Rewards").getByRole("button", { name: "Reactivate" }).click();

    await notice(suite.page, "Property contract has ended").waitFor();
    await tableRow(suite.page, "Maple Rewards").getByText("Inactive").waitFor();
  });
});
