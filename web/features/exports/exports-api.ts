import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { apiGet } from "@/api/request";
import { downloadExport } from "@/features/exports/download-export";

export type ExportFormat = "excel" | "pdf";

// Which processed entries an export of a property covers.
export type EntryStatusFilter = "all" | "validated" | "failed" | "duplicate" | "rejected";

// The body of an export. The service reads the keys of each shape in a fixed order, so requests are made by
// the builders below, which also leave out keys without a value.
export type ExportRequest =
  | { mailItemIds: string[]; format: ExportFormat }
  | { entryIds: string[]; format: ExportFormat }
  | { propertyId: string; format: ExportFormat; statusFilter: EntryStatusFilter }
  | { format: ExportFormat; propertyId?: string; statusFilter?: Exclude<EntryStatusFilter, "all"> };

export const exportRequest = {
  mailItems: (mailItemIds: string[], format: ExportFormat): ExportRequest => ({ mailItemIds, format }),
  entries: (entryIds: string[], format: ExportFormat): ExportRequest => ({ entryIds, format }),
  // One property's entries; "all" is sent as it is.
  property: (propertyId: string, format: ExportFormat, statusFilter: EntryStatusFilter): ExportRequest => ({
    propertyId,
    format,
    statusFilter,
  }),
  // A list's current filter: all properties and all statuses are said by leaving the key out.
  currentFilter: (
    format: ExportFormat,
    propertyId?: string,
    statusFilter?: Exclude<EntryStatusFilter, "all">,
  ): ExportRequest => ({
    format,
    ...(propertyId ? { propertyId } : {}),
    ...(statusFilter ? { statusFilter } : {}),
  }),
};

export interface ExportRecord {
  propertyName: string | null;
  itemCount: number;
  // "scheduled" or "manual"; other values are shown as manual.
  exportType: string;
  // Null when no user made it (the property's schedule did).
  createdBy: string | null;
  createdAt: string;
}

export interface ExportListParams extends PageParams {
  propertyId?: string;
}

export function listExports(params: ExportListParams = {}): Promise<PagedResult<ExportRecord>> {
  return apiGet(listPath("exports", params, ["propertyId"]));
}

export function useExports(params: ExportListParams) {
  return useQuery({ queryKey: queryKeys.exports.list(params), queryFn: () => listExports(params) });
}

// Callers read `isPending` to disable their export controls and pass their own handlers with each call; those
// run only while the calling screen is still shown, whereas the flow and its notification always finish.
export function useDownloadExport() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: downloadExport,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "export-download" });
    },
  });
}
