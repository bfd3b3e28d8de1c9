import { useState } from "react";

import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import { toast } from "@/layout/toast";
import { exportRequest, type EntryStatusFilter, type ExportFormat } from "@/features/exports/export-request";
import { ChoiceField } from "@/features/exports/choice-field";
import { useScreenExport } from "@/features/exports/use-screen-export";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/kit/dialog";
import { useOnePressPerOpening } from "@/kit/use-one-press";

const FILTERS: { value: EntryStatusFilter; label: string }[] = [
  { value: "all", label: "All entries" },
  { value: "validated", label: "Validated (passed)" },
  { value: "failed", label: "Failed" },
  { value: "duplicate", label: "Duplicates only" },
  { value: "rejected", label: "Rejected" },
];

const FORMATS: { value: ExportFormat; label: string }[] = [
  { value: "excel", label: "Excel (.xlsx)" },
  { value: "pdf", label: "PDF" },
];

const DEFAULT_FILTER: EntryStatusFilter = "validated";
const DEFAULT_FORMAT: ExportFormat = "excel";

// A select answers plain text (or null when cleared); anything that is not one of the options counts as cleared.
function optionOf<V extends string>(options: { value: V }[], value: string | null, fallback: V): V {
  return options.find((option) => option.value === value)?.value ?? fallback;
}

export interface ExportEntriesDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// The choices outlive a close, so reopening shows them again; only a finished export starts them afresh.
export function ExportEntriesDialog({ open, onOpenChange }: ExportEntriesDialogProps) {
  const [propertyId, setPropertyId] = useState<string | null>(null);
  const [filter, setFilter] = useState<EntryStatusFilter>(DEFAULT_FILTER);
  const [format, setFormat] = useState<ExportFormat>(DEFAULT_FORMAT);
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const download = useScreenExport();
  const press = useOnePressPerOpening(open);

  // One export at a time from this dialog, whatever its choices. The check runs inside the dialog's guard: a
  // press while the dialog closes after an export finds the choices started afresh and must not complain.
  const startDownload = () =>
    press(async () => {
      if (!propertyId) {
        toast.error("Please select a property");
        return false;
      }
      const exported = download.start("dialog", exportRequest.property(propertyId, format, filter), {
        success: "Export downloaded",
        onSuccess: () => {
          onOpenChange(false);
          setPropertyId(null);
          setFilter(DEFAULT_FILTER);
          setFormat(DEFAULT_FORMAT);
        },
      });
      return (await exported) === true;
    });

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogTitle>Export Entries</DialogTitle>
        <DialogDescription>Export all passed entries for a property as Excel or PDF.</DialogDescription>
        <ChoiceField
          id="export-property"
          label="Property"
          placeholder="Select property"
          choices={properties.data?.data.map((property) => ({ value: property.id, label: property.name })) ?? []}
          value={propertyId}
          onChange={setPropertyId}
        />
        <ChoiceField
          id="export-filter"
          label="Filter"
          choices={FILTERS}
          value={filter}
          onChange={(value) => setFilter(optionOf(FILTERS, value, DEFAULT_FILTER))}
        />
        <ChoiceField
          id="export-format"
          label="Format"
          choices={FORMATS}
          value={format}
          onChange={(value) => setFormat(optionOf(FORMATS, value, DEFAULT_FORMAT))}
        />
        <Button className="w-full" disabled={download.running} onClick={startDownload}>
          {download.running ? "Generating…" : "Download"}
        </Button>
      </DialogContent>
    </Dialog>
  );
}
