// Answers that are odd but real (null where a list, a number or a date may be absent, a score sent as text), and
// a screen that fails anyway: each screen stays usable, and so does the frame around it.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, signedInAs } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import { mailItems, PROPERTIES } from "./mail-items-data";
import { changes, choose, column, notice, shownDialog, tableRow } from "./page-parts";

const suite = useBrowserSuite();

const undated = batch("b1", { reviewItems: 0, createdAt: null });

type Seed = Record<string, Record<string, unknown>[]>;

async function open(path: string, seed: Seed) {
  suite.service.seed({ users: [ADMIN], properties: PROPERTIES, ...seed });
  await signedInAs(suite, ADMIN);
  await suite.openApp(path);
}

async function expectWindowIntact() {
  expect(await suite.page.getByRole("heading", { name: "Unexpected Application Error!" }).count()).toBe(0);
  await suite.page.getByRole("link", { name: "Dashboard" }).waitFor();
}

describe("a date sent as null", () => {
  it.each<{ list: string; path: string; header: string; seed: Seed }>([
    {
      list: "mail items",
      path: "/mail-items",
      header: "Created",
      seed: { "mail-items": mailItems(1, () => ({ createdAt: null })) },
    },
    {
      list: "review queue",
      path: "/review",
      header: "Created",
      seed: { "mail-items": mailItems(1, () => ({ status: "needs_review", createdAt: null })) },
    },
    { list: "batches", path: "/batches", header: "Created", seed: { batches: [undated] } },
    {
      list: "codes",
      path: "/codes",
      header: "Created",
      seed: { codes: [{ id: "c1", code: "ABC-001", propertyId: "p-harbour", timesUsed: 0, createdAt: null }] },
    },
    {
      list: "exports",
      path: "/exports",
      header: "Created At",
      seed: { exports: [{ propertyId: "p-harbour", itemCount: 3, exportType: "manual", createdAt: null }] },
    },
    { list: "dashboard's recent batches", path: "/dashboard", header: "Created", seed: { batches: [undated] } },
  ])("reads as missing on the $list", async ({ path, header, seed }) => {
    await open(path, seed);

    await expect.poll(() => column(suite.page, header), { timeout: 15_000 }).toEqual(["—"]);
  });
});

// One instant as the service writes it, and as milliseconds since 1970.
const SENT_AT = "2025-03-04T14:05:00Z";
const SENT_AT_MS = Date.parse(SENT_AT);

describe("a time sent as a number", () => {
  it.each<{ list: string; path: string; header: string; seed: Seed }>([
    {
      list: "mail items",
      path: "/mail-items",
      header: "Created",
      seed: { "mail-items": mailItems(2, (index) => ({ createdAt: [SENT_AT, SENT_AT_MS][index] })) },
    },
    {
      list: "review queue",
      path: "/review",
      header: "Created",
      seed: {
        "mail-items": mailItems(2, (index) => ({ status: "needs_review", createdAt: [SENT_AT, SENT_AT_MS][index] })),
      },
    },
    {
      list: "batches",
      path: "/batches",
      header: "Created",
      seed: { batches: [batch("b1", { createdAt: SENT_AT }), batch("b2", { createdAt: SENT_AT_MS })] },
    },
    {
      list: "dashboard's recent batches",
      path: "/dashboard",
      header: "Created",
      seed: { batches: [batch("b1", { createdAt: SENT_AT }), batch("b2", { createdAt: SENT_AT_MS })] },
    },
    {
      list: "users",
      path: "/users",
      header: "Last Login",
      seed: {
        users: [
          { ...ADMIN, lastLogin: SENT_AT },
          { ...ADMIN, id: "u-ms", email: "ms@tolvarin.test", lastLogin: SENT_AT_MS },
        ],
      },
    },
    {
      list: "codes",
      path: "/codes",
      header: "Created",
      seed: {
        codes: [SENT_AT, SENT_AT_MS].map((createdAt, index) => ({
          id: "c" + index,
          code: "ABC-00" + index,
          propertyId: "p-harbour",
          timesUsed: 0,
          createdAt,
        })),
      },
    },
    {
      list: "exports",
      path: "/exports",
      header: "Created At",
      seed: {
        exports: [SENT_AT, SENT_AT_MS].map((createdAt) => ({
          propertyId: "p-harbour",
          itemCount: 3,
          exportType: "manual",
          createdAt,
        })),
      },
    },
  ])("reads as milliseconds since 1970 on the $list", async ({ path, header, seed }) => {
    await open(path, seed);

    await expect.poll(() => column(suite.page, header), { timeout: 15_000 }).toHaveLength(2);
    const [written, counted] = await column(suite.page, header);
    expect(written).not.toBe("—");
    expect(counted).toBe(written);
  });
});

