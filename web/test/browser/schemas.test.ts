import { describe, expect, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";
import { notice, notices, shownQuestion } from "./page-parts";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p1", name: "Harbour Lights", isActive: true },
  { id: "p2", name: "Maple Rewards", isActive: true },
];

const field = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  name: "Field " + id.toUpperCase(),
  key: "field_" + id,
  type: "text",
  required: false,
  ...extra,
});

const ENTRY_FORM = {
  id: "s1",
  propertyId: "p1",
  name: "Entry Form",
  fields: [
    field("a", { name: "Entry Code", key: "entry_code", required: true, description: "Top-right corner" }),
    field("b", { type: "date" }),
    field("c", { type: "email" }),
  ],
};

async function openSchemas(schemas: Record<string, unknown>[] = [ENTRY_FORM], account = ADMIN) {
  const { page, service } = suite;
  service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES, schemas });
  await signedInAs(suite, account, account === OPERATOR ? "p1" : undefined);
  await suite.openApp("/schemas");
  await page.getByRole("heading", { name: "Schemas", level: 1 }).waitFor();
}

async function chooseProperty(name: string) {
  await suite.page.getByRole("combobox", { name: "Property" }).click();
  await suite.page.getByRole("option", { name }).click();
}

function schemaGets() {
  return suite.service.requests().filter((request) => request.method === "GET" && request.path.startsWith("/schemas"));
}

// Every request that changed something, as method, path and the body's entries in the order sent.
function changes() {
  return suite.service
    .requests()
    .filter((request) => request.method !== "GET")
    .map((request) => [
      request.method + " " + request.path,
      request.body === null ? null : Object.entries(request.body as object),
    ]);
}

// The card's description as read, runs of white space (around the inline icon) as one.
async function cardDescription() {
  const text = await card().locator('[data-slot="card-description"]').textContent();
  return text?.replace(/\s+/g, " ");
}

function card() {
  return suite.page.locator('[data-slot="card"]').filter({ has: suite.page.locator('[data-slot="card-title"]') });
}

async function fieldRows() {
  return suite.page.locator("li[data-field-id]").evaluateAll((rows) => rows.map((row) => row.dataset.fieldId));
}

// Waits until `count` schema requests have been answered and the screen has had time to show the last answer.
async function schemaAnswers(count: number) {
  await expect.poll(() => schemaGets().length, { timeout: 5000 }).toBe(count);
  await suite.page.waitForTimeout(300);
}

describe("choosing a property", () => {
  it("asks for a property first, then shows its schema card with the fields in the service's order", async () => {
    const { page } = suite;
    await openSchemas();
    await page.getByText("Select a property to manage its schema").waitFor();
    expect(schemaGets()).toEqual([]);

    await chooseProperty("Harbour Lights");

    await card().getByText("Entry Form").waitFor();
    expect(await cardDescription()).toBe("3 fields · drag to reorder");
    expect(await fieldRows()).toEqual(["a", "b", "c"]);
    const first = page.locator('li[data-field-id="a"]');
    expect(await first.innerText()).toMatch(/^Entry Code\s+entry_code\s+text\s+required\s+Top-right corner$/);
    expect(await page.locator('li[data-field-id="b"]').innerText()).toMatch(/^Field B\s+field_b\s+date$/);
  });

  it.each([
    { fields: [field("a")], description: "1 field · drag to reorder", empty: false },
    { fields: [], description: "0 fields · drag to reorder", empty: true },
  ])("counts $fields.length field(s)", async ({ fields, description, empty }) => {
    const { page } = suite;
    await openSchemas([{ ...ENTRY_FORM, fields }]);
    await chooseProperty("Harbour Lights");

    await card().getByText("Entry Form").waitFor();
    expect(await cardDescription()).toBe(description);
    expect(await page.getByText("No fields yet. Add one above.").isVisible()).toBe(empty);
  });

  it("stays open to an operator-only user", async () => {
    await openSchemas([ENTRY_FORM], OPERATOR);
    await chooseProperty("Harbour Lights");

    await card().getByText("Entry Form").waitFor();
    expect(await suite.page.evaluate(() => window.location.hash)).toBe("#/schemas");
  });
});

