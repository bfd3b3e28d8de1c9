import { DownloadIcon } from "lucide-react";

import { useDownloadExport } from "@/features/exports/exports-api";
import {
  exportRequest,
  type EntryStatusFilter,
  type ExportFormat,
  type ExportRequest,
} from "@/features/exports/export-request";
import { Button } from "@/kit/button";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/kit/dropdown-menu";
import { toast } from "@/layout/toast";

export interface EntryExportMenuProps {
  // Every selected entry, from whichever page.
  selectedIds: string[];
  statusFilter: EntryStatusFilter;
  // "all" for every property.
  propertyFilter: string;
}

const FORMATS: { format: ExportFormat; label: string }[] = [
  { format: "excel", label: "Excel (.xlsx)" },
  { format: "pdf", label: "PDF" },
];

function triggerText(exporting: boolean, selected: number): string {
  if (exporting) return "Exporting…";
  return selected > 0 ? "Export " + selected + " selected" : "Export";
}

// The selection is kept whatever the outcome, so a failed export can be tried again as it was.
export function EntryExportMenu({ selectedIds, statusFilter, propertyFilter }: EntryExportMenuProps) {
  const download = useDownloadExport();

  const start = (request: ExportRequest) => {
    download.mutate(request, {
      onSuccess: () => {
        toast.success("Export downloaded");
      },
      onError: (error) => {
        toast.error(error.message);
      },
    });
  };

  const currentFilter = (format: ExportFormat) =>
    exportRequest.currentFilter(
      format,
      propertyFilter === "all" ? undefined : propertyFilter,
      statusFilter === "all" ? undefined : statusFilter,
    );

  return (
    <DropdownMenu>
      <DropdownMenuTrigger render={<Button variant="outline" disabled={download.isPending} />}>
        <DownloadIcon data-icon="inline-start" />
        {triggerText(download.isPending, selectedIds.length)}
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-auto">
        {selectedIds.length > 0 &&
          FORMATS.map(({ format, label }) => (
            <DropdownMenuItem
              key={"selected-" + format}
              onClick={() => start(exportRequest.entries(selectedIds, format))}
            >
              Selected — {label}
            </DropdownMenuItem>
          ))}
        {FORMATS.map(({ format, label }) => (
          <DropdownMenuItem key={"filter-" + format} onClick={() => start(currentFilter(format))}>
            All (current filter) — {label}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