// Texts, lists and records in shapes that no reader expects: numbers, yes/no values, objects and null.
const ODD_MAIL_ITEM = {
  id: "m1",
  status: {},
  createdAt: {},
  originalFilename: 5,
  s3Key: 7,
  confidenceThreshold: {},
  extractedData: "none",
  batchId: [],
  propertyId: 9,
};

describe("an answer of an odd shape", () => {
  it.each<{
    screen: string;
    path: string;
    seed?: Seed;
    answer?: { path: string; body: unknown };
    // What the screen shows of the odd record once it has read it.
    shows: (page: Page) => Locator;
  }>([
    {
      screen: "mail items",
      path: "/mail-items",
      answer: {
        path: "/mail-items",
        body: {
          data: [
            null,
            "m0",
            {
              id: "m1",
              status: {},
              createdAt: {},
              originalFilename: 5,
              extractedFullName: { first: "Ada" },
              extractedEntryCode: 123,
              extractedCity: true,
              extractedEmail: [],
              minConfidence: {},
            },
          ],
          total: "3",
        },
      },
      shows: (page) => tableRow(page, "123"),
    },
    {
      screen: "mail item",
      path: "/mail-items/m1",
      seed: { "mail-items": [ODD_MAIL_ITEM] },
      shows: (page) => page.getByText("Not found").first(),
    },
    {
      screen: "review item",
      path: "/review/m1",
      seed: { "mail-items": [ODD_MAIL_ITEM] },
      shows: (page) => page.locator('[title="5"]'),
    },
    {
      screen: "batches",
      path: "/batches",
      answer: {
        path: "/batches",
        body: {
          data: [
            null,
            {
              id: "b1",
              propertyId: 7,
              propertyName: {},
              status: [],
              totalItems: "8",
              processedItems: {},
              createdAt: true,
            },
          ],
          total: {},
        },
      },
      shows: (page) => tableRow(page, "7"),
    },
    {
      screen: "batch",
      path: "/batches/b1",
      seed: {
        batches: [
          batch("b1", {
            propertyId: 7,
            propertyName: null,
            status: {},
            totalItems: "8",
            processedItems: [],
            createdAt: true,
            mailItems: [null, { id: "m1", status: 4, extractedData: "none", updatedAt: {} }],
          }),
        ],
      },
      shows: (page) => page.getByText("7", { exact: true }),
    },
    {
      screen: "dashboard",
      path: "/dashboard",
      answer: {
        path: "/batches",
        body: {
          data: [null, { id: 5, propertyId: 7, status: {}, totalItems: "3", processedItems: {}, createdAt: {} }],
          total: 1,
        },
      },
      shows: (page) => tableRow(page, "7"),
    },
    {
      screen: "users",
      path: "/users",
      answer: {
        path: "/users",
        body: {
          data: [
            null,
            {
              id: "u-odd",
              email: 5,
              role: {},
              propertyId: [],
              propertyIds: { p: 1 },
              mfaEnabled: "yes",
              isActive: 1,
              lastLogin: {},
            },
          ],
          total: 1,
        },
      },
      shows: (page) => tableRow(page, "Global"),
    },
    {
      screen: "properties",
      path: "/properties",
      answer: {
        path: "/properties",
        body: {
          data: [
            null,
            {
              id: "p1",
              name: 5,
              contactEmail: {},
              campaignStart: 1,
              campaignEnd: {},
              multiEntryLimit: {},
              confidenceThreshold: [],
              exportSchedule: 3,
              isActive: "yes",
            },
          ],
          total: 1,
        },
      },
      shows: (page) => tableRow(page, "5"),
    },
    {
      screen: "codes",
      path: "/codes",
      answer: {
        path: "/codes",
        body: { data: [null, { id: "c1", code: 42, propertyId: {}, timesUsed: "2", createdAt: {} }], total: 1 },
      },
      shows: (page) => tableRow(page, "42"),
    },
    {
      screen: "exports",
      path: "/exports",
      answer: {
        path: "/exports",
        body: {
          data: [null, { propertyName: {}, itemCount: "3", exportType: 1, createdBy: [], createdAt: {} }],
          total: {},
        },
      },
      shows: (page) => tableRow(page, "System"),
    },
    {
      screen: "validation results",
      path: "/rule-engine",
      answer: {
        path: "/entries",
        body: {
          data: [null, { id: "e1", entryCode: 77, fullName: {}, status: {}, failedRule: [], processedAt: {} }],
          total: 1,
        },
      },
      shows: (page) => tableRow(page, "77"),
    },
  ])("leaves the $screen screen standing", async ({ path, seed, answer, shows }) => {
    if (answer) suite.service.answerNext({ method: "GET", status: 200, count: 2, ...answer });
    await open(path, seed ?? {});

    const { page } = suite;
    const failed = page
      .getByText("This screen could not be shown.")
      .or(page.getByRole("heading", { name: "Unexpected Application Error!" }));
    await shows(page).or(failed).first().waitFor();
    expect(await failed.count()).toBe(0);
    await expectWindowIntact();
  });

  it("shows a schema whose fields are odd, without the field sent as null", async () => {
    const fields = [null, { id: "f1", name: 5, key: {}, type: [], required: "yes", description: {} }];
    const path = "/schemas/property/p-harbour";
    suite.service.answerNext({ method: "GET", path, status: 200, body: { id: "s1", name: "Entry Form", fields } });
    await open("/schemas", {});
    await choose(suite.page, "Property", "Harbour Lights");

    await suite.page.getByText("1 field").waitFor();
    await suite.page.getByText("5", { exact: true }).waitFor();
    await expectWindowIntact();
  });
});

