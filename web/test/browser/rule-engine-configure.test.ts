import { describe, expect, it } from "vitest";

import { ADMIN, signedInAs, waitForPath } from "./accounts";
import { useBrowserSuite } from "./harness";
import { holdRequests, notice } from "./page-parts";

const suite = useBrowserSuite();

const STARTS_WITH_HL = { type: "field_condition", field: "entry_code", operator: "starts_with", value: "HL" };
// A field the schema no longer has.
const RETIRED = { type: "field_condition", field: "retired_field", operator: "equals", value: "x" };
const FIRST_GROUP = { type: "condition_group", logic: "and", conditions: [STARTS_WITH_HL, RETIRED], label: "checks" };
const SECOND_GROUP = { type: "condition_group", logic: "or", conditions: [STARTS_WITH_HL] };
const UNKNOWN = { type: "postal_region", regions: ["ON"] };

const PROPERTIES = [
  {
    id: "p1",
    name: "Harbour Lights",
    customRules: [
      { type: "duplicate_entry" },
      UNKNOWN,
      { type: "code_valid" },
      FIRST_GROUP,
      { type: "confidence_threshold" },
      SECOND_GROUP,
    ],
  },
  { id: "p2", name: "Maple Rewards", customRules: [{ type: "code_unique" }, SECOND_GROUP] },
  { id: "p3", name: "Pine Ridge", customRules: null },
];

const SCHEMA = {
  propertyId: "p1",
  name: "Entry Form",
  fields: [
    { id: "f1", name: "Entry Code", key: "entry_code", type: "text", required: true },
    { id: "f2", name: "Amount", key: "amount", type: "number", required: false },
    { id: "f3", name: "Opted In", key: "opted_in", type: "boolean", required: false },
  ],
};

const SWITCHES = ["Entry code valid", "Entry code unique", "Date in campaign range", "No duplicate entries"];

async function openConfiguration() {
  suite.service.seed({ users: [ADMIN], properties: PROPERTIES, schemas: [SCHEMA] });
  await signedInAs(suite, ADMIN);
  await suite.openApp("/rule-engine/configure");
  await suite.page.getByText("Select a property to configure its rules").waitFor();
}

async function choose(select: string, option: string, index = 0) {
  await suite.page.getByRole("combobox", { name: select }).nth(index).click();
  await suite.page.getByRole("option", { name: option, exact: true }).click();
  await suite.page.getByRole("listbox").waitFor({ state: "hidden" });
}

async function chooseProperty(name: string) {
  await choose("Property", name);
}

// The names of the switches that are on.
async function switchedOn() {
  await suite.page.getByRole("switch").first().waitFor();
  const on: string[] = [];
  for (const name of SWITCHES) {
    if ((await suite.page.getByRole("switch", { name }).getAttribute("aria-checked")) === "true") on.push(name);
  }
  return on;
}

async function conditionRows() {
  const { page } = suite;
  const fields = await page.getByRole("combobox", { name: "Field" }).allTextContents();
  const operators = await page.getByRole("combobox", { name: "Operator" }).allTextContents();
  return fields.map((field, index) => [field, operators[index]]);
}

function patches() {
  return suite.service
    .requests()
    .filter((request) => request.method === "PATCH")
    .map((request) => ({ path: request.path, body: request.body }));
}

