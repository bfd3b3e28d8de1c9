import { Settings2Icon } from "lucide-react";
import { useState } from "react";

import { ApiError } from "@/api/api-error";
import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties, useProperty, useUpdateProperty } from "@/api/properties";
import { BuiltInRulesCard } from "@/features/rule-engine/built-in-rules-card";
import { CustomConditionsCard } from "@/features/rule-engine/custom-conditions-card";
import { readCustomRules, writeCustomRules, type RuleSet } from "@/features/rule-engine/custom-rules";
import { useSchema } from "@/features/schemas/schema-api";
import { Button } from "@/kit/button";
import { Card, CardContent } from "@/kit/card";
import { Label } from "@/kit/label";
import { useOnePress } from "@/kit/use-one-press";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { toast } from "@/layout/toast";

// The rules on screen and the property they were loaded from.
interface Editor {
  propertyId: string;
  rules: RuleSet;
}

export function RuleEngineConfigurePage() {
  // Not the active property: this screen has a choice of its own, empty at first.
  const [propertyId, setPropertyId] = useState("");
  const [editor, setEditor] = useState<Editor | null>(null);
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const property = useProperty(propertyId);
  const schema = useSchema(propertyId);
  const update = useUpdateProperty();
  const press = useOnePress();

  // Loaded once per property: a reload of the same record (after a save, or when it turns stale) must not throw
  // away what the user is editing.
  if (propertyId !== "" && property.data !== undefined && editor?.propertyId !== propertyId) {
    setEditor({ propertyId, rules: readCustomRules(property.data.customRules) });
  }
  // Until the chosen property's own record is on hand there is nothing to show or save: saving then would write
  // the previous property's rules, or empty defaults, over rules never loaded.
  const rules = editor?.propertyId === propertyId ? editor.rules : undefined;
  const edit = (change: (rules: RuleSet) => RuleSet) =>
    setEditor((current) => (current ? { ...current, rules: change(current.rules) } : current));

  // Only a 404 says the property has no schema; any other failed reload keeps the fields on screen.
  const noSchema = schema.error instanceof ApiError && schema.error.status === 404;
  const fields = noSchema ? [] : (schema.data?.fields ?? []);

  const save = () => {
    if (!rules) return;
    press(() =>
      update.mutateAsync(
        { id: propertyId, body: { customRules: writeCustomRules(rules) } },
        {
          onSuccess: () => {
            toast.success("Rules saved");
          },
          onError: (error) => {
            toast.error(error.message);
          },
        },
      ),
    );
  };

  let body;
  if (propertyId === "") {
    body = (
      <Card>
        <CardContent className="flex flex-col items-center gap-3 py-6 text-center">
          <Settings2Icon aria-hidden className="size-8 text-muted-foreground" />
          <p className="text-muted-foreground">Select a property to configure its rules</p>
        </CardContent>
      </Card>
    );
  } else if (!rules) {
    body = (
      <p className="text-xs text-muted-foreground">
        {property.isError ? "The rules of this property could not be loaded." : "Loading…"}
      </p>
    );
  } else {
    body = (
      <>
        <BuiltInRulesCard
          enabled={rules.enabled}
          onToggle={(type, on) => edit((current) => ({ ...current, enabled: { ...current.enabled, [type]: on } }))}
        />
        <CustomConditionsCard
          group={rules.group}
          fields={fields}
          onChange={(group) => edit((current) => ({ ...current, group }))}
        />
        <div className="flex justify-end">
          <Button disabled={update.isPending} onClick={save}>
            {update.isPending ? "Saving…" : "Save Rules"}
          </Button>
        </div>
      </>
    );
  }

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Configure Rules"
        description="Set which validation rules apply to each property"
        breadcrumbs={[
          { label: "Home", href: "/" },
          { label: "Rule Engine", href: "/rule-engine" },
          { label: "Configure" },
        ]}
      />
      <div className="flex max-w-xs flex-col gap-2">
        <Label htmlFor="rules-property">Property</Label>
        <OptionSelect
          options={propertyOptions(properties.data)}
          value={propertyId || null}
          onValueChange={(chosen) => setPropertyId(chosen ?? "")}
          id="rules-property"
          className="w-full"
          placeholder="Select a property…"
        />
      </div>
      {body}
    </div>
  );
}