describe("stored rules of an odd shape", () => {
  const CONDITION = { type: "field_condition", field: "entry_code", operator: "starts_with", value: "HL" };
  const SCHEMA = {
    propertyId: "p-harbour",
    name: "Entry Form",
    fields: [{ id: "f1", name: "Entry Code", key: "entry_code", type: "text", required: true }],
  };

  async function openRules(customRules: unknown, schema: Record<string, unknown> = SCHEMA) {
    await open("/rule-engine/configure", { properties: [{ ...PROPERTIES[0]!, customRules }], schemas: [schema] });
    await choose(suite.page, "Property", "Harbour Lights");
  }

  // The PATCH body as the page sent it, byte for byte.
  async function savedText() {
    const { page } = suite;
    const patch = page.waitForRequest((request) => request.method() === "PATCH");
    await page.getByRole("button", { name: "Save Rules" }).click();
    await page.getByText("Rules saved").waitFor();
    return (await patch).postData();
  }

  it("keeps a condition that is no record where it stood", async () => {
    const { page, service } = suite;
    const customRules = [{ type: "condition_group", logic: "and", conditions: [null, CONDITION] }];
    await openRules(customRules);
    await page.getByText("Field conditions using the property schema.").waitFor();

    expect(await page.getByRole("combobox", { name: "Operator" }).count()).toBe(1);
    service.clearRequests();
    await page.getByRole("button", { name: "Save Rules" }).click();
    await page.getByText("Rules saved").waitFor();
    expect(changes(service)).toEqual([{ method: "PATCH", path: "/properties/p-harbour", body: { customRules } }]);
    await expectWindowIntact();
  });

  it.each<{ stored: string; customRules?: unknown; record?: unknown }>([
    { stored: "a property answered as null", record: null },
    { stored: "rules stored as a JSON text", customRules: JSON.stringify([{ type: "code_valid" }]) },
    { stored: "rules stored as an object", customRules: { type: "code_valid" } },
    {
      stored: "a condition group whose conditions are no list",
      customRules: [{ type: "condition_group", logic: "and", conditions: { first: CONDITION } }],
    },
  ])("count $stored as rules that could not be loaded, and offer no save", async ({ customRules, record }) => {
    const { page, service } = suite;
    if (record !== undefined) {
      service.answerNext({ method: "GET", path: "/properties/p-harbour", status: 200, body: record, count: 5 });
    }
    await openRules(customRules ?? []);

    const failed = page.getByText("The rules of this property could not be loaded.");
    await failed.or(page.getByRole("switch").first()).waitFor();
    expect(await failed.count()).toBe(1);
    expect(await page.getByRole("button", { name: "Save Rules" }).count()).toBe(0);
    expect(await page.getByRole("switch").count()).toBe(0);
    await expectWindowIntact();
  });

  it("offers no save once a reload of the rules it edits answers them in a shape it cannot read", async () => {
    const { page, service } = suite;
    await openRules([{ type: "code_valid" }]);
    await page.getByRole("switch").first().waitFor();
    // Someone else stores the rules as a text before the reload that follows this save.
    const unreadable = { ...PROPERTIES[0]!, customRules: JSON.stringify([{ type: "code_unique" }]) };
    service.answerNext({ method: "GET", path: "/properties/p-harbour", status: 200, body: unreadable, count: 5 });
    await savedText();

    await page.getByText("The rules of this property could not be loaded.").waitFor();
    expect(await page.getByRole("button", { name: "Save Rules" }).count()).toBe(0);
    await expectWindowIntact();
  });

  // Values of every JSON type, and members the editor does not know, on the group and on a condition.
  const AGE = { type: "field_condition", field: "age", operator: "between", value: 18, value2: 65 };
  const OPTED_IN = { type: "field_condition", field: "opted_in", operator: "equals", value: true };
  const PROVINCE = { type: "field_condition", field: "province", operator: "in", value: ["ON", "QC"], note: "ops" };
  const GROUP = { type: "condition_group", logic: "or", conditions: [AGE, OPTED_IN, PROVINCE], label: { by: "ops" } };

  it("writes the stored group back byte for byte when the schema has no fields", async () => {
    const customRules = [{ type: "code_valid" }, GROUP];
    await openRules(customRules, { ...SCHEMA, fields: [] });
    await suite.page.getByText("Create a schema for this property first to add field conditions.").waitFor();

    expect(await savedText()).toBe(JSON.stringify({ customRules }));
  });

  it("shows stored values that are no text as their text and writes back what was not edited as stored", async () => {
    const { page, service } = suite;
    const fields = [
      { id: "f1", name: "Age", key: "age", type: "number", required: false },
      { id: "f2", name: "Opted In", key: "opted_in", type: "boolean", required: false },
      { id: "f3", name: "Province", key: "province", type: "text", required: false },
    ];
    await openRules([GROUP], { ...SCHEMA, fields });
    const values = page.getByRole("textbox", { name: "Value" });
    await values.first().waitFor();

    expect(await values.evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value))).toEqual([
      "18",
      "true",
      '["ON","QC"]',
    ]);
    expect(await page.getByRole("textbox", { name: "Maximum" }).inputValue()).toBe("65");
    await page.getByRole("textbox", { name: "Maximum" }).fill("70");
    service.clearRequests();
    await page.getByRole("button", { name: "Save Rules" }).click();
    await page.getByText("Rules saved").waitFor();

    const edited = { ...GROUP, conditions: [{ ...AGE, value2: "70" }, OPTED_IN, PROVINCE] };
    expect(changes(service)).toEqual([
      { method: "PATCH", path: "/properties/p-harbour", body: { customRules: [edited] } },
    ]);
  });
});