describe("rule configuration", () => {
  it("is reached from the validation results", async () => {
    suite.service.seed({ users: [ADMIN], properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp("/rule-engine");

    await suite.page.getByRole("link", { name: "Configure Rules" }).click();

    await waitForPath(suite, "/rule-engine/configure");
    await suite.page.getByRole("heading", { name: "Configure Rules" }).waitFor();
  });

  it("saves the switched rules and edited conditions, keeping what it does not show", async () => {
    const { page } = suite;
    await openConfiguration();
    await chooseProperty("Harbour Lights");

    expect(await switchedOn()).toEqual(["Entry code valid", "No duplicate entries"]);
    expect(await conditionRows()).toEqual([
      ["Entry Code (text)", "starts with"],
      ["retired_field", "equals"],
    ]);

    await page.getByRole("switch", { name: "Entry code valid" }).click();
    await page.getByRole("switch", { name: "Date in campaign range" }).click();
    await choose("Match", "ANY");
    await page.getByRole("button", { name: "Add Condition" }).click();
    expect((await conditionRows())[2]).toEqual(["Entry Code (text)", "is not empty"]);
    await choose("Field", "Amount (number)", 2);
    await choose("Operator", "between", 2);
    await page.getByRole("textbox", { name: "Value" }).nth(2).fill("5");
    await page.getByRole("textbox", { name: "Maximum" }).fill("10");
    await page.getByRole("button", { name: "Add Condition" }).click();
    await choose("Field", "Opted In (boolean)", 3);
    // A boolean field starts on an operator its own list does not offer.
    expect((await conditionRows())[3]).toEqual(["Opted In (boolean)", "is_not_empty"]);
    await choose("Operator", "is true", 3);
    expect(patches()).toEqual([]);

    const { release } = await holdRequests(suite.page, "**/api/v1/properties/p1", "PATCH");
    await page.getByRole("button", { name: "Save Rules" }).click();
    await page.getByRole("button", { name: "Saving…" }).waitFor();
    expect(await page.getByRole("button", { name: "Saving…" }).isDisabled()).toBe(true);
    release();
    await notice(suite.page, "Rules saved").waitFor();

    expect(patches()).toEqual([
      {
        path: "/properties/p1",
        body: {
          customRules: [
            { type: "date_in_range" },
            { type: "duplicate_entry" },
            {
              ...FIRST_GROUP,
              logic: "or",
              conditions: [
                STARTS_WITH_HL,
                RETIRED,
                { type: "field_condition", field: "amount", operator: "between", value: "5", value2: "10" },
                { type: "field_condition", field: "opted_in", operator: "is_true" },
              ],
            },
            UNKNOWN,
            SECOND_GROUP,
          ],
        },
      },
    ]);
    // The saved record reloads; the editor stays as the user left it.
    await expect
      .poll(() => suite.service.requests().filter((r) => r.method === "GET" && r.path === "/properties/p1").length)
      .toBe(2);
    expect(await switchedOn()).toEqual(["Date in campaign range", "No duplicate entries"]);
    expect(await conditionRows()).toHaveLength(4);
  });

  it("shows the service's message when a save fails and keeps the edits for another try", async () => {
    const { page, service } = suite;
    await openConfiguration();
    await chooseProperty("Pine Ridge");
    await page.getByRole("switch", { name: "Entry code unique" }).click();
    service.answerNext({
      method: "PATCH",
      path: "/properties/p3",
      status: 400,
      body: { message: ["customRules must contain valid rules"], statusCode: 400 },
    });

    await page.getByRole("button", { name: "Save Rules" }).click();

    await notice(suite.page, "customRules must contain valid rules").waitFor();
    expect(await page.getByRole("button", { name: "Save Rules" }).isEnabled()).toBe(true);
    expect(await switchedOn()).toEqual(["Entry code unique"]);
    await page.getByRole("button", { name: "Save Rules" }).click();
    await notice(suite.page, "Rules saved").waitFor();
    expect(patches().map((patch) => patch.body)).toEqual([
      { customRules: [{ type: "code_unique" }] },
      { customRules: [{ type: "code_unique" }] },
    ]);
  });

  it("keeps a save made before leaving the property and coming back, and saves it again unchanged", async () => {
    const { page } = suite;
    await openConfiguration();
    await chooseProperty("Pine Ridge");
    await page.getByRole("switch", { name: "Date in campaign range" }).click();
    const { release } = await holdRequests(suite.page, "**/api/v1/properties/p3", "PATCH");
    await page.getByRole("button", { name: "Save Rules" }).click();
    await page.getByRole("button", { name: "Saving…" }).waitFor();

    // Back on the first property before the save is answered: its cached record is the one from before the save.
    await chooseProperty("Maple Rewards");
    await expect.poll(switchedOn, { timeout: 10_000 }).toEqual(["Entry code unique"]);
    await chooseProperty("Pine Ridge");
    await expect.poll(switchedOn, { timeout: 10_000 }).toEqual(["Date in campaign range"]);
    release();
    await notice(suite.page, "Rules saved").waitFor();
    await expect
      .poll(() => suite.service.requests().filter((r) => r.method === "GET" && r.path === "/properties/p3").length, {
        timeout: 10_000,
      })
      .toBe(2);
    expect(await switchedOn()).toEqual(["Date in campaign range"]);

    await page.getByRole("button", { name: "Save Rules" }).click();
    await expect.poll(() => patches().length, { timeout: 10_000 }).toBe(2);
    expect(patches().map((patch) => patch.body)).toEqual([
      { customRules: [{ type: "date_in_range" }] },
      { customRules: [{ type: "date_in_range" }] },
    ]);
  });

  it("offers no save until the chosen property's record is on hand, then shows its rules", async () => {
    const { page } = suite;
    await openConfiguration();
    await chooseProperty("Harbour Lights");
    await page.getByRole("switch", { name: "Entry code unique" }).click();
    const { release } = await holdRequests(suite.page, "**/api/v1/properties/p3", "GET");

    await chooseProperty("Pine Ridge");

    await page.getByText("Loading…").waitFor();
    expect(await page.getByRole("button", { name: "Save Rules" }).count()).toBe(0);
    expect(await page.getByRole("switch").count()).toBe(0);
    release();
    expect(await switchedOn()).toEqual([]);
    await page.getByRole("button", { name: "Save Rules" }).click();
    await notice(suite.page, "Rules saved").waitFor();
    expect(patches()).toEqual([{ path: "/properties/p3", body: { customRules: [] } }]);
  });

  it("offers no save for a property whose record cannot be loaded", async () => {
    const { page, service } = suite;
    await openConfiguration();
    service.answerNext({ method: "GET", path: "/properties/p3", status: 500, count: 2 });

    await chooseProperty("Pine Ridge");

    await page.getByText("The rules of this property could not be loaded.").waitFor();
    expect(await page.getByRole("button", { name: "Save Rules" }).count()).toBe(0);
  });

  it("offers no condition editor without a schema and saves the stored group unchanged", async () => {
    const { page } = suite;
    await openConfiguration();
    await chooseProperty("Maple Rewards");

    await page.getByText("Create a schema for this property first to add field conditions.").waitFor();
    expect(await page.getByRole("button", { name: "Add Condition" }).count()).toBe(0);
    await page.getByRole("switch", { name: "Entry code valid" }).click();
    await page.getByRole("button", { name: "Save Rules" }).click();

    await notice(suite.page, "Rules saved").waitFor();
    expect(patches()).toEqual([
      {
        path: "/properties/p2",
        body: { customRules: [{ type: "code_valid" }, { type: "code_unique" }, SECOND_GROUP] },
      },
    ]);
  });
});
