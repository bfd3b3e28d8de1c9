import { describe, expect, it } from "vitest";

import {
  newCondition,
  operatorsForFieldType,
  operatorTakesValue,
  readCustomRules,
  withField,
  withOperator,
  writeCustomRules,
  type FieldCondition,
  type RuleOperator,
  type RuleSet,
} from "@/features/rule-engine/custom-rules";
import type { FieldType } from "@/features/schemas/schema-api";

const CODE_PRESENT: FieldCondition = { type: "field_condition", field: "entry_code", operator: "is_not_empty" };
const AMOUNT_RANGE: FieldCondition = {
  type: "field_condition",
  field: "amount",
  operator: "between",
  value: "5",
  value2: "10",
  weight: 2,
};
const GROUP = { type: "condition_group", logic: "or", conditions: [CODE_PRESENT], label: "entry checks" };
const SECOND_GROUP = { type: "condition_group", logic: "and", conditions: [AMOUNT_RANGE] };
const UNKNOWN = { type: "postal_region", regions: ["ON", "QC"] };

// Readable rules, as the screen reads them once it has them.
function read(stored: unknown): RuleSet {
  const rules = readCustomRules(stored);
  if (!rules) throw new Error("unreadable rules");
  return rules;
}

describe("reading customRules", () => {
  it.each<{ name: string; stored: unknown[] | null | undefined; on: string[] }>([
    { name: "no list", stored: undefined, on: [] },
    { name: "a null list", stored: null, on: [] },
    {
      name: "built-ins in any order",
      stored: [{ type: "duplicate_entry" }, { type: "code_valid" }],
      on: ["code_valid", "duplicate_entry"],
    },
    {
      name: "a stored threshold element",
      stored: [{ type: "confidence_threshold" }, { type: "code_unique" }],
      on: ["code_unique"],
    },
    {
      name: "elements that are no rule at all",
      stored: [null, "code_valid", 7, { type: "date_in_range" }],
      on: ["date_in_range"],
    },
  ])("switches on what $name names", ({ stored, on }) => {
    const { enabled } = read(stored);

    expect(Object.keys(enabled).filter((type) => enabled[type as keyof typeof enabled])).toEqual(on);
  });

  it("edits the first group with all its members and starts a new one when there is none", () => {
    expect(read([UNKNOWN, GROUP, SECOND_GROUP]).group).toEqual(GROUP);
    expect(read([{ type: "condition_group", logic: "and" }]).group.conditions).toEqual([]);
    expect(read([{ type: "code_valid" }]).group).toEqual({
      type: "condition_group",
      logic: "and",
      conditions: [],
    });
  });

  it.each<{ stored: string; customRules: unknown }>([
    { stored: "a JSON text", customRules: JSON.stringify([{ type: "code_valid" }]) },
    { stored: "an object", customRules: { type: "code_valid" } },
    { stored: "a number", customRules: 3 },
    {
      stored: "a first group whose conditions are no list",
      customRules: [{ type: "condition_group", logic: "and", conditions: "entry_code starts with HL" }],
    },
  ])("cannot read rules stored as $stored", ({ customRules }) => {
    expect(readCustomRules(customRules)).toBeNull();
  });
});