describe("a screen fed null where a list may be absent", () => {
  it("shows a user whose property list is null as global", async () => {
    await open("/users", { users: [ADMIN, { ...ADMIN, id: "u-null", email: "null@tolvarin.test", propertyIds: null }] });

    const row = tableRow(suite.page, "null@tolvarin.test");
    await row.waitFor();
    expect(await row.getByText("Global").count()).toBe(1);
    await expectWindowIntact();
  });

  it("shows a schema whose field list is null as an empty card", async () => {
    const schema = { id: "s1", propertyId: "p-harbour", name: "Entry Form", fields: null };
    await open("/schemas", { schemas: [schema] });
    await choose(suite.page, "Property", "Harbour Lights");

    await suite.page.getByText("No fields yet. Add one above.").waitFor();
    await expectWindowIntact();
  });
});

describe("a confidence score sent as text", () => {
  it("shows on the mail item screen as the review screen shows it", async () => {
    const items = mailItems(1, () => ({
      status: "processed",
      extractedData: { fullName: "Entrant 1", minConfidence: "97.2", confidenceScores: { fullName: "97.2" } },
    }));
    await open("/mail-items/m1", { "mail-items": items });

    const name = suite.page.locator("[data-slot=confidence-bar]").first();
    await name.waitFor();
    expect(await name.innerText()).toBe("97%");
    expect(await suite.page.getByText("NaN%").count()).toBe(0);
  });
});

