import { Trash2Icon } from "lucide-react";

import {
  operatorsForFieldType,
  operatorTakesValue,
  shownText,
  withField,
  withOperator,
  type FieldCondition,
  type RuleOperator,
} from "@/features/rule-engine/custom-rules";
import type { SchemaField } from "@/features/schemas/schema-api";
import { Button } from "@/kit/button";
import { Input } from "@/kit/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface ConditionRowProps {
  condition: FieldCondition;
  fields: SchemaField[];
  // Receives the whole new condition.
  onChange: (condition: FieldCondition) => void;
  onRemove: () => void;
}

// A stored condition may name a field the schema no longer has: it keeps its field and operator, shown as their
// own text, and offers no operators to choose from. Stored values of any type show as their text.
export function ConditionRow({ condition, fields, onChange, onRemove }: ConditionRowProps) {
  const fieldKey = shownText(condition.field);
  const operator = shownText(condition.operator);
  const field = fields.find((candidate) => candidate.key === fieldKey);
  const operators = field ? operatorsForFieldType(field.type) : [];
  const takesValue = operator !== "" && operatorTakesValue(condition.operator);

  return (
    <div className="flex flex-wrap items-center gap-2">
      <Select
        value={fieldKey || null}
        onValueChange={(chosen) => onChange(withField(condition, chosen ?? ""))}
      >
        <SelectTrigger aria-label="Field" className="w-44">
          <SelectValue placeholder="Select field…" />
        </SelectTrigger>
        <SelectContent>
          {fields.map((candidate) => (
            <SelectItem key={candidate.id} value={candidate.key}>
              {candidate.name}{" "}
              <span className="text-xs text-muted-foreground">({candidate.type})</span>
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <Select
        value={operator || null}
        onValueChange={(chosen) => {
          if (chosen) onChange(withOperator(condition, chosen as RuleOperator));
        }}
        disabled={fieldKey === ""}
      >
        <SelectTrigger aria-label="Operator" className="w-40">
          <SelectValue placeholder="operator" />
        </SelectTrigger>
        <SelectContent>
          {operators.map((operator) => (
            <SelectItem key={operator.value} value={operator.value}>
              {operator.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      {takesValue && (
        <Input
          aria-label="Value"
          placeholder="value"
          className="w-32"
          value={shownText(condition.value)}
          onChange={(event) => onChange({ ...condition, value: event.target.value })}
        />
      )}
      {operator === "between" && (
        <Input
          aria-label="Maximum"
          placeholder="max"
          className="w-32"
          value={shownText(condition.value2)}
          onChange={(event) => onChange({ ...condition, value2: event.target.value })}
        />
      )}
      <Button variant="ghost" size="icon" aria-label="Remove condition" onClick={onRemove}>
        <Trash2Icon className="text-destructive" />
      </Button>
    </div>
  );
}
