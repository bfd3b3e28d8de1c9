// A dialog closed or a screen left while its change is under way: the outcome is still told.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems } from "./mail-items-data";
import { changes, choose, holdRequests, notice, shownDialog, shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p-harbour", name: "Harbour Lights", contactEmail: "desk@harbour.test", isActive: true },
  { id: "p-maple", name: "Maple Rewards", contactEmail: "desk@maple.test", isActive: true },
];

describe("a dialog closed while its change runs", () => {
  it.each([
    {
      dialog: "edit user",
      screen: "/users",
      row: OPERATOR.email,
      opener: "Edit",
      press: "Save Changes",
      method: "PATCH",
      path: "/users/u-operator",
    },
    {
      dialog: "edit property",
      screen: "/properties",
      row: "Harbour Lights",
      opener: "Edit",
      press: "Save Changes",
      method: "PATCH",
      path: "/properties/p-harbour",
    },
    {
      dialog: "assignment",
      screen: "/users",
      row: ADMIN.email,
      opener: "Properties",
      press: "Add to Maple Rewards",
      method: "POST",
      path: "/users/u-admin/properties",
    },
  ])("still shows the refusal of the $dialog dialog", async ({ screen, row, opener, press, method, path }) => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp(screen);
    const message = "Someone changed this meanwhile";
    service.answerNext({ method, path, status: 409, body: { message, statusCode: 409 } });
    const request = await holdRequests(page, "**/api/v1" + path, method);

    await tableRow(page, row).getByRole("button", { name: opener }).click();
    await shownDialog(page).getByRole("button", { name: press }).click();
    await request.reached;
    await page.keyboard.press("Escape");
    await shownDialog(page).waitFor({ state: "detached" });
    request.release();

    await notice(page, message).waitFor();
  });
});

async function askRowDeletion(page: Page, row = 0) {
  await page.getByRole("button", { name: "Row actions" }).nth(row).click();
  await page.getByRole("menuitem", { name: "Delete" }).click();
}

async function confirmRowDeletion(page: Page) {
  await askRowDeletion(page);
  await shownQuestion(page).getByRole("button", { name: "Delete" }).click();
}

describe("a screen left while its change runs", () => {
  it.each([
    {
      change: "a mail item's deletion",
      screen: "/mail-items",
      start: confirmRowDeletion,
      method: "DELETE",
      path: "/mail-items/m1",
    },
    {
      change: "the selected batches' deletion",
      screen: "/batches",
      start: async (page: Page) => {
        await page.getByRole("checkbox", { name: "Select all" }).click();
        await page.getByRole("button", { name: "Delete selected" }).click();
        await shownQuestion(page).getByRole("button", { name: "Delete" }).click();
      },
      method: "DELETE",
      path: "/batches/bulk",
    },
    {
      change: "a batch's deletion",
      screen: "/batches",
      start: confirmRowDeletion,
      method: "DELETE",
      path: "/batches/b1",
    },
    {
      change: "a property's deactivation",
      screen: "/properties",
      start: (page: Page) => tableRow(page, "Harbour Lights").getByRole("button", { name: "Deactivate" }).click(),
      method: "DELETE",
      path: "/properties/p-harbour",
    },
    {
      change: "a user's deactivation",
      screen: "/users",
      start: (page: Page) => tableRow(page, OPERATOR.email).getByRole("button", { name: "Deactivate" }).click(),
      method: "DELETE",
      path: "/users/u-operator",
    },
    {
      change: "a code's deletion",
      screen: "/codes",
      start: (page: Page) => tableRow(page, "HL-001").getByRole("button", { name: "Delete" }).click(),
      method: "DELETE",
      path: "/codes/c1",
    },
    {
      change: "a review decision",
      screen: "/review/m1",
      start: (page: Page) => page.getByRole("button", { name: "Reject" }).click(),
      method: "POST",
      path: "/review/m1/decision",
    },
    {
      change: "a save of the rules",
      screen: "/rule-engine/configure",
      start: async (page: Page) => {
        await choose(page, "Property", "Harbour Lights");
        await page.getByRole("button", { name: "Save Rules" }).click();
      },
      method: "PATCH",
      path: "/properties/p-harbour",
    },
  ])("still shows the refusal of $change", async ({ screen, start, method, path }) => {
    const { page, service } = suite;
    service.seed({
      users: [ADMIN, OPERATOR],
      properties: PROPERTIES,
      "mail-items": mailItems(3),
      batches: [batch("b1"), batch("b2")],
      codes: [{ id: "c1", code: "HL-001", propertyId: "p-harbour", timesUsed: 0, createdAt: "2025-03-01T10:00:00Z" }],
    });
    await signedInAs(suite, ADMIN);
    await suite.openApp(screen);
    const message = "The service could not do this now";
    service.answerNext({ method, path, status: 500, body: { message, statusCode: 500 } });
    const request = await holdRequests(page, "**/api/v1" + path, method);

    await start(page);
    await request.reached;
    await page.evaluate(() => {
      window.location.hash = "#/dashboard";
    });
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();
    request.release();

    const refusal = notice(page, message);
    await refusal.waitFor();
    expect(await refusal.getAttribute("data-type")).toBe("error");
    expect(await refusal.count()).toBe(1);
  });
});