describe("a screen that fails while it renders", () => {
  it("shows its own message in the main area while the sidebar still leads to the other screens", async () => {
    const { page } = suite;
    // The screen's code cannot be loaded: the same failure, met while the screen renders.
    await page.route("**/assets/exports-page-*.js", (route) => route.abort());
    await open("/dashboard", { batches: [] });
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();

    await page.getByRole("link", { name: "Exports" }).click();

    await page.getByText("This screen could not be shown.").waitFor();
    await page.getByRole("button", { name: "Try again" }).waitFor();
    await expectWindowIntact();
    await page.getByRole("link", { name: "Batches" }).click();
    await page.getByRole("heading", { name: "Batches", level: 1 }).waitFor();
    expect(await page.getByText("This screen could not be shown.").count()).toBe(0);
  });
});

describe("a yes/no sent as 1 or as its text", () => {
  it.each<{ screen: string; path: string; seed: Seed; row: string; statuses: string[] }>([
    {
      screen: "properties",
      path: "/properties",
      seed: { properties: [{ ...PROPERTIES[0]!, isActive: 1 }] },
      row: "Harbour Lights",
      statuses: ["Active"],
    },
    {
      screen: "users",
      path: "/users",
      seed: { users: [ADMIN, { ...ADMIN, id: "u-text", email: "text@tolvarin.test", isActive: "true" }] },
      row: "text@tolvarin.test",
      statuses: ["Active", "Active"],
    },
  ])("reads as yes on the $screen screen", async ({ path, seed, row, statuses }) => {
    await open(path, seed);

    await expect.poll(() => column(suite.page, "Status")).toEqual(statuses);
    expect(await tableRow(suite.page, row).getByRole("button", { name: "Deactivate" }).count()).toBe(1);
  });

  it("shows a field required with 1 as required and saves it as required after a rename", async () => {
    const { page, service } = suite;
    const field = { id: "f1", name: "Entry Code", key: "entry_code", type: "text", required: 1, description: null };
    await open("/schemas", { schemas: [{ id: "s1", propertyId: "p-harbour", name: "Entry Form", fields: [field] }] });
    await choose(page, "Property", "Harbour Lights");
    await page.getByText("1 field").waitFor();
    expect(await page.getByText("required", { exact: true }).count()).toBe(1);

    await page.getByRole("button", { name: "Edit Entry Code" }).click();
    await page.locator("#schema-field-name").fill("Entry Number");
    service.clearRequests();
    await page.getByRole("button", { name: "Save Changes" }).click();

    await notice(page, "Field updated").waitFor();
    expect(changes(service)).toEqual([
      {
        method: "PUT",
        path: "/schemas/s1/fields/f1",
        body: { name: "Entry Number", key: "entry_code", type: "text", required: true, description: "" },
      },
    ]);
  });
});

