import { useQuery } from "@tanstack/react-query";

import { queryKeys } from "@/api/cache-keys";
import { listBatches } from "@/features/batches/batches-api";
import { buildDashboardStats } from "@/features/dashboard/dashboard-figures";

// The figures read the first 50 batches, the charts and the table the first 100. Both keys begin with
// "dashboard", which no change marks stale: they reload only when older than the freshness time.
const STATS_PAGE_SIZE = 50;
export const RECENT_PAGE_SIZE = 100;

export function useDashboardStats() {
  return useQuery({
    queryKey: queryKeys.dashboard.stats,
    queryFn: ({ signal }) => listBatches({ limit: STATS_PAGE_SIZE }, signal),
    select: (answer) => buildDashboardStats(answer.data),
  });
}

export function useDashboardBatches(pageSize: number) {
  return useQuery({
    queryKey: queryKeys.dashboard.batches(pageSize),
    queryFn: ({ signal }) => listBatches({ limit: pageSize }, signal),
    select: (answer) => answer.data,
  });
}
