import { isRecord, storedList } from "@/api/service-data";
import type { FieldType } from "@/features/schemas/schema-api";

// The stored form of a property's `customRules` and the edits the rule configuration makes to it. The service
// evaluates the rules; the client only reads, edits and writes the list.

// The built-in checks that a property switches on by storing {type}; absent means off.
export type SwitchableRuleType = "code_valid" | "code_unique" | "date_in_range" | "duplicate_entry";

export type BuiltInRuleType = "confidence_threshold" | SwitchableRuleType;

export interface BuiltInRule {
  type: BuiltInRuleType;
  label: string;
  description: string;
}

// In the order the screen lists them. The confidence threshold check is always on and never stored.
export const BUILT_IN_RULES: BuiltInRule[] = [
  {
    type: "confidence_threshold",
    label: "Confidence threshold",
    description: "Rejects entries below the property confidence threshold",
  },
  { type: "code_valid", label: "Entry code valid", description: "Entry code must exist in the uploaded code list" },
  { type: "code_unique", label: "Entry code unique", description: "Code must not exceed the multi-entry limit" },
  {
    type: "date_in_range",
    label: "Date in campaign range",
    description: "Entry date must fall within campaign start/end",
  },
  { type: "duplicate_entry", label: "No duplicate entries", description: "Same name + code cannot already exist" },
];

// The order in which switched-on rules are written, whatever order they were stored in.
export const SWITCHABLE_RULES: SwitchableRuleType[] = ["code_valid", "code_unique", "date_in_range", "duplicate_entry"];

export type RuleOperator =
  | "is_not_empty"
  | "is_empty"
  | "equals"
  | "not_equals"
  | "gt"
  | "lt"
  | "between"
  | "before"
  | "after"
  | "is_true"
  | "is_false"
  | "contains"
  | "starts_with"
  | "ends_with";

// A condition as stored: its members may hold any JSON value, and those beyond the known ones are carried along
// untouched, since the service may store more than this client edits. Only a value the user edits becomes the
// typed text.
export interface FieldCondition {
  type?: unknown;
  // The key of a schema field; empty while none is chosen.
  field?: unknown;
  operator?: unknown;
  value?: unknown;
  // The upper bound of "between".
  value2?: unknown;
  [member: string]: unknown;
}

// The group as stored, its conditions in their stored order. A condition that is no record stays where it stood:
// the editor shows none for it and writes it back as it came.
export interface ConditionGroup {
  type: "condition_group";
  // "and": every condition must hold; "or": any one.
  logic?: unknown;
  conditions: unknown[];
  [member: string]: unknown;
}

export interface RuleSet {
  enabled: Record<SwitchableRuleType, boolean>;
  group: ConditionGroup;
  // Elements the screen neither shows nor edits (other types, condition groups after the first), in their stored
  // order. Dropping them on save would lose rules the user never saw.
  kept: unknown[];
}

type FieldKind = "number" | "date" | "boolean" | "other";

const OPERATORS: { value: RuleOperator; label: string; kinds: FieldKind[] }[] = [
  { value: "is_not_empty", label: "is not empty", kinds: ["number", "date", "other"] },
  { value: "is_empty", label: "is empty", kinds: ["number", "date", "other"] },
  { value: "equals", label: "equals", kinds: ["number", "date", "other"] },
  { value: "not_equals", label: "does not equal", kinds: ["number", "other"] },
  { value: "gt", label: "greater than", kinds: ["number"] },
  { value: "lt", label: "less than", kinds: ["number"] },
  { value: "between", label: "between", kinds: ["number"] },
  { value: "before", label: "before", kinds: ["date"] },
  { value: "after", label: "after", kinds: ["date"] },
  { value: "is_true", label: "is true", kinds: ["boolean"] },
  { value: "is_false", label: "is false", kinds: ["boolean"] },
  { value: "contains", label: "contains", kinds: ["other"] },
  { value: "starts_with", label: "starts with", kinds: ["other"] },
  { value: "ends_with", label: "ends with", kinds: ["other"] },
];

