import { PlusIcon } from "lucide-react";

import { isRecord } from "@/api/service-data";
import { ConditionRow } from "@/features/rule-engine/condition-row";
import { newCondition, shownText, type ConditionGroup } from "@/features/rule-engine/custom-rules";
import type { SchemaField } from "@/features/schemas/schema-api";
import { Button } from "@/kit/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/kit/card";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface CustomConditionsCardProps {
  group: ConditionGroup;
  // The schema's fields; none while the property has no schema or it has not loaded.
  fields: SchemaField[];
  onChange: (group: ConditionGroup) => void;
}

// Without schema fields there is nothing to build a condition on, so no editor is offered; stored conditions
// stay as they are.
export function CustomConditionsCard({ group, fields, onChange }: CustomConditionsCardProps) {
  const hasFields = fields.length > 0;
  const setConditions = (conditions: ConditionGroup["conditions"]) => onChange({ ...group, conditions });
  const addCondition = () => setConditions([...group.conditions, newCondition(fields)]);

  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-base">Custom Conditions</CardTitle>
        <CardDescription>
          {hasFields
            ? "Field conditions using the property schema."
            : "Create a schema for this property first to add field conditions."}
        </CardDescription>
      </CardHeader>
      {hasFields && (
        <CardContent className="flex flex-col gap-3">
          <div className="flex items-center gap-2 text-sm">
            Match
            <Select
              value={shownText(group.logic) || null}
              onValueChange={(logic) => {
                if (logic === "and" || logic === "or") onChange({ ...group, logic });
              }}
            >
              <SelectTrigger aria-label="Match" className="h-7 w-20 text-xs">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value="and">ALL</SelectItem>
                <SelectItem value="or">ANY</SelectItem>
              </SelectContent>
            </Select>
            of the following:
          </div>
          {group.conditions.length === 0 && <p className="text-sm text-muted-foreground">No conditions yet.</p>}
          {group.conditions.map(
            (condition, index) =>
              isRecord(condition) && (
                <ConditionRow
                  key={index}
                  condition={condition}
                  fields={fields}
                  onChange={(changed) =>
                    setConditions(group.conditions.map((old, at) => (at === index ? changed : old)))
                  }
                  onRemove={() => setConditions(group.conditions.filter((_, at) => at !== index))}
                />
              ),
          )}
          <div>
            <Button variant="outline" size="sm" onClick={addCondition}>
              <PlusIcon data-icon="inline-start" />
              Add Condition
            </Button>
          </div>
        </CardContent>
      )}
    </Card>
  );
}
