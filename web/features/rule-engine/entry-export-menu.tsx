import { DownloadIcon } from "lucide-react";

import {
  exportRequest,
  type EntryStatusFilter,
  type ExportFormat,
  type ExportRequest,
} from "@/features/exports/export-request";
import { useScreenExport } from "@/features/exports/use-screen-export";
import { Button } from "@/kit/button";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/kit/dropdown-menu";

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
  const download = useScreenExport();

  // The menu is held back while an export runs, so its entries share one target.
  const start = (request: ExportRequest) => {
    download.start("results", request, { success: "Export downloaded" });
  };

  const currentFilter = (format: ExportFormat) =>
    exportRequest.currentFilter(
      format,
      propertyFilter === "all" ? undefined : propertyFilter,
      statusFilter === "all" ? undefined : statusFilter,
    );

  return (
    <DropdownMenu>
      <DropdownMenuTrigger render={<Button variant="outline" disabled={download.running} />}>
        <DownloadIcon data-icon="inline-start" />
        {triggerText(download.running, selectedIds.length)}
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
