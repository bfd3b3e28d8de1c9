import { useState } from "react";

import {
  FIELD_TYPE_LABELS,
  FIELD_TYPES,
  toFieldKey,
  type FieldType,
  type SchemaFieldInput,
} from "@/features/schemas/schema-api";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/kit/dialog";
import { Input } from "@/kit/input";
import { Label } from "@/kit/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";
import { Switch } from "@/kit/switch";
import { Textarea } from "@/kit/textarea";

const EMPTY_FIELD: SchemaFieldInput = { name: "", key: "", type: "text", required: false, description: "" };

function isFieldType(value: string | null): value is FieldType {
  return FIELD_TYPES.some((type) => type === value);
}

export interface SchemaFieldDialogProps {
  open: boolean;
  // The edited field's values; absent when a field is added. They stay while the dialog closes.
  initial?: SchemaFieldInput;
  onSave: (input: SchemaFieldInput) => void;
  saving: boolean;
  onClose: () => void;
}

// The form starts afresh at every opening; while open it keeps what was typed, also after a refused save.
export function SchemaFieldDialog({ open, initial, onSave, saving, onClose }: SchemaFieldDialogProps) {
  const [values, setValues] = useState<SchemaFieldInput>(initial ?? EMPTY_FIELD);
  const [keyFollowsName, setKeyFollowsName] = useState(initial === undefined);
  const [wasOpen, setWasOpen] = useState(false);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setValues(initial ?? EMPTY_FIELD);
      setKeyFollowsName(initial === undefined);
    }
  }
  const editing = initial !== undefined;

  // Deliberately untrimmed: a name of spaces counts as filled, and the service has the last word on it.
  const canSave = values.name !== "" && values.key !== "" && !saving;
  const change = (patch: Partial<SchemaFieldInput>) => setValues((current) => ({ ...current, ...patch }));

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? "Edit Field" : "Add Field"}</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col gap-4">
          <div className="flex flex-col gap-2">
            <Label htmlFor="schema-field-name">Field Name</Label>
            <Input
              id="schema-field-name"
              placeholder="e.g. Entry Code"
              value={values.name}
              onChange={(event) => {
                const name = event.target.value;
                change(keyFollowsName ? { name, key: toFieldKey(name) } : { name });
              }}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="schema-field-key">
              Key <span className="font-normal text-muted-foreground">(auto-generated, editable)</span>
            </Label>
            <Input
              id="schema-field-key"
              placeholder="e.g. entry_code"
              className="font-mono"
              value={values.key}
              onChange={(event) => {
                setKeyFollowsName(false);
                change({ key: event.target.value });
              }}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="schema-field-type">Type</Label>
            <Select value={values.type} onValueChange={(type) => isFieldType(type) && change({ type })}>
              <SelectTrigger id="schema-field-type" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {FIELD_TYPES.map((type) => (
                  <SelectItem key={type} value={type}>
                    {FIELD_TYPE_LABELS[type]}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <div className="flex items-center justify-between">
            <Label htmlFor="schema-field-required">Required</Label>
            <Switch
              id="schema-field-required"
              checked={values.required}
              onCheckedChange={(required) => change({ required })}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="schema-field-hint">
              AI Hint <span className="font-normal text-muted-foreground">(optional)</span>
            </Label>
            <Textarea
              id="schema-field-hint"
              rows={2}
              placeholder="e.g. The 6-digit code printed in the top-right corner"
              value={values.description}
              onChange={(event) => change({ description: event.target.value })}
            />
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={onClose}>
              Cancel
            </Button>
            <Button disabled={!canSave} onClick={() => onSave(values)}>
              {saving ? "Saving…" : editing ? "Save Changes" : "Add Field"}
            </Button>
          </DialogFooter>
        </div>
      </DialogContent>
    </Dialog>
  );
}
