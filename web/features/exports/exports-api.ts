import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { apiGet } from "@/api/request";
import { figure, numberOrText, paged, record, text } from "@/api/service-data";
import { downloadExport } from "@/features/exports/download-export";

export interface ExportRecord {
  propertyName: string | null;
  itemCount: number;
  // "scheduled" or "manual"; other values are shown as manual.
  exportType: string;
  // Null when no user made it (the property's schedule did).
  createdBy: string | null;
  // A text, or milliseconds since 1970 (see `dateText`).
  createdAt: string | number | null;
}

const readExportPage = paged(
  record<ExportRecord>({
    propertyName: text,
    itemCount: figure,
    exportType: text,
    createdBy: text,
    createdAt: numberOrText,
  }),
);

export interface ExportListParams extends PageParams {
  propertyId?: string;
}

export async function listExports(
  params: ExportListParams = {},
  signal?: AbortSignal,
): Promise<PagedResult<ExportRecord>> {
  return readExportPage(await apiGet<unknown>(listPath("exports", params, ["propertyId"]), signal));
}

export function useExports(params: ExportListParams) {
  return useQuery({ queryKey: queryKeys.exports.list(params), queryFn: ({ signal }) => listExports(params, signal) });
}

// Screens start it through `useScreenExport`, which adds their own steps only while they are still shown, whereas
// the flow and its notification always finish.
export function useDownloadExport() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: downloadExport,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "export-download" });
    },
  });
}