describe("loading a schema", () => {
  it("shows No schema yet right after a 404, without trying again", async () => {
    const { page } = suite;
    await openSchemas();
    await chooseProperty("Maple Rewards");

    await page.getByText("No schema yet").waitFor();
    expect(schemaGets().map((request) => [request.path, request.status])).toEqual([["/schemas/property/p2", 404]]);
    expect(await page.getByRole("button", { name: "Create Schema" }).isVisible()).toBe(true);
  });

  it("keeps Loading… through three tries of a failing query, then shows No schema yet", async () => {
    const { page, service } = suite;
    service.answerNext({ method: "GET", path: "/schemas/property/p1", status: 500, count: 3 });
    await openSchemas();
    await chooseProperty("Harbour Lights");

    await page.getByText("Loading…").waitFor();
    // The third try follows 2 s after the second failure: the screen still waits for it.
    await expect.poll(() => schemaGets().length, { timeout: 5000 }).toBe(2);
    await page.waitForTimeout(300);
    expect(await page.getByText("Loading…").isVisible()).toBe(true);

    await page.getByText("No schema yet").waitFor();
    expect(schemaGets().map((request) => request.status)).toEqual([500, 500, 500]);
  });

  it("keeps a shown schema when a reload fails for any reason but 404, and drops it on a 404", async () => {
    const { page, service } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await card().getByText("Entry Form").waitFor();

    service.answerNext({ method: "GET", path: "/schemas/property/p1", status: 503, count: 3 });
    await page.getByRole("button", { name: "Delete Field C" }).click();
    await shownQuestion(page).getByRole("button", { name: "Delete" }).click();
    await notice(suite.page, "Field deleted").waitFor();
    await schemaAnswers(4);

    expect(await card().getByText("Entry Form").isVisible()).toBe(true);
    expect(await page.getByText("No schema yet").count()).toBe(0);

    service.seed({ schemas: [] });
    service.answerNext({ method: "DELETE", path: "/schemas/s1/fields/b", status: 200, body: {} });
    await page.getByRole("button", { name: "Delete Field B" }).click();
    await shownQuestion(page).getByRole("button", { name: "Delete" }).click();

    await page.getByText("No schema yet").waitFor();
  });
});

describe("creating and deleting a schema", () => {
  it("sends the trimmed name, then shows the new schema; a name of spaces sends nothing", async () => {
    const { page } = suite;
    await openSchemas([]);
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Create Schema" }).click();
    const name = page.getByPlaceholder("Schema name, e.g. Entry Form");
    expect(await name.evaluate((input) => input === document.activeElement)).toBe(true);

    await name.fill("   ");
    await name.press("Enter");
    expect(await page.getByRole("button", { name: "Create", exact: true }).isDisabled()).toBe(true);

    await name.fill("  Entry Form  ");
    await page.getByRole("button", { name: "Create", exact: true }).click();

    await notice(suite.page, "Schema created").waitFor();
    await card().getByText("Entry Form").waitFor();
    expect(changes()).toEqual([["POST /schemas/property/p1", [["name", "Entry Form"]]]]);
  });

  it("keeps the form open with its text when the service refuses, and across a change of property", async () => {
    const { page, service } = suite;
    service.answerNext({ method: "POST", status: 409, body: { message: "This property already has a schema" } });
    await openSchemas([]);
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Create Schema" }).click();
    const name = page.getByPlaceholder("Schema name, e.g. Entry Form");
    await name.fill("Entry Form");
    await name.press("Enter");

    await notice(suite.page, "This property already has a schema").waitFor();
    await chooseProperty("Maple Rewards");
    await page.getByText("No schema yet").waitFor();

    expect(await name.inputValue()).toBe("Entry Form");
    await page.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("button", { name: "Create Schema" }).click();
    expect(await name.inputValue()).toBe("Entry Form");
  });

  it("deletes the schema after its confirmation and then offers to create one", async () => {
    const { page } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Delete Schema" }).click();
    const question = page.getByRole("alertdialog", { name: "Delete schema?" });
    await question
      .getByText("This deletes the schema and all fields. The property reverts to default extraction.")
      .waitFor();
    await question.getByRole("button", { name: "Cancel" }).click();
    await question.waitFor({ state: "hidden" });
    expect(changes()).toEqual([]);

    await page.getByRole("button", { name: "Delete Schema" }).click();
    await question.getByRole("button", { name: "Delete Schema" }).click();

    await notice(suite.page, "Schema deleted").waitFor();
    await page.getByText("No schema yet").waitFor();
    expect(changes()).toEqual([["DELETE /schemas/property/p1", null]]);
    expect(await question.count()).toBe(0);
  });
});

