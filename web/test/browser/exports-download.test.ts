import { describe, expect, it } from "vitest";

import { useBrowserSuite } from "./harness";
import { choose, installShell, notice, SHELL_DOWNLOADS, shellCalls } from "./page-parts";

const suite = useBrowserSuite();

const ADMIN = { id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null };

async function openDialog() {
  const { page, service } = suite;
  service.seed({
    users: [ADMIN],
    properties: [
      { id: "p1", name: "Harbour Lights", isActive: true },
      { id: "p2", name: "Maple Rewards", isActive: true },
    ],
    exports: [
      {
        propertyName: "Maple Rewards",
        itemCount: 7,
        exportType: "manual",
        createdBy: ADMIN.email,
        createdAt: "2025-03-01T10:00:00Z",
      },
    ],
  });
  await suite.storeTokens(service.tokensFor(ADMIN.email));
  await suite.openApp("/exports");
  await page.getByRole("button", { name: "Export Now" }).click();
  await page.getByRole("dialog", { name: "Export Entries" }).waitFor();
}

async function choices() {
  const { page } = suite;
  return Promise.all(
    ["Property", "Filter", "Format"].map((name) =>
      page.getByRole("combobox", { name }).locator('[data-slot="select-value"]').textContent(),
    ),
  );
}

function downloads() {
  return suite.service.requests().filter((request) => request.path === "/exports/download");
}

describe("exporting a property's entries", () => {
  it("asks for a property before sending anything", async () => {
    const { page } = suite;
    await installShell(suite.page);
    await openDialog();
    expect(await choices()).toEqual(["Select property", "Validated (passed)", "Excel (.xlsx)"]);

    await page.getByRole("button", { name: "Download" }).click();

    await notice(suite.page, "Please select a property").waitFor();
    expect(downloads()).toEqual([]);
    expect(await page.getByRole("dialog", { name: "Export Entries" }).isVisible()).toBe(true);
  });

  it("saves the file through the shell, shows both success notices, closes and starts the choices afresh", async () => {
    const { page } = suite;
    await installShell(suite.page);
    await openDialog();
    await choose(suite.page, "Property", "Harbour Lights");
    await choose(suite.page, "Filter", "All entries");
    await choose(suite.page, "Format", "PDF");

    await page.getByRole("button", { name: "Download" }).click();

    await notice(suite.page, "Export downloaded").waitFor();
    await notice(suite.page, "Saved to Downloads: Harbour Lights entries.pdf").waitFor();
    await page.getByRole("dialog", { name: "Export Entries" }).waitFor({ state: "hidden" });
    const [sent] = downloads();
    expect(Object.entries(sent?.body as object)).toEqual([
      ["propertyId", "p1"],
      ["format", "pdf"],
      ["statusFilter", "all"],
    ]);
    const file = Array.from(Buffer.from('{"propertyId":"p1","format":"pdf","statusFilter":"all"}'));
    expect(await shellCalls(suite.page)).toEqual([
      {
        key: "plugin:fs|write_file",
        args: file,
        headers: { path: "Harbour%20Lights%20entries.pdf", options: '{"baseDir":7}' },
      },
      { key: "plugin:path|resolve_directory", args: { directory: 7 } },
      { key: "plugin:path|join", args: { paths: [SHELL_DOWNLOADS, "Harbour Lights entries.pdf"] } },
      { key: "plugin:opener|reveal_item_in_dir", args: { paths: [SHELL_DOWNLOADS + "/Harbour Lights entries.pdf"] } },
    ]);

    // The history on screen is not reloaded by an export, although the service now holds one more.
    expect(await page.getByText("1–1 of 1 results").isVisible()).toBe(true);
    expect(suite.service.requests().filter((request) => request.path === "/exports")).toHaveLength(1);

    await page.getByRole("button", { name: "Export Now" }).click();
    expect(await choices()).toEqual(["Select property", "Validated (passed)", "Excel (.xlsx)"]);
  });

  it("shows a refusal of the shell twice and keeps the dialog with its choices, also after closing it", async () => {
    const { page } = suite;
    const refusal =
      "failed to open file at path: " + SHELL_DOWNLOADS + "/Maple Rewards entries.xlsx with error: locked";
    await installShell(suite.page, { "plugin:fs|write_file": refusal });
    await openDialog();
    await choose(suite.page, "Property", "Maple Rewards");
    await choose(suite.page, "Filter", "Duplicates only");

    await page.getByRole("button", { name: "Download" }).click();

    await expect.poll(() => notice(suite.page, refusal).count()).toBe(2);
    expect(await page.getByRole("button", { name: "Download" }).isEnabled()).toBe(true);
    expect(await choices()).toEqual(["Maple Rewards", "Duplicates only", "Excel (.xlsx)"]);
    expect((await shellCalls(suite.page)).map((call) => call.key)).toEqual(["plugin:fs|write_file"]);

    await page.getByRole("button", { name: "Close" }).click();
    await page.getByRole("dialog", { name: "Export Entries" }).waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Export Now" }).click();
    expect(await choices()).toEqual(["Maple Rewards", "Duplicates only", "Excel (.xlsx)"]);
  });

  it("shows the service's failure twice and never calls the shell", async () => {
    const { page, service } = suite;
    await installShell(suite.page);
    await openDialog();
    service.answerNext({ path: "/exports/download", status: 502, statusText: "", body: "" });
    await choose(suite.page, "Property", "Harbour Lights");

    await page.getByRole("button", { name: "Download" }).click();

    await expect.poll(() => notice(suite.page, "Error 502").count()).toBe(2);
    expect(await shellCalls(suite.page)).toEqual([]);
  });
});