function kindOf(fieldType: FieldType): FieldKind {
  return fieldType === "number" || fieldType === "date" || fieldType === "boolean" ? fieldType : "other";
}

// Text, e-mail, phone and any type this client does not know compare as text.
export function operatorsForFieldType(fieldType: FieldType): { value: RuleOperator; label: string }[] {
  const kind = kindOf(fieldType);
  return OPERATORS.filter((operator) => operator.kinds.includes(kind)).map(({ value, label }) => ({ value, label }));
}

export function operatorTakesValue(operator: unknown): boolean {
  return !["is_empty", "is_not_empty", "is_true", "is_false"].includes(operator as RuleOperator);
}

// A stored value as the editor shows it: a text as it is, nothing as the empty text, any other value as its JSON
// text.
export function shownText(value: unknown): string {
  if (typeof value === "string") return value;
  return value === undefined || value === null ? "" : JSON.stringify(value);
}

export function newConditionGroup(): ConditionGroup {
  return { type: "condition_group", logic: "and", conditions: [] };
}

function typeOf(element: unknown): unknown {
  return isRecord(element) ? element.type : undefined;
}

function isSwitchable(type: unknown): type is SwitchableRuleType {
  return SWITCHABLE_RULES.includes(type as SwitchableRuleType);
}

// The first group is kept as stored, with every condition in it; the editor replaces only what the user changes.
// Conditions that are absent or null count as none.
function readGroup(stored: Record<string, unknown>): ConditionGroup | null {
  const conditions = storedList(stored.conditions);
  return conditions && { ...stored, type: "condition_group", conditions };
}

// Elements are read by type wherever they stand; an absent or null list counts as empty, and a null element is no
// rule. Rules that cannot be read (anything but a list, or a first group whose conditions are no list) read as
// null: nothing may be saved over them.
export function readCustomRules(customRules: unknown): RuleSet | null {
  const elements = storedList(customRules)?.filter((element) => element !== null);
  if (!elements) return null;
  const enabled = Object.fromEntries(
    SWITCHABLE_RULES.map((type) => [type, elements.some((element) => typeOf(element) === type)]),
  ) as Record<SwitchableRuleType, boolean>;

  let group: ConditionGroup | null | undefined;
  const kept: unknown[] = [];
  for (const element of elements) {
    const type = typeOf(element);
    // The threshold check is always on; a stored element for it means nothing and is not written back.
    if (isSwitchable(type) || type === "confidence_threshold") continue;
    if (type === "condition_group" && group === undefined && isRecord(element)) {
      group = readGroup(element);
      if (!group) return null;
    } else {
      kept.push(element);
    }
  }
  return { enabled, group: group ?? newConditionGroup(), kept };
}

// Switched-on rules in their fixed order, then the group while it holds a condition, then the kept elements as
// they were stored.
export function writeCustomRules({ enabled, group, kept }: RuleSet): unknown[] {
  return [
    ...SWITCHABLE_RULES.filter((type) => enabled[type]).map((type) => ({ type })),
    ...(group.conditions.length > 0 ? [group] : []),
    ...kept,
  ];
}

// A new condition starts on the schema's first field (none when it has no fields).
export function newCondition(fields: readonly { key: string }[]): FieldCondition {
  return { type: "field_condition", field: fields[0]?.key ?? "", operator: "is_not_empty" };
}

function withoutValues(condition: FieldCondition): FieldCondition {
  const rest = { ...condition };
  delete rest.value;
  delete rest.value2;
  return rest;
}

// Another field starts again from "is_not_empty", whatever the field's type: the old values meant nothing to it.
export function withField(condition: FieldCondition, field: string): FieldCondition {
  return { ...withoutValues(condition), field, operator: "is_not_empty" };
}

export function withOperator(condition: FieldCondition, operator: RuleOperator): FieldCondition {
  return { ...withoutValues(condition), operator };
}