// A member stored in a shape the form cannot show (a schedule, a primary property or a hint kept as an object)
// goes back as it came when the user leaves it alone; what the user types goes as typed.
describe("a form filled from a record", () => {
  const SCHEDULE = { cron: "0 6 * * 1", zone: "America/Toronto" };
  const PRIMARY = { id: "p-harbour", name: "Harbour Lights" };
  const HINT = { en: "The code in the corner", fr: "Le code dans le coin" };
  const HARBOUR = {
    ...PROPERTIES[0]!,
    contactEmail: "desk@harbour.test",
    campaignStart: "2025-01-01",
    campaignEnd: null,
    multiEntryLimit: 2,
    confidenceThreshold: 95,
  };

  it.each<{ form: string; path: string; seed: Seed; edit: () => Promise<void>; sent: Record<string, unknown> }>([
    {
      form: "property",
      path: "/properties",
      seed: { properties: [{ ...HARBOUR, exportSchedule: SCHEDULE }] },
      edit: async () => {
        await tableRow(suite.page, "Harbour Lights").getByRole("button", { name: "Edit" }).click();
        await shownDialog(suite.page).locator("#prop-name").fill("Harbour Lights East");
        await shownDialog(suite.page).getByRole("button", { name: "Save Changes" }).click();
      },
      sent: {
        method: "PATCH",
        path: "/properties/p-harbour",
        body: {
          name: "Harbour Lights East",
          contactEmail: "desk@harbour.test",
          campaignStart: "2025-01-01",
          campaignEnd: "",
          multiEntryLimit: 2,
          confidenceThreshold: 95,
          exportSchedule: SCHEDULE,
        },
      },
    },
    {
      form: "user",
      path: "/users",
      seed: { users: [ADMIN, { ...ADMIN, id: "u-desk", email: "desk@tolvarin.test", propertyId: PRIMARY }] },
      edit: async () => {
        await tableRow(suite.page, "desk@tolvarin.test").getByRole("button", { name: "Edit" }).click();
        await shownDialog(suite.page).locator("#edit-email").fill("front-desk@tolvarin.test");
        await shownDialog(suite.page).getByRole("button", { name: "Save Changes" }).click();
      },
      sent: {
        method: "PATCH",
        path: "/users/u-desk",
        body: { email: "front-desk@tolvarin.test", role: "admin", propertyId: PRIMARY },
      },
    },
    {
      form: "schema field",
      path: "/schemas",
      seed: {
        schemas: [
          {
            id: "s1",
            propertyId: "p-harbour",
            name: "Entry Form",
            fields: [{ id: "f1", name: "Entry Code", key: "entry_code", type: "text", required: true, description: HINT }],
          },
        ],
      },
      edit: async () => {
        await choose(suite.page, "Property", "Harbour Lights");
        await suite.page.getByRole("button", { name: "Edit Entry Code" }).click();
        await shownDialog(suite.page).locator("#schema-field-name").fill("Entry Number");
        await shownDialog(suite.page).getByRole("button", { name: "Save Changes" }).click();
      },
      sent: {
        method: "PUT",
        path: "/schemas/s1/fields/f1",
        body: { name: "Entry Number", key: "entry_code", type: "text", required: true, description: HINT },
      },
    },
  ])("writes back the $form's members the user did not touch as they came", async ({ path, seed, edit, sent }) => {
    const { service } = suite;
    await open(path, seed);
    service.clearRequests();

    await edit();

    await expect.poll(() => changes(service)).toEqual([sent]);
  });
});
