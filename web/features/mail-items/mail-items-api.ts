import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { API_BASE_URL } from "@/api/base-url";
import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { apiBulkDelete, listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { pathSegment } from "@/api/path-segment";
import { apiDelete, apiGet } from "@/api/request";
import { entries, numberOrText, orEmpty, paged, record, text, textOrEmpty } from "@/api/service-data";
import { tokenStorage } from "@/api/token-storage";

export type MailItemStatus =
  | "uploaded"
  | "processing"
  | "processed"
  | "needs_review"
  | "reviewed"
  | "completed"
  | "rejected";

// In the order every status picker lists them.
export const MAIL_ITEM_STATUS_LABELS: Record<MailItemStatus, string> = {
  uploaded: "Uploaded",
  processing: "Processing",
  processed: "Processed",
  needs_review: "Needs Review",
  reviewed: "Reviewed",
  completed: "Completed",
  rejected: "Rejected",
};

export function isMailItemStatus(value: string): value is MailItemStatus {
  return Object.hasOwn(MAIL_ITEM_STATUS_LABELS, value);
}

// A status the client does not know is shown as the service wrote it.
export function mailItemStatusLabel(status: string): string {
  return isMailItemStatus(status) ? MAIL_ITEM_STATUS_LABELS[status] : status;
}

export type ExtractedFieldKey =
  | "fullName"
  | "address"
  | "city"
  | "province"
  | "postalCode"
  | "email"
  | "phone"
  | "entryCode"
  | "entryDate";

// Every screen lists the fields in this order.
export const EXTRACTED_FIELDS: readonly { key: ExtractedFieldKey; label: string }[] = [
  { key: "fullName", label: "Full Name" },
  { key: "address", label: "Address" },
  { key: "city", label: "City" },
  { key: "province", label: "Province" },
  { key: "postalCode", label: "Postal Code" },
  { key: "email", label: "Email" },
  { key: "phone", label: "Phone" },
  { key: "entryCode", label: "Entry Code" },
  { key: "entryDate", label: "Entry Date" },
];

// Percentages may arrive as numbers or as texts holding a number.
export type Percent = number | string;

// Any field may be missing from an answer, and a batch's rows carry only a few of them. `entryDate` is the
// service's own text: it is shown and corrected as sent, never parsed.
export type ExtractedData = Partial<Record<ExtractedFieldKey, string | null>> & {
  minConfidence?: Percent | null;
  // Field key to that field's confidence in percent; a field without an entry counts as 0.
  confidenceScores?: Partial<Record<string, Percent | null>> | null;
};

// One uploaded file of a batch with what the service extracted from it. The service answers it in four forms
// (a list page, one item, the review queue, a batch's rows), each carrying only some of these fields.
export interface MailItem {
  id: string;
  // Usually a `MailItemStatus`; any other value is shown as it stands.
  status: MailItemStatus | (string & {});
  // A text, or milliseconds since 1970 (see `dateText`).
  createdAt?: string | number | null;
  updatedAt?: string | number | null;
  originalFilename?: string;
  // Only its ending matters here: it tells a PDF from an image.
  s3Key?: string | null;
  confidenceThreshold?: Percent | null;
  extractedData?: ExtractedData | null;
  // The list page's flattened copies of a few extracted fields.
  extractedFullName?: string | null;
  extractedEntryCode?: string | null;
  extractedCity?: string | null;
  extractedEmail?: string | null;
  minConfidence?: Percent | null;
  batchId?: string;
  propertyId?: string;
}

const readExtractedData = orEmpty(
  record<ExtractedData>({
    ...Object.fromEntries(EXTRACTED_FIELDS.map(({ key }) => [key, text])),
    minConfidence: numberOrText,
    confidenceScores: (sent) => (sent === null ? null : entries(numberOrText)(sent)),
  }),
);

// Every form of a mail item, the rows of a batch included.
export const readMailItem = record<MailItem>(
  {
    id: textOrEmpty,
    status: text,
    createdAt: numberOrText,
    updatedAt: numberOrText,
    originalFilename: text,
    s3Key: text,
    confidenceThreshold: numberOrText,
    extractedData: (sent) => (sent === null ? null : readExtractedData(sent)),
    extractedFullName: text,
    extractedEntryCode: text,
    extractedCity: text,
    extractedEmail: text,
    minConfidence: numberOrText,
    batchId: text,
    propertyId: text,
  },
  { id: "" },
);

const readMailItemPage = paged(readMailItem);

export interface MailItemListParams extends PageParams {
  status?: string;
  propertyId?: string;
  batchId?: string;
}

export async function listMailItems(
  params: MailItemListParams = {},
  signal?: AbortSignal,
): Promise<PagedResult<MailItem>> {
  return readMailItemPage(
    await apiGet<unknown>(listPath("mail-items", params, ["status", "propertyId", "batchId"]), signal),
  );
}

export async function getMailItem(id: string, signal?: AbortSignal): Promise<MailItem> {
  return orEmpty(readMailItem)(await apiGet<unknown>("/mail-items/" + pathSegment(id), signal));
}

export function deleteMailItem(id: string): Promise<unknown> {
  return apiDelete("/mail-items/" + pathSegment(id));
}

export function bulkDeleteMailItems(ids: readonly string[]): Promise<void> {
  return apiBulkDelete("mail-items", ids);
}

// The uploaded file itself (an image or a PDF; the service has no smaller preview). It is fetched beside the
// request layer: a refused token must not renew the pair or sign the user out over a picture, so a failure of
// any kind is only the caller's to show as a missing image.
export async function fetchMailItemImage(id: string): Promise<Blob> {
  const accessToken = tokenStorage.getAccessToken();
  const response = await fetch(API_BASE_URL + "/mail-items/" + pathSegment(id) + "/image", {
    headers: accessToken ? { Authorization: "Bearer " + accessToken } : {},
  });
  if (!response.ok) throw new Error("Image fetch failed: " + response.status);
  return response.blob();
}

export function useMailItems(params: MailItemListParams) {
  return useQuery({
    queryKey: queryKeys.mailItems.list(params),
    queryFn: ({ signal }) => listMailItems(params, signal),
  });
}

// Shared by every screen that shows one item, so moving between them needs no new request while it is fresh.
export function useMailItem(id: string) {
  return useQuery({
    queryKey: queryKeys.mailItems.one(id),
    queryFn: ({ signal }) => getMailItem(id, signal),
    enabled: id !== "",
  });
}

// The screens show their own notifications; the lists reload without holding up the caller.
function useMailItemsDeletion<V>(mutationFn: (variables: V) => Promise<unknown>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "mail-items-deletion" });
    },
  });
}

export function useDeleteMailItem() {
  return useMailItemsDeletion((id: string) => deleteMailItem(id));
}

export function useBulkDeleteMailItems() {
  return useMailItemsDeletion((ids: readonly string[]) => bulkDeleteMailItems(ids));
}
