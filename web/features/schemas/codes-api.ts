import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { pathSegment } from "@/api/path-segment";
import { useRowPresses, type Loads } from "@/api/query-loads";
import { apiDelete, apiGet, apiPost } from "@/api/request";
import { figure, numberOrText, paged, record, text, textOrEmpty } from "@/api/service-data";

export interface EntryCode {
  id: string;
  code: string;
  propertyId: string;
  // How many entries have used the code so far.
  timesUsed: number;
  // A text, or milliseconds since 1970 (see `dateText`).
  createdAt: string | number | null;
}

const readCodePage = paged(
  record<EntryCode>(
    { id: textOrEmpty, code: text, propertyId: text, timesUsed: figure, createdAt: numberOrText },
    { id: "" },
  ),
);

export interface CodeListParams extends PageParams {
  propertyId?: string;
  // Sent exactly as typed, spaces included; the service does the matching.
  search?: string;
}

// The codes in the pasted order, repeats included: the service decides what to do with them.
export interface CodeUpload {
  propertyId: string;
  codes: string[];
}

export async function listCodes(params: CodeListParams, signal?: AbortSignal): Promise<PagedResult<EntryCode>> {
  return readCodePage(await apiGet<unknown>(listPath("codes", params, ["propertyId", "search"]), signal));
}

export function uploadCodes({ propertyId, codes }: CodeUpload): Promise<unknown> {
  return apiPost("/codes/upload", { propertyId, codes });
}

export function deleteCode(id: string): Promise<unknown> {
  return apiDelete("/codes/" + pathSegment(id));
}

export function useCodes(params: CodeListParams) {
  return useQuery({ queryKey: queryKeys.codes.list(params), queryFn: ({ signal }) => listCodes(params, signal) });
}

// The presses of the code list's row buttons, with the list of these parameters as the screen shows it.
export function useCodeRowPresses(params: CodeListParams, shown: Loads) {
  return useRowPresses(queryKeys.codes.all, queryKeys.codes.list(params), shown);
}

function useCodeMutation<V>(mutationFn: (variables: V) => Promise<unknown>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "code-change" });
    },
  });
}

export function useUploadCodes() {
  return useCodeMutation(uploadCodes);
}

export function useDeleteCode() {
  return useCodeMutation(deleteCode);
}
