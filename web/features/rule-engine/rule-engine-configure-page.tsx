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
import { saveWithNotice } from "@/layout/save-with-notice";

// The rules on screen and the property they were loaded from. `recordAt` is the answer time of the record they
// were read from, null when they came from this screen's own save; `edited` says whether the user has changed them
// since they were loaded or last saved.
interface Editor {
  propertyId: string;
  rules: RuleSet;
  recordAt: number | null;
  edited: boolean;
}

// The last save this screen made for a property: the rules as written, and when the service confirmed them (null
// while the save runs).
interface Save {
  rules: RuleSet;
  confirmedAt: number | null;
}

export function RuleEngineConfigurePage() {
  // Not the active property: this screen has a choice of its own, empty at first.
  const [propertyId, setPropertyId] = useState("");
  const [editor, setEditor] = useState<Editor | null>(null);
  const [saves, setSaves] = useState<ReadonlyMap<string, Save>>(new Map());
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const property = useProperty(propertyId);
  const schema = useSchema(propertyId);
  const update = useUpdateProperty();
  const press = useOnePress();

  // A cached record may be older than a save made since (the user saved, chose another property and came back
  // before the record reloaded): the editor then shows what was saved, never the older record, or a second save
  // would write the old rules back. A record answered after the save's confirmation is current again.
  const lastSave = saves.get(propertyId);
  const recordAt = property.dataUpdatedAt;
  const recordIsCurrent = !lastSave || (lastSave.confirmedAt !== null && recordAt > lastSave.confirmedAt);
  // An answer that is no record, or rules stored in a shape this screen cannot read, count as rules that failed to
  // load: what a save would write over them was never loaded.
  const stored = property.data && readCustomRules(property.data.customRules);
  if (propertyId !== "" && stored) {
    const fromRecord = { propertyId, rules: stored, recordAt, edited: false };
    if (editor?.propertyId !== propertyId) {
      // Loaded once per property: a later reload of the same record must not throw away what the user is editing.
      setEditor(lastSave && !recordIsCurrent ? { ...fromRecord, rules: lastSave.rules, recordAt: null } : fromRecord);
    } else if (
      recordIsCurrent &&
      lastSave?.confirmedAt != null &&
      !editor.edited &&
      (editor.recordAt === null || editor.recordAt <= lastSave.confirmedAt)
    ) {
      // The reload that follows a save takes the editor's place when nothing was changed since the save.
      setEditor(fromRecord);
    }
  }
  // Until the chosen property's own record is on hand there is nothing to show or save: saving then would write
  // the previous property's rules, or empty defaults, over rules never loaded. Nor once it reloads in a shape
  // this screen cannot read: a save would write over what it never saw.
  const rules = editor?.propertyId === propertyId && stored !== null ? editor.rules : undefined;
  const edit = (change: (rules: RuleSet) => RuleSet) =>
    setEditor((current) => (current ? { ...current, rules: change(current.rules), edited: true } : current));

  // Only a 404 says the property has no schema; any other failed reload keeps the fields on screen.
  const noSchema = schema.error instanceof ApiError && schema.error.status === 404;
  const fields = noSchema ? [] : (schema.data?.fields ?? []);

  const save = () => {
    if (!rules) return;
    press(() => {
      const savedId = propertyId;
      const previous = saves.get(savedId);
      const customRules = writeCustomRules(rules);
      const remember = (save: Save | undefined) =>
        setSaves((current) => {
          const next = new Map(current);
          if (save) next.set(savedId, save);
          else next.delete(savedId);
          return next;
        });
      const saved = readCustomRules(customRules) ?? rules;
      remember({ rules: saved, confirmedAt: null });
      setEditor((current) => current && { ...current, edited: false });
      return saveWithNotice(
        update,
        { id: savedId, body: { customRules } },
        {
          success: "Rules saved",
          onSuccess: () => remember({ rules: saved, confirmedAt: Date.now() }),
          onError: () => {
            // The service kept what it had; the editor, wherever it is, keeps the user's changes for another try.
            remember(previous);
            setEditor((current) => (current?.propertyId === savedId ? { ...current, edited: true } : current));
          },
        },
      );
    });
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
        {property.isError || stored === null ? "The rules of this property could not be loaded." : "Loading…"}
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
