import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { pathSegment } from "@/api/path-segment";
import { apiGet, apiPost } from "@/api/request";
import { paged } from "@/api/service-data";
import { readMailItem, type ExtractedFieldKey, type MailItem } from "@/features/mail-items/mail-items-api";

// One mail item waiting for a decision, in the queue's own form.
export type ReviewQueueItem = Required<Pick<MailItem, "id" | "batchId" | "propertyId" | "status" | "createdAt">>;

export interface ReviewQueueParams extends PageParams {
  propertyId?: string;
}

// A key that is not sent must be absent, never null: the service reads an absent `updatedFields` as "nothing
// corrected" and an absent `notes` as "no notes".
export type ReviewDecision =
  | { decision: "approve"; notes?: string; updatedFields?: Partial<Record<ExtractedFieldKey, string | null>> }
  | { decision: "reject"; notes?: string };

// The client sends no status filter: what the service answers is the queue.
const readQueuePage = paged<ReviewQueueItem>(readMailItem as (sent: unknown) => ReviewQueueItem | null);

export async function listReviewQueue(
  params: ReviewQueueParams,
  signal?: AbortSignal,
): Promise<PagedResult<ReviewQueueItem>> {
  return readQueuePage(await apiGet<unknown>(listPath("review", params, ["propertyId"]), signal));
}

// The answer is not read: the screens reload what they show instead.
export function submitReviewDecision(id: string, body: ReviewDecision): Promise<unknown> {
  return apiPost("/review/" + pathSegment(id) + "/decision", body);
}

export function useReviewQueue(params: ReviewQueueParams) {
  return useQuery({
    queryKey: queryKeys.review.list(params),
    queryFn: ({ signal }) => listReviewQueue(params, signal),
  });
}

// A decision changes the queue, the item and its batch's counters at once. The reloads are not awaited: the
// screen moves on as soon as the service has confirmed. Notifications and navigation are the caller's, passed
// with each call, so that they do not run once the calling screen is gone.
export function useReviewDecision() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ id, body }: { id: string; body: ReviewDecision }) => submitReviewDecision(id, body),
    onSuccess: () => {
      void markStaleAfter(client, { kind: "review-decision" });
    },
  });
}
