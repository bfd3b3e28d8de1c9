// Two presses that reach the page in one task (a double click, a double Enter) come before any render could
// disable the button: each such action must still send one request and keep the first press's notification.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems, PROPERTIES } from "./mail-items-data";
import { choose, notices, shownQuestion } from "./page-parts";

const suite = useBrowserSuite();

const SCHEMA = { id: "s1", propertyId: "p-harbour", name: "Entry Form", fields: [] };
const BATCHES = [batch("b1"), batch("b2")];

async function open(path: string) {
  suite.service.seed({
    users: [ADMIN],
    properties: PROPERTIES,
    "mail-items": mailItems(3),
    batches: BATCHES,
  });
  await signedInAs(suite, ADMIN);
  await suite.openApp(path);
}

async function schemaNameBox() {
  suite.service.seed({ schemas: [] });
  await open("/schemas");
  await choose(suite.page, "Property", "Harbour Lights");
  await suite.page.getByRole("button", { name: "Create Schema" }).click();
  const name = suite.page.getByPlaceholder("Schema name, e.g. Entry Form");
  await name.fill("Entry Form");
  return name;
}

// Opens the first row's menu on a list screen, asks to delete the row and returns the question's button.
async function rowDeletion(path: string) {
  await open(path);
  await suite.page.getByRole("button", { name: "Row actions" }).first().click();
  await suite.page.getByRole("menuitem", { name: "Delete" }).click();
  return shownQuestion(suite.page).getByRole("button", { name: "Delete" });
}

async function bulkDeletion(path: string) {
  await open(path);
  await suite.page.getByRole("checkbox", { name: "Select all" }).click();
  await suite.page.getByRole("button", { name: "Delete selected" }).click();
  return shownQuestion(suite.page).getByRole("button", { name: "Delete" });
}

const twoClicks = (target: Locator) =>
  target.evaluate((element: HTMLElement) => {
    element.click();
    element.click();
  });

const twoEnters = (target: Locator) =>
  target.evaluate((element: HTMLElement) => {
    for (let press = 0; press < 2; press++) {
      element.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", bubbles: true }));
    }
  });

interface Case {
  action: string;
  // Brings the screen to the press and returns what is pressed.
  prepare: () => Promise<Locator>;
  press: (target: Locator) => Promise<void>;
  request: string;
  notice: string;
}

const CASES: Case[] = [
  {
    action: "creating a schema with Enter",
    prepare: schemaNameBox,
    press: twoEnters,
    request: "POST /schemas/property/p-harbour",
    notice: "Schema created",
  },
  {
    action: "creating a schema with its button",
    prepare: async () => {
      await schemaNameBox();
      return suite.page.getByRole("button", { name: "Create", exact: true });
    },
    press: twoClicks,
    request: "POST /schemas/property/p-harbour",
    notice: "Schema created",
  },
  {
    action: "deleting a schema",
    prepare: async () => {
      suite.service.seed({ schemas: [SCHEMA] });
      await open("/schemas");
      await choose(suite.page, "Property", "Harbour Lights");
      await suite.page.getByRole("button", { name: "Delete Schema" }).click();
      return shownQuestion(suite.page).getByRole("button", { name: "Delete Schema" });
    },
    press: twoClicks,
    request: "DELETE /schemas/property/p-harbour",
    notice: "Schema deleted",
  },
  {
    action: "deleting a mail item",
    prepare: () => rowDeletion("/mail-items"),
    press: twoClicks,
    request: "DELETE /mail-items/m1",
    notice: "Mail item deleted",
  },
  {
    action: "deleting the selected mail items",
    prepare: () => bulkDeletion("/mail-items"),
    press: twoClicks,
    request: "DELETE /mail-items/bulk",
    notice: "3 item(s) deleted",
  },
  {
    action: "deleting a batch",
    prepare: () => rowDeletion("/batches"),
    press: twoClicks,
    request: "DELETE /batches/b1",
    notice: "Batch deleted",
  },
  {
    action: "deleting the selected batches",
    prepare: () => bulkDeletion("/batches"),
    press: twoClicks,
    request: "DELETE /batches/bulk",
    notice: "2 batch(es) deleted",
  },
];

describe("two presses in one task", () => {
  it.each(CASES)("send one request when $action", async ({ prepare, press, request, notice }) => {
    const { page, service } = suite;
    const target = await prepare();
    service.clearRequests();

    await press(target);

    const toast = notices(page);
    await toast.first().waitFor();
    const writes = () =>
      service
        .requests()
        .filter((logged) => logged.method !== "GET")
        .map((logged) => logged.method + " " + logged.path);
    expect(writes()).toEqual([request]);
    // Whatever a second request would have answered must not stand in for the first one's outcome.
    expect(await toast.allTextContents()).toEqual([notice]);
  });
});
