import type { Batch } from "@/features/batches/batches-api";
import { dashboardStatus } from "@/features/dashboard/dashboard-status";

export interface DashboardStats {
  queueDepth: number;
  processingRate: number;
  // Nothing measures extraction accuracy yet, so there is no figure to show.
  accuracyRate: number | null;
  pendingReview: number;
}

export interface ThroughputPoint {
  date: string;
  processed: number;
  passed: number;
  failed: number;
}

export interface QueueSlice {
  name: string;
  value: number;
  fill: string;
}

function waiting(batches: readonly Batch[], statuses: readonly string[]): number {
  return batches
    .filter((batch) => statuses.includes(batch.status))
    .reduce((sum, batch) => sum + batch.totalItems - batch.processedItems, 0);
}

export function buildDashboardStats(batches: readonly Batch[]): DashboardStats {
  const total = batches.reduce((sum, batch) => sum + batch.totalItems, 0);
  const processed = batches.reduce((sum, batch) => sum + batch.processedItems, 0);
  return {
    queueDepth: waiting(batches, ["uploading", "processing"]),
    // Halves round upward; a share such as 29 of 200 lands just below 14.5 and stays 14.
    processingRate: total === 0 ? 0 : Math.round((processed / total) * 100),
    accuracyRate: null,
    pendingReview: waiting(batches, ["needs_review"]),
  };
}

const dayLabel = new Intl.DateTimeFormat("en-CA", { month: "short", day: "numeric" });

// A local calendar date as one comparable text, so that the same day of another year is another day.
function calendarDay(time: Date): string {
  return time.getFullYear() + "-" + (time.getMonth() + 1) + "-" + time.getDate();
}

// The last seven local calendar days, the oldest first, with what the batches created on each of them did.
export function buildThroughputSeries(batches: readonly Batch[], now: Date = new Date()): ThroughputPoint[] {
  const days = Array.from({ length: 7 }, (_, index) => {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() - (6 - index));
    return { key: calendarDay(day), point: { date: dayLabel.format(day), processed: 0, passed: 0, failed: 0 } };
  });
  const byDay = new Map(days.map((day) => [day.key, day.point]));
  for (const batch of batches) {
    if (batch.createdAt === null) continue;
    const created = new Date(batch.createdAt);
    if (Number.isNaN(created.getTime())) continue;
    const point = byDay.get(calendarDay(created));
    if (!point) continue;
    point.processed += batch.processedItems;
    if (batch.status === "complete" || batch.status === "exported") point.passed += batch.processedItems;
    if (batch.status === "needs_review") point.failed += batch.reviewItems ?? 0;
  }
  return days.map((day) => day.point);
}

// One slice per known status, in the order in which the list first meets it.
export function buildQueueBreakdown(batches: readonly Batch[]): QueueSlice[] {
  const slices = new Map<string, QueueSlice>();
  for (const batch of batches) {
    const status = dashboardStatus(batch.status);
    if (!status) continue;
    const slice = slices.get(batch.status);
    if (slice) slice.value += 1;
    else slices.set(batch.status, { name: status.label, value: 1, fill: status.fill });
  }
  return [...slices.values()];
}
