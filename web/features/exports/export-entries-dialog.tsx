import { useState } from "react";

import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import { toast } from "@/app/toast";
import {
  exportRequest,
  useDownloadExport,
  type EntryStatusFilter,
  type ExportFormat,
} from "@/features/exports/api";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/kit/dialog";
import { Label } from "@/kit/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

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
  const download = useDownloadExport();

  const startDownload = () => {
    if (!propertyId) {
      toast.error("Please select a property");
      return;
    }
    download.mutate(exportRequest.property(propertyId, format, filter), {
      onSuccess: () => {
        toast.success("Export downloaded");
        onOpenChange(false);
        setPropertyId(null);
        setFilter(DEFAULT_FILTER);
        setFormat(DEFAULT_FORMAT);
      },
      onError: (error) => {
        toast.error(error.message);
      },
    });
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogTitle>Export Entries</DialogTitle>
        <DialogDescription>Export all passed entries for a property as Excel or PDF.</DialogDescription>
        <div className="flex flex-col gap-2">
          <Label htmlFor="export-property">Property</Label>
          <Select value={propertyId} onValueChange={(value) => setPropertyId(value || null)}>
            <SelectTrigger id="export-property" className="w-full">
              <SelectValue placeholder="Select property" />
            </SelectTrigger>
            <SelectContent>
              {properties.data?.data.map((property) => (
                <SelectItem key={property.id} value={property.id}>
                  {property.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="export-filter">Filter</Label>
          <Select value={filter} onValueChange={(value) => setFilter(optionOf(FILTERS, value, DEFAULT_FILTER))}>
            <SelectTrigger id="export-filter" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {FILTERS.map((option) => (
                <SelectItem key={option.value} value={option.value}>
                  {option.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="export-format">Format</Label>
          <Select value={format} onValueChange={(value) => setFormat(optionOf(FORMATS, value, DEFAULT_FORMAT))}>
            <SelectTrigger id="export-format" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {FORMATS.map((option) => (
                <SelectItem key={option.value} value={option.value}>
                  {option.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <Button className="w-full" disabled={download.isPending} onClick={startDownload}>
          {download.isPending ? "Generating…" : "Download"}
        </Button>
      </DialogContent>
    </Dialog>
  );
}
