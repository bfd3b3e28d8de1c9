import { DatabaseIcon } from "lucide-react";
import { useState } from "react";

import { ApiError } from "@/api/api-error";
import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import { NoSchemaCard } from "@/features/schemas/no-schema-card";
import { SchemaCard } from "@/features/schemas/schema-card";
import { useCreateSchema, useSchema } from "@/features/schemas/schema-api";
import { Card, CardContent } from "@/kit/card";
import { Label } from "@/kit/label";
import { useOnePressPerOpening } from "@/kit/use-one-press";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { saveWithNotice } from "@/layout/save-with-notice";

export function SchemasPage() {
  // Not the active property: this screen has a choice of its own, empty at first.
  const [propertyId, setPropertyId] = useState("");
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState("");
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const schema = useSchema(propertyId);
  const createSchema = useCreateSchema(propertyId);
  const press = useOnePressPerOpening(formOpen);

  // Enter in the name box reaches here as well as the button does, so the running creation is held off here, and
  // so is a press after the creation, until the form is opened again.
  const create = () => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    press(() =>
      saveWithNotice(createSchema, trimmed, {
        success: "Schema created",
        onSuccess: () => {
          setFormOpen(false);
          setName("");
        },
      }),
    );
  };

  // Only a 404 says the property has no schema; any other failed reload keeps the schema on screen.
  const noSchema =
    schema.data === undefined || (schema.error instanceof ApiError && schema.error.status === 404);

  let body;
  if (propertyId === "") {
    body = (
      <Card>
        <CardContent className="flex flex-col items-center gap-3 py-6 text-center">
          <DatabaseIcon aria-hidden className="size-8 text-muted-foreground" />
          <p className="text-muted-foreground">Select a property to manage its schema</p>
        </CardContent>
      </Card>
    );
  } else if (schema.isPending) {
    body = <p className="text-xs text-muted-foreground">Loading…</p>;
  } else if (noSchema) {
    body = (
      <NoSchemaCard
        formOpen={formOpen}
        name={name}
        creating={createSchema.isPending}
        onOpenForm={() => setFormOpen(true)}
        onNameChange={setName}
        onCreate={create}
        onCancel={() => setFormOpen(false)}
      />
    );
  } else {
    body = <SchemaCard propertyId={propertyId} schema={schema.data} />;
  }

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Schemas"
        description="Define what fields the AI should extract from mail items"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Schemas" }]}
      />
      <div className="flex max-w-xs flex-col gap-2">
        <Label htmlFor="schema-property">Property</Label>
        <OptionSelect
          options={propertyOptions(properties.data)}
          value={propertyId || null}
          onValueChange={(chosen) => setPropertyId(chosen ?? "")}
          id="schema-property"
          className="w-full"
          placeholder="Select a property…"
        />
      </div>
      {body}
    </div>
  );
}
