import { GripVerticalIcon, PlusIcon, TrashIcon } from "lucide-react";
import { useState } from "react";

import { asSentWhereUnread } from "@/api/service-data";
import { reorderedFieldIds } from "@/features/schemas/field-order";
import {
  useAddSchemaField,
  useDeleteSchema,
  useDeleteSchemaField,
  useReorderSchemaFields,
  useUpdateSchemaField,
  type Schema,
  type SchemaField,
  type SchemaFieldInput,
} from "@/features/schemas/schema-api";
import { SchemaFieldDialog } from "@/features/schemas/schema-field-dialog";
import { SchemaFieldRow } from "@/features/schemas/schema-field-row";
import { Button } from "@/kit/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/kit/card";
import { ConfirmDeletionDialog } from "@/kit/confirm-deletion-dialog";
import { useOnePress } from "@/kit/use-one-press";
import { useOpening } from "@/kit/use-opening";
import { useQuestion } from "@/kit/use-question";
import { saveWithNotice } from "@/layout/save-with-notice";

// What the field dialog shows of a field; what it cannot read shows empty.
function fieldValues(field: SchemaField): SchemaFieldInput {
  const { name, key, type, required, description } = field;
  return { name: name ?? "", key: key ?? "", type, required, description: description ?? "" };
}

export interface SchemaCardProps {
  propertyId: string;
  schema: Schema;
}

export function SchemaCard({ propertyId, schema }: SchemaCardProps) {
  // The field dialog's opening keeps the field it edits (none when it adds one) until it opens again.
  const fieldDialog = useOpening<SchemaField | null>();
  const fieldDeletion = useQuestion<string>();
  const schemaDeletion = useQuestion<null>();
  const [draggedId, setDraggedId] = useState<string | null>(null);

  const addField = useAddSchemaField(schema.id, propertyId);
  const updateField = useUpdateSchemaField(schema.id, propertyId);
  const deleteField = useDeleteSchemaField(schema.id, propertyId);
  const reorder = useReorderSchemaFields(schema.id, propertyId);
  const deleteSchema = useDeleteSchema(propertyId);
  const pressSave = useOnePress({ renewedBy: fieldDialog.opening });

  const { fields } = schema;

  const saveField = (input: SchemaFieldInput) => {
    const opened = fieldDialog.opening;
    if (!opened) return;
    const close = () => fieldDialog.close(opened);
    const edited = opened.record;
    pressSave(() =>
      edited
        ? saveWithNotice(
            updateField,
            { fieldId: edited.id, body: asSentWhereUnread(edited, fieldValues(edited), input) },
            { success: "Field updated", onSuccess: close },
          )
        : saveWithNotice(
            addField,
            { ...input, sortOrder: fields.length },
            { success: "Field added", onSuccess: close },
          ),
    );
  };

  const confirmFieldDelete = () =>
    fieldDeletion.confirm((fieldId, done) =>
      saveWithNotice(deleteField, fieldId, { success: "Field deleted", onSuccess: done, onError: done }),
    );

  const confirmDeleteSchema = () =>
    schemaDeletion.confirm((_, done) =>
      saveWithNotice(deleteSchema, undefined, { success: "Schema deleted", onSuccess: done, onError: done }),
    );

  // The list on screen keeps the old order until the schema has reloaded, and a move built from it while a
  // reorder is still under way could undo that reorder, so such a drop is ignored.
  const dropOnto = (targetId: string) => {
    const dragged = draggedId;
    setDraggedId(null);
    if (dragged === null || reorder.isPending) return;
    const ids = reorderedFieldIds(
      fields.map((field) => field.id),
      dragged,
      targetId,
    );
    // A reorder tells only a failure.
    if (ids) void saveWithNotice(reorder, ids, {});
  };

  return (
    <Card>
      <CardHeader className="flex flex-row items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <CardTitle>{schema.name}</CardTitle>
          <CardDescription className="flex items-center gap-1 whitespace-nowrap">
            {fields.length} {fields.length === 1 ? "field" : "fields"} · drag{" "}
            <GripVerticalIcon aria-hidden className="inline size-3" /> to reorder
          </CardDescription>
        </div>
        <div className="flex items-center gap-2">
          <Button size="sm" onClick={() => fieldDialog.openFor(null)}>
            <PlusIcon data-icon="inline-start" />
            Add Field
          </Button>
          <Button size="sm" variant="destructive" onClick={() => schemaDeletion.ask(null)}>
            <TrashIcon data-icon="inline-start" />
            Delete Schema
          </Button>
        </div>
      </CardHeader>
      <CardContent>
        {fields.length === 0 ? (
          <p className="py-6 text-center text-xs text-muted-foreground">No fields yet. Add one above.</p>
        ) : (
          <ul aria-label="Fields" className="divide-y rounded-md border">
            {fields.map((field) => (
              <SchemaFieldRow
                key={field.id}
                field={field}
                dragged={draggedId === field.id}
                onDragStart={() => setDraggedId(field.id)}
                onDragEnd={() => setDraggedId(null)}
                onDrop={() => dropOnto(field.id)}
                onEdit={() => fieldDialog.openFor(field)}
                onDelete={() => fieldDeletion.ask(field.id)}
              />
            ))}
          </ul>
        )}
      </CardContent>

      <SchemaFieldDialog
        open={fieldDialog.open}
        initial={fieldDialog.opening?.record ? fieldValues(fieldDialog.opening.record) : undefined}
        onSave={saveField}
        saving={addField.isPending || updateField.isPending}
        onClose={() => fieldDialog.close()}
      />
      <ConfirmDeletionDialog
        open={fieldDeletion.open}
        title="Delete field?"
        description="This permanently removes the field from the schema. Existing extracted data is unaffected."
        pending={deleteField.isPending}
        onConfirm={confirmFieldDelete}
        onDismiss={fieldDeletion.dismiss}
      />
      <ConfirmDeletionDialog
        open={schemaDeletion.open}
        title="Delete schema?"
        description="This deletes the schema and all fields. The property reverts to default extraction."
        actionLabel="Delete Schema"
        pending={deleteSchema.isPending}
        onConfirm={confirmDeleteSchema}
        onDismiss={schemaDeletion.dismiss}
      />
    </Card>
  );
}