describe("the field dialog", () => {
  it("derives the key from the name until the key is typed, and adds the field last", async () => {
    const { page } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Add Field" }).click();
    const dialog = page.getByRole("dialog", { name: "Add Field" });
    const name = dialog.getByLabel("Field Name");
    const key = dialog.getByLabel("Key");

    await name.fill("Postal-Code (CA)");
    expect(await key.inputValue()).toBe("postal_code_ca");
    await key.fill("zip");
    await name.fill("Postal Code");
    expect(await key.inputValue()).toBe("zip");

    await dialog.getByRole("combobox", { name: "Type" }).click();
    await page.getByRole("option", { name: "Number" }).click();
    await dialog.getByRole("switch", { name: "Required" }).click();
    await dialog.getByRole("button", { name: "Add Field" }).click();

    await notice(suite.page, "Field added").waitFor();
    await dialog.waitFor({ state: "hidden" });
    expect(changes()).toEqual([
      [
        "POST /schemas/s1/fields",
        [
          ["name", "Postal Code"],
          ["key", "zip"],
          ["type", "number"],
          ["required", true],
          ["description", ""],
          ["sortOrder", 3],
        ],
      ],
    ]);
    await expect.poll(fieldRows).toHaveLength(4);
  });

  it("edits a field without touching its key, and opens Add Field empty afterwards", async () => {
    const { page } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Edit Entry Code" }).click();
    const dialog = page.getByRole("dialog", { name: "Edit Field" });
    expect(await dialog.getByLabel("AI Hint").inputValue()).toBe("Top-right corner");
    expect(await dialog.getByRole("switch", { name: "Required" }).getAttribute("aria-checked")).toBe("true");

    await dialog.getByLabel("Field Name").fill("Code on the Card");
    expect(await dialog.getByLabel("Key").inputValue()).toBe("entry_code");
    await dialog.getByLabel("AI Hint").fill("");
    await dialog.getByRole("button", { name: "Save Changes" }).click();

    await notice(suite.page, "Field updated").waitFor();
    expect(changes()).toEqual([
      [
        "PUT /schemas/s1/fields/a",
        [
          ["name", "Code on the Card"],
          ["key", "entry_code"],
          ["type", "text"],
          ["required", true],
          ["description", ""],
        ],
      ],
    ]);

    await dialog.waitFor({ state: "hidden" });
    await page.getByRole("button", { name: "Add Field" }).click();
    const fresh = page.getByRole("dialog", { name: "Add Field" });
    expect(await fresh.getByLabel("Field Name").inputValue()).toBe("");
    expect(await fresh.getByRole("combobox", { name: "Type" }).textContent()).toBe("Text");
    expect(await fresh.getByRole("switch", { name: "Required" }).getAttribute("aria-checked")).toBe("false");
    expect(await fresh.getByRole("button", { name: "Add Field" }).isDisabled()).toBe(true);
  });

  it("keeps the dialog open with its values when the service refuses the field", async () => {
    const { page, service } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await page.getByRole("button", { name: "Add Field" }).click();
    const dialog = page.getByRole("dialog", { name: "Add Field" });
    await dialog.getByLabel("Field Name").fill("Entry Code");
    await dialog.getByLabel("AI Hint").fill("Printed on the card");
    await dialog.getByRole("button", { name: "Add Field" }).click();

    await notice(suite.page, 'A field with key "entry_code" already exists').waitFor();
    expect(service.requests().at(-1)?.status).toBe(409);
    expect(await dialog.isVisible()).toBe(true);
    expect(await dialog.getByLabel("Field Name").inputValue()).toBe("Entry Code");
    expect(await dialog.getByLabel("Key").inputValue()).toBe("entry_code");
    expect(await dialog.getByLabel("AI Hint").inputValue()).toBe("Printed on the card");
    expect(await dialog.getByRole("button", { name: "Add Field" }).isEnabled()).toBe(true);
  });
});

