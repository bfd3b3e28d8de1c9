import { useQuery } from "@tanstack/react-query";

import { queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { apiGet } from "@/api/request";

// One mail item waiting for a decision, in the queue's own form.
export interface ReviewQueueItem {
  id: string;
  batchId: string;
  propertyId: string;
  status: string;
  createdAt: string;
}

export interface ReviewQueueParams extends PageParams {
  propertyId?: string;
}

// The client sends no status filter: what the service answers is the queue.
export function listReviewQueue(params: ReviewQueueParams): Promise<PagedResult<ReviewQueueItem>> {
  return apiGet(listPath("review", params, ["propertyId"]));
}

export function useReviewQueue(params: ReviewQueueParams) {
  return useQuery({ queryKey: queryKeys.review.list(params), queryFn: () => listReviewQueue(params) });
}
