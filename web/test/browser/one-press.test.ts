// Two presses that reach the page in one task (a double click, a double Enter) come before any render could
// disable the button: each such action must still send one request and keep the first press's notification. A
// press after the answer, while the button's dialog closes, its row waits for the reload or its screen moves on,
// sends nothing either.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, CLIENT, OPERATOR, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems, PROPERTIES } from "./mail-items-data";
import {
  changes,
  choose,
  failRequests,
  holdRequests,
  installShell,
  notice,
  notices,
  pressAtFirstChance,
  recordSentChanges,
  shownDialog,
  shownQuestion,
  tableRow,
} from "./page-parts";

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

const FIELD = { id: "f1", name: "Entry Code", key: "entry_code", type: "text", required: false, description: null };
const CODE = { id: "c1", code: "HL-001", propertyId: "p-harbour", timesUsed: 0, createdAt: "2025-03-01T10:00:00Z" };

async function schemaCard(fields: Record<string, unknown>[]) {
  suite.service.seed({ schemas: [{ ...SCHEMA, fields }] });
  await open("/schemas");
  await choose(suite.page, "Property", "Harbour Lights");
}

// The schema's reload after a change, which takes a deleted field or schema off the screen.
const SCHEMA_RELOAD = /\/api\/v1\/schemas\/property\/p-harbour$/;

async function schemaQuestion(opener: string, action: string) {
  await schemaCard([FIELD]);
  await suite.page.getByRole("button", { name: opener }).click();
  return shownQuestion(suite.page).getByRole("button", { name: action });
}

async function dialogButton(opener: Locator, button: string, fill: Record<string, string> = {}) {
  await opener.click();
  for (const [selector, text] of Object.entries(fill)) await shownDialog(suite.page).locator(selector).fill(text);
  return shownDialog(suite.page).getByRole("button", { name: button, exact: true });
}

const gone = (target: () => Locator) => () => target().waitFor({ state: "detached" });
const dialogGone = gone(() => shownDialog(suite.page));
const questionGone = gone(() => shownQuestion(suite.page));

interface AnsweredCase {
  button: string;
  // Brings the screen to the first press and returns what is pressed.
  prepare: () => Promise<Locator>;
  change: string;
  // What else is held back from the first press until the second: the reload that takes the row off its list, the
  // code of the screen that the page moves on to.
  keep?: RegExp;
  notices: string[];
  // Waits until the pressed button has gone for good or changed with its row.
  settled: () => Promise<void>;
}

// The row buttons of the list screens, each waiting for the reload that takes its change onto the row.
const ROW_BUTTONS: (AnsweredCase & { keep: RegExp })[] = [
  {
    button: "a property's Deactivate",
    prepare: () => statusAction("/properties", "Harbour Lights", "Deactivate"),
    change: "DELETE /properties/p-harbour",
    keep: /\/api\/v1\/properties\?/,
    notices: ["Harbour Lights deactivated"],
    settled: () => tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Reactivate" }).waitFor(),
  },
  {
    button: "a property's Reactivate",
    prepare: () =>
      statusAction("/properties", "Maple Rewards", "Reactivate", {
        properties: [PROPERTIES[0]!, { ...PROPERTIES[1]!, isActive: false }],
      }),
    change: "PATCH /properties/p-maple/reactivate",
    keep: /\/api\/v1\/properties\?/,
    notices: ["Maple Rewards reactivated"],
    settled: () => tableRow(suite.page, "Maple Rewards").getByRole("button", { name: "Deactivate" }).waitFor(),
  },
  {
    button: "a user's Deactivate",
    prepare: () => statusAction("/users", OPERATOR.email, "Deactivate", { users: [ADMIN, OPERATOR] }),
    change: "DELETE /users/u-operator",
    keep: /\/api\/v1\/users\?/,
    notices: [OPERATOR.email + " deactivated"],
    settled: () => tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Reactivate" }).waitFor(),
  },
  {
    button: "a user's Reactivate",
    prepare: () =>
      statusAction("/users", CLIENT.email, "Reactivate", { users: [ADMIN, { ...CLIENT, isActive: false }] }),
    change: "PATCH /users/u-client/reactivate",
    keep: /\/api\/v1\/users\?/,
    notices: [CLIENT.email + " reactivated"],
    settled: () => tableRow(suite.page, CLIENT.email).getByRole("button", { name: "Deactivate" }).waitFor(),
  },
  {
    button: "a property's Add to Property",
    prepare: () => assignmentButton("Add to Maple Rewards", OPERATOR),
    change: "POST /users/u-operator/properties",
    keep: /\/api\/v1\/users\/u-operator\/properties$/,
    notices: ["Added to Maple Rewards"],
    settled: gone(() => shownDialog(suite.page).getByRole("button", { name: "Add to Maple Rewards" })),
  },
  {
    button: "a property's Remove from Property",
    prepare: () => assignmentButton("Remove from Harbour Lights", { ...OPERATOR, propertyIds: ["p-harbour"] }),
    change: "DELETE /users/u-operator/properties/p-harbour",
    keep: /\/api\/v1\/users\/u-operator\/properties$/,
    notices: ["Removed from Harbour Lights"],
    settled: gone(() => shownDialog(suite.page).getByRole("button", { name: "Remove from Harbour Lights" })),
  },
  {
    button: "a code's Delete",
    prepare: async () => {
      await open("/codes", { codes: [CODE] });
      return tableRow(suite.page, "HL-001").getByRole("button", { name: "Delete" });
    },
    change: "DELETE /codes/c1",
    keep: /\/api\/v1\/codes\?/,
    notices: ["Code deleted"],
    settled: gone(() => tableRow(suite.page, "HL-001")),
  },
];