describe("deleting a field", () => {
  it("asks first, sends the deletion and closes the question also when the service refuses", async () => {
    const { page, service } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    const question = page.getByRole("alertdialog", { name: "Delete field?" });

    await page.getByRole("button", { name: "Delete Field B" }).click();
    await question
      .getByText("This permanently removes the field from the schema. Existing extracted data is unaffected.")
      .waitFor();
    await question.getByRole("button", { name: "Delete" }).click();
    await notice(suite.page, "Field deleted").waitFor();
    await expect.poll(fieldRows).toEqual(["a", "c"]);

    service.answerNext({ method: "DELETE", status: 500, body: { message: "Could not delete the field" } });
    await page.getByRole("button", { name: "Delete Field C" }).click();
    await question.getByRole("button", { name: "Delete" }).click();
    await notice(suite.page, "Could not delete the field").waitFor();
    await question.waitFor({ state: "hidden" });

    expect(changes()).toEqual([
      ["DELETE /schemas/s1/fields/b", null],
      ["DELETE /schemas/s1/fields/c", null],
    ]);
    expect(await fieldRows()).toEqual(["a", "c"]);
  });
});

describe("reordering by drag and drop", () => {
  async function drag(from: string, onto: string) {
    await suite.page.locator(`li[data-field-id="${from}"]`).dragTo(suite.page.locator(`li[data-field-id="${onto}"]`));
  }

  it("sends the whole new order without a notification, and the list follows the reload", async () => {
    const { page } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await card().getByText("Entry Form").waitFor();

    await drag("a", "c");

    await expect.poll(fieldRows).toEqual(["b", "c", "a"]);
    expect(changes()).toEqual([["PATCH /schemas/s1/fields/reorder", [["ids", ["b", "c", "a"]]]]]);
    await page.waitForTimeout(300);
    expect(await notices(page).count()).toBe(0);

    await drag("a", "b");
    await expect.poll(fieldRows).toEqual(["a", "b", "c"]);
    expect(changes().at(-1)).toEqual(["PATCH /schemas/s1/fields/reorder", [["ids", ["a", "b", "c"]]]]);
  });

  it("sends nothing for a field dropped onto itself, and keeps the order when the service refuses", async () => {
    const { page, service } = suite;
    await openSchemas();
    await chooseProperty("Harbour Lights");
    await card().getByText("Entry Form").waitFor();

    await drag("b", "b");
    await page.waitForTimeout(300);
    expect(changes()).toEqual([]);

    service.answerNext({ method: "PATCH", status: 400, body: { message: ["ids must list every field of the schema once"] } });
    await drag("c", "a");
    await notice(suite.page, "ids must list every field of the schema once").waitFor();
    expect(changes()).toEqual([["PATCH /schemas/s1/fields/reorder", [["ids", ["c", "a", "b"]]]]]);
    expect(await fieldRows()).toEqual(["a", "b", "c"]);
  });
});
