import { useQuery } from "@tanstack/react-query";

import { queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { apiGet } from "@/api/request";
import { numberOrText, paged, record, text, textOrEmpty } from "@/api/service-data";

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
  // A text, or milliseconds since 1970 (see `dateText`).
  processedAt?: string | number | null;
  // Empty or missing while the entry has not been exported.
  exportedInExportId?: string | null;
}

export interface EntryListParams extends PageParams {
  propertyId?: string;
  status?: EntryStatus;
}

const readEntryPage = paged(
  record<Entry>(
    {
      id: textOrEmpty,
      entryCode: text,
      fullName: text,
      propertyName: text,
      status: text,
      failedRule: text,
      processedAt: numberOrText,
      exportedInExportId: text,
    },
    { id: "" },
  ),
);

export async function listEntries(params: EntryListParams, signal?: AbortSignal): Promise<PagedResult<Entry>> {
  return readEntryPage(await apiGet<unknown>(listPath("entries", params, ["propertyId", "status"]), signal));
}

export function useEntries(params: EntryListParams) {
  return useQuery({ queryKey: queryKeys.entries.list(params), queryFn: ({ signal }) => listEntries(params, signal) });
}