const ANSWERED: AnsweredCase[] = [
  {
    button: "the field dialog's Save Changes",
    prepare: async () => {
      await schemaCard([FIELD]);
      return dialogButton(suite.page.getByRole("button", { name: "Edit Entry Code" }), "Save Changes", {
        "#schema-field-name": "Entry Number",
      });
    },
    change: "PUT /schemas/s1/fields/f1",
    notices: ["Field updated"],
    settled: dialogGone,
  },
  {
    button: "the field dialog's Add Field",
    prepare: async () => {
      await schemaCard([]);
      return dialogButton(suite.page.getByRole("button", { name: "Add Field" }), "Add Field", {
        "#schema-field-name": "Entry Code",
      });
    },
    change: "POST /schemas/s1/fields",
    notices: ["Field added"],
    settled: dialogGone,
  },
  {
    button: "a field's Delete",
    prepare: () => schemaQuestion("Delete Entry Code", "Delete"),
    change: "DELETE /schemas/s1/fields/f1",
    keep: SCHEMA_RELOAD,
    notices: ["Field deleted"],
    settled: questionGone,
  },
  {
    button: "the schema's Delete Schema",
    prepare: () => schemaQuestion("Delete Schema", "Delete Schema"),
    change: "DELETE /schemas/property/p-harbour",
    keep: SCHEMA_RELOAD,
    notices: ["Schema deleted"],
    settled: questionGone,
  },
  {
    button: "a mail item's Delete",
    prepare: () => rowDeletion("/mail-items"),
    change: "DELETE /mail-items/m1",
    notices: ["Mail item deleted"],
    settled: questionGone,
  },
  {
    button: "the selected mail items' Delete",
    prepare: () => bulkDeletion("/mail-items"),
    change: "DELETE /mail-items/bulk",
    notices: ["3 item(s) deleted"],
    settled: questionGone,
  },
  {
    button: "a batch's Delete",
    prepare: () => rowDeletion("/batches"),
    change: "DELETE /batches/b1",
    notices: ["Batch deleted"],
    settled: questionGone,
  },
  {
    button: "the selected batches' Delete",
    prepare: () => bulkDeletion("/batches"),
    change: "DELETE /batches/bulk",
    notices: ["2 batch(es) deleted"],
    settled: questionGone,
  },
  {
    button: "the code upload's Import",
    prepare: async () => {
      await open("/codes");
      await suite.page.getByRole("button", { name: "Upload Codes" }).click();
      await choose(suite.page, "Property", "Harbour Lights", shownDialog(suite.page));
      return dialogButton(suite.page.locator("body"), "Import", { "#codes-text": "HL-009" });
    },
    change: "POST /codes/upload",
    notices: ["1 code(s) uploaded"],
    settled: dialogGone,
  },
  {
    button: "the invitation's Create User",
    prepare: async () => {
      await open("/users");
      return dialogButton(suite.page.getByRole("button", { name: "Invite User" }), "Create User", {
        "#user-email": "new@tolvarin.test",
        "#user-password": "new-pass",
      });
    },
    change: "POST /users",
    notices: ["User created"],
    settled: dialogGone,
  },
  {
    button: "the new property's Create Property",
    prepare: async () => {
      await open("/properties");
      return dialogButton(suite.page.getByRole("button", { name: "Add Property" }), "Create Property", {
        "#prop-name": "Cedar Point",
        "#prop-email": "desk@cedar.test",
      });
    },
    change: "POST /properties",
    notices: ["Property created"],
    settled: dialogGone,
  },
  {
    button: "a property's Save Changes",
    prepare: async () => {
      const complete = { contactEmail: "desk@harbour.test", multiEntryLimit: 1, confidenceThreshold: 95 };
      await open("/properties", { properties: PROPERTIES.map((property) => ({ ...property, ...complete })) });
      return dialogButton(tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Edit" }), "Save Changes");
    },
    change: "PATCH /properties/p-harbour",
    notices: ["Property updated"],
    settled: dialogGone,
  },
  {
    button: "a user's Save Changes",
    prepare: async () => {
      await open("/users", { users: [ADMIN, OPERATOR] });
      return dialogButton(tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Edit" }), "Save Changes");
    },
    change: "PATCH /users/u-operator",
    notices: ["User updated"],
    settled: dialogGone,
  },
  ...ROW_BUTTONS,
  ...(["Approve", "Reject"] as const).map((button) => ({
    button: "the review's " + button,
    prepare: async () => {
      await open("/review/m1");
      const target = suite.page.getByRole("button", { name: button });
      await expect.poll(() => target.isEnabled()).toBe(true);
      return target;
    },
    change: "POST /review/m1/decision",
    keep: /\/assets\/review-queue-page-[^/]*\.js$/,
    notices: [button === "Approve" ? "Item approved" : "Item rejectedItem marked as rejected"],
    settled: () => suite.page.getByRole("heading", { name: "Review Queue", level: 1 }).waitFor(),
  })),
  {
    button: "the export dialog's Download",
    prepare: async () => {
      await exportScreen("/exports");
      await suite.page.getByRole("button", { name: "Export Now" }).click();
      await choose(suite.page, "Property", "Harbour Lights");
      return shownDialog(suite.page).getByRole("button", { name: "Download" });
    },
    change: "POST /exports/download",
    notices: ["Saved to Downloads: Harbour Lights entries.xlsx", "Export downloaded"],
    settled: dialogGone,
  },
  {
    button: "the schema form's Create",
    prepare: async () => {
      await schemaNameBox();
      return suite.page.getByRole("button", { name: "Create", exact: true });
    },
    change: "POST /schemas/property/p-harbour",
    notices: ["Schema created"],
    settled: () => suite.page.getByText("No fields yet. Add one above.").waitFor(),
  },
];

// Records the changes the page sends, brings up the button and presses it, its change (and the reloads that
// `keep` names) held on the way to the service. Gives the button's handle, for a press at the first chance after
// the change's answer, and the holds.
async function pressHeld(prepare: () => Promise<Locator>, change: string, keep?: RegExp) {
  const { page, service } = suite;
  await recordSentChanges(page);
  const target = await prepare();
  const button = await target.elementHandle();
  const [method, path] = change.split(" ");
  const answer = await holdRequests(page, "**/api/v1" + path, method);
  const kept = keep && (await holdRequests(page, keep, "GET"));
  service.clearRequests();

  await target.click();
  await answer.reached;
  return { button: button!, answer, kept };
}

describe("a second press once the change has answered", () => {
  it.each(ANSWERED)("sends nothing more from $button", async (answered) => {
    const { prepare, change, keep, notices: expected, settled } = answered;
    const { page, service } = suite;
    const { button, answer, kept } = await pressHeld(prepare, change, keep);
    const second = await pressAtFirstChance(button, page);
    answer.release();

    expect((await second()) ?? []).toEqual([]);
    kept?.release();
    await settled();
    for (const text of expected) await notice(page, text).waitFor();
    expect(changes(service).map((sent) => sent.method + " " + sent.path)).toEqual([change]);
    expect((await notices(page).allTextContents()).sort()).toEqual([...expected].sort());
  });
});

// A row's button whose change has answered waits for the list's next reload. The reload may fail; the row then
// stays as the screen last knew it, and a press goes to the service again, which tells.
describe("a press once the list's reload after the change has failed", () => {
  it.each(ROW_BUTTONS)("sends $button's change again", async ({ prepare, change, keep, notices: told }) => {
    const { page, service } = suite;
    const target = await prepare();
    await target.waitFor();
    const reloads = await failRequests(page, keep, "GET");
    service.clearRequests();

    await target.click();
    for (const text of told) await notice(page, text).waitFor();
    // The reload and the query's one retry both fail.
    await expect.poll(() => reloads.failed).toBe(2);

    // Pressed until the change goes out again; the service may refuse it this time, which frees the button.
    const sent = () => changes(service).map((logged) => logged.method + " " + logged.path);
    await expect
      .poll(async () => {
        if (sent().length < 2) await target.click();
        return sent();
      })
      .toEqual([change, change]);
  });
});

// Row A's change runs while row B's change is made and its reload lands; that reload began before A's change
// answered, so it still shows A as it was. Only the reload after A's answer may renew A's button.
interface InterleavedCase {
  screen: string;
  // Brings the screen up and returns row A's button.
  prepare: () => Promise<Locator>;
  change: string;
  // Makes row B's change and waits until the list shows it.
  other: () => Promise<void>;
  otherChange: string;
  reload: RegExp;
  // Waits until A's reload has landed.
  settled: () => Promise<void>;
}

const INTERLEAVED: InterleavedCase[] = [
  {
    screen: "properties",
    prepare: () =>
      statusAction("/properties", "Harbour Lights", "Deactivate", {
        properties: [PROPERTIES[0]!, { ...PROPERTIES[1]!, isActive: false }],
      }),
    change: "DELETE /properties/p-harbour",
    other: async () => {
      await tableRow(suite.page, "Maple Rewards").getByRole("button", { name: "Reactivate" }).click();
      await tableRow(suite.page, "Maple Rewards").getByRole("button", { name: "Deactivate" }).waitFor();
    },
    otherChange: "PATCH /properties/p-maple/reactivate",
    reload: /\/api\/v1\/properties\?/,
    settled: () => tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Reactivate" }).waitFor(),
  },
  {
    screen: "users",
    prepare: () =>
      statusAction("/users", OPERATOR.email, "Deactivate", {
        users: [ADMIN, OPERATOR, { ...CLIENT, isActive: false }],
      }),
    change: "DELETE /users/u-operator",
    other: async () => {
      await tableRow(suite.page, CLIENT.email).getByRole("button", { name: "Reactivate" }).click();
      await tableRow(suite.page, CLIENT.email).getByRole("button", { name: "Deactivate" }).waitFor();
    },
    otherChange: "PATCH /users/u-client/reactivate",
    reload: /\/api\/v1\/users\?/,
    settled: () => tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Reactivate" }).waitFor(),
  },
  {
    screen: "property assignments",
    prepare: () => assignmentButton("Add to Maple Rewards", { ...OPERATOR, propertyIds: ["p-harbour"] }),
    change: "POST /users/u-operator/properties",
    other: async () => {
      await shownDialog(suite.page).getByRole("button", { name: "Remove from Harbour Lights" }).click();
      await shownDialog(suite.page).getByRole("button", { name: "Add to Harbour Lights" }).waitFor();
    },
    otherChange: "DELETE /users/u-operator/properties/p-harbour",
    reload: /\/api\/v1\/users\/u-operator\/properties$/,
    settled: () => shownDialog(suite.page).getByRole("button", { name: "Remove from Maple Rewards" }).waitFor(),
  },
  {
    screen: "codes",
    prepare: async () => {
      await open("/codes", { codes: [CODE] });
      return tableRow(suite.page, "HL-001").getByRole("button", { name: "Delete" });
    },
    change: "DELETE /codes/c1",
    other: async () => {
      const { page } = suite;
      await page.getByRole("button", { name: "Upload Codes" }).click();
      await choose(page, "Property", "Harbour Lights", shownDialog(page));
      await shownDialog(page).locator("#codes-text").fill("HL-009");
      await shownDialog(page).getByRole("button", { name: "Import" }).click();
      await tableRow(page, "HL-009").waitFor();
    },
    otherChange: "POST /codes/upload",
    reload: /\/api\/v1\/codes\?/,
    settled: () => tableRow(suite.page, "HL-001").waitFor({ state: "detached" }),
  },
];

describe("another row's change while a row's change runs", () => {
  it.each(INTERLEAVED)("lets no second press through on the $screen screen", async (interleaved) => {
    const { prepare, change, other, otherChange, reload, settled } = interleaved;
    const { page, service } = suite;
    const { button, answer } = await pressHeld(prepare, change);
    await other();
    const next = await holdRequests(page, reload, "GET");
    const second = await pressAtFirstChance(button, page);
    answer.release();

    expect((await second()) ?? []).toEqual([]);
    next.release();
    await settled();
    expect(changes(service).map((sent) => sent.method + " " + sent.path)).toEqual([otherChange, change]);
  });
});
