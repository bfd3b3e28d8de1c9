import { useState, type FormEvent } from "react";

import { useCreateProperty, useUpdateProperty, type Property } from "@/api/properties";
import { asSentWhereUnread } from "@/api/service-data";
import { LabelledField } from "@/features/admin/labelled-field";
import {
  PROPERTY_FORM_DEFAULTS,
  toPropertyFormValues,
  type PropertyFormValues,
} from "@/features/admin/property-form";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/kit/dialog";
import { Input } from "@/kit/input";
import { saveWithNotice } from "@/layout/save-with-notice";
import { useOnePressPerOpening } from "@/kit/use-one-press";
import { refusedAsBlank } from "@/layout/blank-texts";

export interface PropertyFormDialogProps {
  // Without a property the dialog adds one; with one it edits that property.
  property?: Property;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// The add form starts from the defaults and returns to them at every close; the edit form starts from its row.
// The page mounts an edit dialog per edited row and drops it on close, so each edit starts afresh.
export function PropertyFormDialog({ property, open, onOpenChange }: PropertyFormDialogProps) {
  const initial = property ? toPropertyFormValues(property) : PROPERTY_FORM_DEFAULTS;
  const [values, setValues] = useState<PropertyFormValues>(initial);
  const create = useCreateProperty();
  const update = useUpdateProperty();
  const press = useOnePressPerOpening(open);
  const pending = property ? update.isPending : create.isPending;

  const set = <K extends keyof PropertyFormValues>(key: K, value: PropertyFormValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));

  const changeOpen = (next: boolean) => {
    if (!next) setValues(initial);
    onOpenChange(next);
  };

  // The checks run inside the guard: a press while the add dialog closes after a creation finds the form back at
  // its defaults and must not complain about them.
  const submit = (event: FormEvent) => {
    event.preventDefault();
    press(async () => {
      const { name, contactEmail } = values;
      if (refusedAsBlank([[name, "Property name is required"], [contactEmail, "Contact email is required"]])) {
        return false;
      }
      const close = () => changeOpen(false);
      const body = property ? asSentWhereUnread(property, initial, values) : values;
      return property
        ? saveWithNotice(update, { id: property.id, body }, { success: "Property updated", onSuccess: close })
        : saveWithNotice(create, values, { success: "Property created", onSuccess: close });
    });
  };

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{property ? "Edit Property" : "Add Property"}</DialogTitle>
        </DialogHeader>
        {/* The service judges every value but the two required ones, so the browser's own checks stay off. */}
        <form noValidate className="flex flex-col gap-3" onSubmit={submit}>
          <LabelledField id="prop-name" label="Name">
            <Input
              id="prop-name"
              placeholder="Property name"
              value={values.name}
              onChange={(event) => set("name", event.target.value)}
            />
          </LabelledField>
          <LabelledField id="prop-email" label="Contact Email">
            <Input
              id="prop-email"
              type="email"
              placeholder="contact@property.com"
              value={values.contactEmail}
              onChange={(event) => set("contactEmail", event.target.value)}
            />
          </LabelledField>
          <div className="grid grid-cols-2 gap-2">
            <LabelledField id="prop-start" label="Campaign Start">
              <Input
                id="prop-start"
                type="date"
                value={values.campaignStart}
                onChange={(event) => set("campaignStart", event.target.value)}
              />
            </LabelledField>
            <LabelledField id="prop-end" label="Campaign End">
              <Input
                id="prop-end"
                type="date"
                value={values.campaignEnd}
                onChange={(event) => set("campaignEnd", event.target.value)}
              />
            </LabelledField>
          </div>
          <div className="grid grid-cols-2 gap-2">
            <LabelledField id="prop-limit" label="Multi-Entry Limit">
              {/* A cleared number field reads as the empty text, which is stored as 0. */}
              <Input
                id="prop-limit"
                type="number"
                min={1}
                value={values.multiEntryLimit ?? 1}
                onChange={(event) => set("multiEntryLimit", Number(event.target.value))}
              />
            </LabelledField>
            <LabelledField id="prop-threshold" label="Confidence %">
              <Input
                id="prop-threshold"
                type="number"
                min={0}
                max={100}
                value={values.confidenceThreshold ?? 95}
                onChange={(event) => set("confidenceThreshold", Number(event.target.value))}
              />
            </LabelledField>
          </div>
          <LabelledField id="prop-schedule" label="Export Schedule (cron)">
            <Input
              id="prop-schedule"
              placeholder="0 0 * * *"
              value={values.exportSchedule}
              onChange={(event) => set("exportSchedule", event.target.value)}
            />
          </LabelledField>
          <DialogFooter showCloseButton>
            <Button type="submit" disabled={pending}>
              {property ? (pending ? "Saving…" : "Save Changes") : pending ? "Creating…" : "Create Property"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
