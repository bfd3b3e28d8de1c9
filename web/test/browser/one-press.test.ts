// Two presses that reach the page in one task (a double click, a double Enter) come before any render could
// disable the button: each such action must still send one request and keep the first press's notification.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, CLIENT, OPERATOR, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems, PROPERTIES } from "./mail-items-data";
import { choose, installShell, notice, notices, shownDialog, shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();

const SCHEMA = { id: "s1", propertyId: "p-harbour", name: "Entry Form", fields: [] };
const BATCHES = [batch("b1"), batch("b2")];
const ENTRY = { id: "e1", propertyId: "p-harbour", propertyName: "Harbour Lights", status: "passed" };

type Seed = Record<string, Record<string, unknown>[]>;

// `more` adds collections or replaces the usual ones.
async function open(path: string, more: Seed = {}) {
  suite.service.seed({
    users: [ADMIN],
    properties: PROPERTIES,
    "mail-items": mailItems(3),
    batches: BATCHES,
    ...more,
  });
  await signedInAs(suite, ADMIN);
  await suite.openApp(path);
}

// A row's status action on the properties or users screen.
async function statusAction(path: string, row: string, action: string, more: Seed = {}) {
  await open(path, more);
  return tableRow(suite.page, row).getByRole("button", { name: action });
}

async function assignmentButton(button: string, user: Record<string, unknown>) {
  await open("/users", { users: [ADMIN, user] });
  await tableRow(suite.page, String(user.email)).getByRole("button", { name: "Properties" }).click();
  return shownDialog(suite.page).getByRole("button", { name: button });
}

// The exports below save through the shell's bridge, which plain Chromium lacks.
async function exportScreen(path: string) {
  await installShell(suite.page);
  await open(path, { entries: [ENTRY] });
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
  // Every notification once the action has finished.
  notices: string[];
}

const CASES: Case[] = [
  {
    action: "creating a schema with Enter",
    prepare: schemaNameBox,
    press: twoEnters,
    request: "POST /schemas/property/p-harbour",
    notices: ["Schema created"],
  },
  {
    action: "creating a schema with its button",
    prepare: async () => {
      await schemaNameBox();
      return suite.page.getByRole("button", { name: "Create", exact: true });
    },
    press: twoClicks,
    request: "POST /schemas/property/p-harbour",
    notices: ["Schema created"],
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
    notices: ["Schema deleted"],
  },
  {
    action: "deleting a mail item",
    prepare: () => rowDeletion("/mail-items"),
    press: twoClicks,
    request: "DELETE /mail-items/m1",
    notices: ["Mail item deleted"],
  },
  {
    action: "deleting the selected mail items",
    prepare: () => bulkDeletion("/mail-items"),
    press: twoClicks,
    request: "DELETE /mail-items/bulk",
    notices: ["3 item(s) deleted"],
  },
  {
    action: "deleting a batch",
    prepare: () => rowDeletion("/batches"),
    press: twoClicks,
    request: "DELETE /batches/b1",
    notices: ["Batch deleted"],
  },
  {
    action: "deleting the selected batches",
    prepare: () => bulkDeletion("/batches"),
    press: twoClicks,
    request: "DELETE /batches/bulk",
    notices: ["2 batch(es) deleted"],
  },
  {
    action: "deactivating a property",
    prepare: () => statusAction("/properties", "Harbour Lights", "Deactivate"),
    press: twoClicks,
    request: "DELETE /properties/p-harbour",
    notices: ["Harbour Lights deactivated"],
  },
  {
    action: "reactivating a property",
    prepare: () =>
      statusAction("/properties", "Maple Rewards", "Reactivate", {
        properties: [PROPERTIES[0]!, { ...PROPERTIES[1]!, isActive: false }],
      }),
    press: twoClicks,
    request: "PATCH /properties/p-maple/reactivate",
    notices: ["Maple Rewards reactivated"],
  },
  {
    action: "deactivating a user",
    prepare: () => statusAction("/users", OPERATOR.email, "Deactivate", { users: [ADMIN, OPERATOR] }),
    press: twoClicks,
    request: "DELETE /users/u-operator",
    notices: [OPERATOR.email + " deactivated"],
  },
  {
    action: "reactivating a user",
    prepare: () =>
      statusAction("/users", CLIENT.email, "Reactivate", { users: [ADMIN, { ...CLIENT, isActive: false }] }),
    press: twoClicks,
    request: "PATCH /users/u-client/reactivate",
    notices: [CLIENT.email + " reactivated"],
  },
  {
    action: "adding a user to a property",
    prepare: () => assignmentButton("Add to Maple Rewards", OPERATOR),
    press: twoClicks,
    request: "POST /users/u-operator/properties",
    notices: ["Added to Maple Rewards"],
  },
  {
    action: "removing a user from a property",
    prepare: () => assignmentButton("Remove from Harbour Lights", { ...OPERATOR, propertyIds: ["p-harbour"] }),
    press: twoClicks,
    request: "DELETE /users/u-operator/properties/p-harbour",
    notices: ["Removed from Harbour Lights"],
  },
  {
    action: "downloading a property's entries from the export dialog",
    prepare: async () => {
      await exportScreen("/exports");
      await suite.page.getByRole("button", { name: "Export Now" }).click();
      await choose(suite.page, "Property", "Harbour Lights");
      return shownDialog(suite.page).getByRole("button", { name: "Download" });
    },
    press: twoClicks,
    request: "POST /exports/download",
    notices: ["Saved to Downloads: Harbour Lights entries.xlsx", "Export downloaded"],
  },
  {
    action: "exporting a mail item from its row menu",
    prepare: async () => {
      await exportScreen("/mail-items");
      await suite.page.getByRole("button", { name: "Row actions" }).first().click();
      return suite.page.getByRole("menuitem", { name: "Export as Excel" });
    },
    press: twoClicks,
    request: "POST /exports/download",
    notices: ["Saved to Downloads: mail-items.xlsx"],
  },
  {
    action: "exporting the selected mail items",
    prepare: async () => {
      await exportScreen("/mail-items");
      await suite.page.getByRole("checkbox", { name: "Select all" }).click();
      return suite.page.getByRole("button", { name: "Export Excel" });
    },
    press: twoClicks,
    request: "POST /exports/download",
    notices: ["Saved to Downloads: mail-items.xlsx"],
  },
  {
    action: "exporting validation results from their menu",
    prepare: async () => {
      await exportScreen("/rule-engine");
      await suite.page.getByRole("button", { name: "Export", exact: true }).click();
      return suite.page.getByRole("menuitem", { name: "All (current filter) — Excel (.xlsx)" });
    },
    press: twoClicks,
    request: "POST /exports/download",
    notices: ["Saved to Downloads: entries.xlsx", "Export downloaded"],
  },
  {
    // Refused, so that a second sign-in could only show up as a second request or notification.
    action: "signing in",
    prepare: async () => {
      const { page, service } = suite;
      service.seed({ users: [ADMIN] });
      await suite.openApp("/login");
      service.answerNext({ method: "POST", path: "/auth/token", status: 401, body: { message: "Wrong password" } });
      await page.locator("#email").fill(ADMIN.email);
      await page.locator("#password").fill(ADMIN.password);
      return page.getByRole("button", { name: "Sign In" });
    },
    press: twoClicks,
    request: "POST /auth/token",
    notices: ["Wrong password"],
  },
];

describe("two presses in one task", () => {
  it.each(CASES)("send one request when $action", async ({ prepare, press, request, notices: expected }) => {
    const { page, service } = suite;
    const target = await prepare();
    service.clearRequests();

    await press(target);

    for (const text of expected) await notice(page, text).waitFor();
    const writes = () =>
      service
        .requests()
        .filter((logged) => logged.method !== "GET")
        .map((logged) => logged.method + " " + logged.path);
    expect(writes()).toEqual([request]);
    // Whatever a second request would have answered must not stand in for the first one's outcome.
    expect((await notices(page).allTextContents()).sort()).toEqual([...expected].sort());
  });
});
