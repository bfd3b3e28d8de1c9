import { useQuery } from "@tanstack/react-query";

import { queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { apiGet } from "@/api/request";

// The validation outcome of an entry.
export type EntryStatus = "passed" | "failed";

// One validated entry as the list answer carries it.
export interface Entry {
  id: string;
  entryCode?: string | null;
  fullName?: string | null;
  propertyName?: string | null;
  status: EntryStatus;
  // Named by the service; shown as it comes.
  failedRule?: string | null;
  processedAt?: string | null;
  // Empty or missing while the entry has not been exported.
  exportedInExportId?: string | null;
}

export interface EntryListParams extends PageParams {
  propertyId?: string;
  status?: EntryStatus;
}

export function listEntries(params: EntryListParams): Promise<PagedResult<Entry>> {
  return apiGet(listPath("entries", params, ["propertyId", "status"]));
}

export function useEntries(params: EntryListParams) {
  return useQuery({ queryKey: queryKeys.entries.list(params), queryFn: () => listEntries(params) });
}