describe("a row's deletion answered after its question was dismissed", () => {
  it.each([
    {
      list: "mail items",
      screen: "/mail-items",
      rows: ["/mail-items/m1", "/mail-items/m2"],
      told: "Mail item deleted",
    },
    { list: "batches", screen: "/batches", rows: ["/batches/b1", "/batches/b2"], told: "Batch deleted" },
  ])("leaves the question of another row open on the $list", async ({ screen, rows, told }) => {
    const { page, service } = suite;
    service.seed({
      users: [ADMIN],
      properties: PROPERTIES,
      "mail-items": mailItems(3),
      batches: [batch("b1"), batch("b2")],
    });
    await signedInAs(suite, ADMIN);
    await suite.openApp(screen);
    const [first, second] = rows;
    const firstDeletion = await holdRequests(page, "**/api/v1" + first, "DELETE");

    await confirmRowDeletion(page);
    await firstDeletion.reached;
    await page.keyboard.press("Escape");
    await shownQuestion(page).waitFor({ state: "detached" });
    await askRowDeletion(page, 1);
    const question = shownQuestion(page);
    const confirm = question.getByRole("button", { name: "Delete" });
    await confirm.waitFor();
    firstDeletion.release();
    await notice(page, told).waitFor();
    await expect.poll(() => confirm.isEnabled()).toBe(true);

    expect(await question.evaluateAll((shown) => shown.map((element) => element.hasAttribute("data-closed")))).toEqual([
      false,
    ]);
    await confirm.click();
    await question.waitFor({ state: "detached" });
    expect(changes(service).map((change) => change.method + " " + change.path)).toEqual([
      "DELETE " + first,
      "DELETE " + second,
    ]);
  });
});

describe("an upload answered after its screen was left", () => {
  it("tells its outcome on the screen the user went to and stays there", async () => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN], properties: PROPERTIES, batches: [] });
    await signedInAs(suite, ADMIN);
    await suite.openApp("/batches");
    await page.getByRole("button", { name: "Upload Batch" }).click();
    await choose(page, "Property", "Harbour Lights", shownDialog(page));
    const chooser = page.waitForEvent("filechooser");
    await shownDialog(page).getByRole("button", { name: "Select Files" }).click();
    await (await chooser).setFiles({ name: "scan.pdf", mimeType: "application/pdf", buffer: Buffer.from("%PDF") });
    const upload = await holdRequests(page, /\/api\/v1\/batches\/[^/]+\/items$/, "POST");

    await shownDialog(page).getByRole("button", { name: "Upload", exact: true }).click();
    await upload.reached;
    await page.evaluate(() => {
      window.location.hash = "#/dashboard";
    });
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();
    upload.release();

    await notice(page, "Batch created — 1 image(s) queued for processing").waitFor();
    // A move to the new batch would follow the notification through promises only, before the next task.
    expect(await page.evaluate(() => new Promise((resolve) => setTimeout(() => resolve(window.location.hash))))).toBe(
      "#/dashboard",
    );
  });
});
