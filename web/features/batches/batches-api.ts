import { useMutation, useQuery, useQueryClient, type UseQueryOptions } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { apiBulkDelete, listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { pathSegment } from "@/api/path-segment";
import { apiDelete, apiGet, apiPost } from "@/api/request";
import { figure, list, numberOrText, orEmpty, paged, record, text, textOrEmpty } from "@/api/service-data";
import { apiUpload } from "@/api/upload";
import { readMailItem, type MailItem } from "@/features/mail-items/mail-items-api";

export const BATCH_STATUSES = [
  "uploading",
  "processing",
  "needs_review",
  "validating",
  "complete",
  "exported",
] as const;

export type BatchStatus = (typeof BATCH_STATUSES)[number];

export const BATCH_STATUS_LABELS: Record<BatchStatus, string> = {
  uploading: "Uploading",
  processing: "Processing",
  needs_review: "Needs Review",
  validating: "Validating",
  complete: "Complete",
  exported: "Exported",
};

// The service is still working on a batch in these states, so the batch screen keeps reloading it.
export function isStillChanging(status: string | undefined): boolean {
  return status === "uploading" || status === "processing";
}

export interface Batch {
  id: string;
  propertyId: string;
  // Screens show `propertyId` when the name is missing.
  propertyName?: string | null;
  status: BatchStatus;
  totalItems: number;
  processedItems: number;
  // Read only by the dashboard, which counts a missing value as 0.
  reviewItems?: number | null;
  // A text, or milliseconds since 1970 (see `dateText`).
  createdAt: string | number | null;
  // Only in the answer for one batch, each item with a few of its extracted fields; a missing list counts as
  // empty.
  mailItems?: MailItem[] | null;
}

const readBatch = record<Batch>(
  {
    id: textOrEmpty,
    propertyId: text,
    propertyName: text,
    status: text,
    totalItems: figure,
    processedItems: figure,
    reviewItems: figure,
    createdAt: numberOrText,
    mailItems: list(readMailItem),
  },
  { id: "" },
);

const readBatchPage = paged(readBatch);

export interface BatchListParams extends PageParams {
  status?: BatchStatus;
  propertyId?: string;
}

// Of the create answer only the new batch's id is read.
export interface CreatedBatch {
  id: string;
}

// How many of the sent files the service queued for processing.
export interface UploadedBatchItems {
  count: number;
}

export async function listBatches(params: BatchListParams = {}, signal?: AbortSignal): Promise<PagedResult<Batch>> {
  return readBatchPage(await apiGet<unknown>(listPath("batches", params, ["status", "propertyId"]), signal));
}

export async function getBatch(id: string, signal?: AbortSignal): Promise<Batch> {
  return orEmpty(readBatch)(await apiGet<unknown>("/batches/" + pathSegment(id), signal));
}

const readCreatedBatch = orEmpty(record<CreatedBatch>({ id: textOrEmpty }, { id: "" }));

export async function createBatch(propertyId: string): Promise<CreatedBatch> {
  return readCreatedBatch(await apiPost<unknown>("/batches", { propertyId }));
}

// Files picked from a folder carry their folder path elsewhere (`webkitRelativePath`); only the file's own name
// is sent, so the service never sees where on this computer the file lay.
export function uploadBatchItems(batchId: string, files: readonly File[]): Promise<UploadedBatchItems> {
  const form = new FormData();
  for (const file of files) form.append("files", file, file.name);
  return apiUpload("/batches/" + pathSegment(batchId) + "/items", form);
}

export function deleteBatch(id: string): Promise<unknown> {
  return apiDelete("/batches/" + pathSegment(id));
}

export function bulkDeleteBatches(ids: readonly string[]): Promise<unknown> {
  return apiBulkDelete("batches", ids);
}

export function useBatches(params: BatchListParams) {
  return useQuery({ queryKey: queryKeys.batches.list(params), queryFn: ({ signal }) => listBatches(params, signal) });
}

export type BatchQueryOptions = Omit<UseQueryOptions<Batch>, "queryKey" | "queryFn">;

// The caller's options come last, so a screen can add its own reload interval.
export function useBatch(id: string, options: BatchQueryOptions = {}) {
  return useQuery({
    queryKey: queryKeys.batches.one(id),
    queryFn: ({ signal }) => getBatch(id, signal),
    enabled: id !== "",
    ...options,
  });
}

// Batch mutations return before the lists have reloaded, so the caller's notification is not held up.
function useBatchChange<V, R>(mutationFn: (variables: V) => Promise<R>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "batch-change" });
    },
  });
}

export function useCreateBatch() {
  return useBatchChange(({ propertyId }: { propertyId: string }) => createBatch(propertyId));
}

// Sending files changes no list on screen: the new batch's own screen loads it afresh.
export function useUploadBatchItems(batchId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (files: readonly File[]) => uploadBatchItems(batchId, files),
    onSuccess: () => {
      void markStaleAfter(client, { kind: "batch-files-upload" });
    },
  });
}

export function useDeleteBatch() {
  return useBatchChange(deleteBatch);
}

export function useBulkDeleteBatches() {
  return useBatchChange(bulkDeleteBatches);
}