describe("writing customRules", () => {
  const keep = (rules: RuleSet) => rules;

  it.each<{ name: string; stored: unknown[] | null; edit: (rules: RuleSet) => RuleSet; written: unknown[] }>([
    {
      name: "built-ins only, in their fixed order",
      stored: [{ type: "duplicate_entry" }, { type: "code_valid" }],
      edit: keep,
      written: [{ type: "code_valid" }, { type: "duplicate_entry" }],
    },
    {
      name: "switches turned on and off",
      stored: [{ type: "duplicate_entry" }, { type: "code_valid" }],
      edit: (rules) => ({ ...rules, enabled: { ...rules.enabled, code_valid: false, date_in_range: true } }),
      written: [{ type: "date_in_range" }, { type: "duplicate_entry" }],
    },
    {
      name: "nothing for an empty list",
      stored: null,
      edit: keep,
      written: [],
    },
    {
      name: "a group after the built-ins, with its own members",
      stored: [GROUP, { type: "code_unique" }],
      edit: keep,
      written: [{ type: "code_unique" }, GROUP],
    },
    {
      name: "no group once its last condition is removed",
      stored: [GROUP, { type: "code_unique" }],
      edit: (rules) => ({ ...rules, group: { ...rules.group, conditions: [] } }),
      written: [{ type: "code_unique" }],
    },
    {
      name: "a new group once it holds a condition",
      stored: [],
      edit: (rules) => ({ ...rules, group: { ...rules.group, conditions: [CODE_PRESENT] } }),
      written: [{ type: "condition_group", logic: "and", conditions: [CODE_PRESENT] }],
    },
    {
      name: "unknown elements and later groups unchanged after the edited ones, without the threshold",
      stored: [UNKNOWN, { type: "duplicate_entry" }, GROUP, { type: "confidence_threshold" }, SECOND_GROUP, "x"],
      edit: (rules) => ({
        ...rules,
        enabled: { ...rules.enabled, code_valid: true },
        group: { ...rules.group, logic: "and", conditions: [AMOUNT_RANGE, CODE_PRESENT] },
      }),
      written: [
        { type: "code_valid" },
        { type: "duplicate_entry" },
        { ...GROUP, logic: "and", conditions: [AMOUNT_RANGE, CODE_PRESENT] },
        UNKNOWN,
        SECOND_GROUP,
        "x",
      ],
    },
    {
      name: "unknown elements also when the edited group is emptied",
      stored: [GROUP, SECOND_GROUP, UNKNOWN],
      edit: (rules) => ({ ...rules, group: { ...rules.group, conditions: [] } }),
      written: [SECOND_GROUP, UNKNOWN],
    },
  ])("writes $name", ({ stored, edit, written }) => {
    expect(writeCustomRules(edit(read(stored)))).toEqual(written);
  });

  it("writes an untouched group back as stored, values of every type and members out of place included", () => {
    const group = {
      label: { by: "ops" },
      conditions: [
        { type: "field_condition", field: "age", operator: "between", value: 18, value2: 65 },
        null,
        { value: ["ON", "QC"], type: "field_condition", field: "province", operator: "in" },
        { type: "field_condition", field: 7, operator: "equals", value: true },
      ],
      type: "condition_group",
      logic: "or",
    };

    expect(JSON.stringify(writeCustomRules(read([group, { type: "code_valid" }])))).toBe(
      JSON.stringify([{ type: "code_valid" }, group]),
    );
  });
});

describe("operators", () => {
  it.each<{ type: FieldType; operators: RuleOperator[] }>([
    {
      type: "number",
      operators: ["is_not_empty", "is_empty", "equals", "not_equals", "gt", "lt", "between"],
    },
    { type: "date", operators: ["is_not_empty", "is_empty", "equals", "before", "after"] },
    { type: "boolean", operators: ["is_true", "is_false"] },
    // A type this client does not know yet compares as text.
    ...["text", "email", "phone", "currency"].map((type) => ({
      type: type as FieldType,
      operators: [
        "is_not_empty",
        "is_empty",
        "equals",
        "not_equals",
        "contains",
        "starts_with",
        "ends_with",
      ] as RuleOperator[],
    })),
  ])("offers a $type field its operators in order", ({ type, operators }) => {
    expect(operatorsForFieldType(type).map((operator) => operator.value)).toEqual(operators);
  });

  it("labels each operator as the picker shows it", () => {
    expect(operatorsForFieldType("number").map((operator) => operator.label)).toEqual([
      "is not empty",
      "is empty",
      "equals",
      "does not equal",
      "greater than",
      "less than",
      "between",
    ]);
  });

  it.each<{ operator: RuleOperator; takesValue: boolean }>([
    { operator: "is_empty", takesValue: false },
    { operator: "is_not_empty", takesValue: false },
    { operator: "is_true", takesValue: false },
    { operator: "is_false", takesValue: false },
    { operator: "equals", takesValue: true },
    { operator: "between", takesValue: true },
    { operator: "before", takesValue: true },
    { operator: "starts_with", takesValue: true },
  ])("$operator takes a value: $takesValue", ({ operator, takesValue }) => {
    expect(operatorTakesValue(operator)).toBe(takesValue);
  });
});

describe("editing a condition", () => {
  it("starts a new condition on the schema's first field, or on none", () => {
    expect(newCondition([{ key: "entry_code" }, { key: "amount" }])).toEqual(CODE_PRESENT);
    expect(newCondition([])).toEqual({ type: "field_condition", field: "", operator: "is_not_empty" });
  });

  it.each<{ name: string; edit: (condition: FieldCondition) => FieldCondition; result: FieldCondition }>([
    {
      name: "another field starts from is_not_empty, also for a boolean field",
      edit: (condition) => withField(condition, "opted_in"),
      result: { type: "field_condition", field: "opted_in", operator: "is_not_empty", weight: 2 },
    },
    {
      name: "a cleared field",
      edit: (condition) => withField(condition, ""),
      result: { type: "field_condition", field: "", operator: "is_not_empty", weight: 2 },
    },
    {
      name: "another operator",
      edit: (condition) => withOperator(condition, "gt"),
      result: { type: "field_condition", field: "amount", operator: "gt", weight: 2 },
    },
  ])("drops both values for $name and keeps other members", ({ edit, result }) => {
    expect(edit(AMOUNT_RANGE)).toEqual(result);
  });
});
