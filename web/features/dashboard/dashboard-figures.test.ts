import { describe, expect, it } from "vitest";

import type { Batch } from "@/features/batches/batches-api";
import {
  buildDashboardStats,
  buildQueueBreakdown,
  buildThroughputSeries,
} from "@/features/dashboard/dashboard-figures";

let nextId = 0;
function batch(fields: Partial<Batch>): Batch {
  nextId += 1;
  return {
    id: "b" + nextId,
    propertyId: "p1",
    status: "complete",
    totalItems: 0,
    processedItems: 0,
    createdAt: "2026-12-10T12:00:00",
    ...fields,
  };
}

describe("buildDashboardStats", () => {
  it.each([
    ["no batches", [], { queueDepth: 0, processingRate: 0, pendingReview: 0 }],
    [
      "two batches of 3 items with 1 and 2 processed",
      [batch({ totalItems: 3, processedItems: 1 }), batch({ totalItems: 3, processedItems: 2 })],
      { processingRate: 50 },
    ],
    // 29 / 200 * 100 is just below 14.5 in double precision.
    ["29 of 200 processed", [batch({ totalItems: 200, processedItems: 29 })], { processingRate: 14 }],
    ["1 of 8 processed, a half rounded upward", [batch({ totalItems: 8, processedItems: 1 })], { processingRate: 13 }],
    [
      "only uploading and processing batches count into the queue",
      [
        batch({ status: "processing", totalItems: 10, processedItems: 4 }),
        batch({ status: "uploading", totalItems: 5, processedItems: 0 }),
        batch({ status: "validating", totalItems: 7, processedItems: 1 }),
      ],
      { queueDepth: 11 },
    ],
    [
      "only needs_review batches count as pending review",
      [
        batch({ status: "needs_review", totalItems: 10, processedItems: 7, reviewItems: 2 }),
        batch({ status: "processing", totalItems: 4, processedItems: 0 }),
      ],
      { pendingReview: 3 },
    ],
  ])("%s", (_, batches, expected) => {
    expect(buildDashboardStats(batches)).toMatchObject(expected);
  });

  it("reports no accuracy figure, since nothing measures it", () => {
    expect(buildDashboardStats([batch({ totalItems: 1, processedItems: 1 })]).accuracyRate).toBeNull();
  });
});

describe("buildThroughputSeries", () => {
  // Thursday 10 December 2026, mid-afternoon local time.
  const now = new Date(2026, 11, 10, 15, 30);

  it("covers the last seven local days, the oldest first, all zero without batches", () => {
    const series = buildThroughputSeries([], now);
    expect(series.map((point) => point.date)).toEqual([
      "Dec 4",
      "Dec 5",
      "Dec 6",
      "Dec 7",
      "Dec 8",
      "Dec 9",
      "Dec 10",
    ]);
    expect(series.every((point) => point.processed === 0 && point.passed === 0 && point.failed === 0)).toBe(true);
  });

  it.each([
    // created at (local), status, processed, review items, the day it lands on (or none), processed/passed/failed
    ["today", new Date(2026, 11, 10, 0, 0), "complete", 5, 0, "Dec 10", [5, 5, 0]],
    ["today, exported", new Date(2026, 11, 10, 9, 0), "exported", 4, 0, "Dec 10", [4, 4, 0]],
    ["today, still processing", new Date(2026, 11, 10, 9, 0), "processing", 3, 0, "Dec 10", [3, 0, 0]],
    ["a needs_review batch", new Date(2026, 11, 9, 12, 0), "needs_review", 7, 2, "Dec 9", [7, 0, 2]],
    ["the last minute of six days ago", new Date(2026, 11, 4, 23, 59), "complete", 2, 0, "Dec 4", [2, 2, 0]],
    ["the last minute of seven days ago", new Date(2026, 11, 3, 23, 59), "complete", 2, 0, null, null],
    ["eight days ago", new Date(2026, 11, 2, 12, 0), "complete", 2, 0, null, null],
    ["the same day a year ago", new Date(2025, 11, 10, 12, 0), "complete", 9, 0, null, null],
  ] as const)("a batch created %s", (_, created, status, processed, reviewItems, day, counts) => {
    const series = buildThroughputSeries(
      [batch({ createdAt: created.toISOString(), status, processedItems: processed, totalItems: 10, reviewItems })],
      now,
    );
    const touched = series.filter((point) => point.processed || point.passed || point.failed);
    if (day === null) {
      expect(touched).toEqual([]);
    } else {
      expect(touched).toEqual([{ date: day, processed: counts[0], passed: counts[1], failed: counts[2] }]);
    }
  });

  it("counts a missing number of review items as none", () => {
    const series = buildThroughputSeries(
      [batch({ createdAt: now.toISOString(), status: "needs_review", processedItems: 1, reviewItems: null })],
      now,
    );
    expect(series.at(-1)).toEqual({ date: "Dec 10", processed: 1, passed: 0, failed: 0 });
  });
});

describe("buildQueueBreakdown", () => {
  it("yields one slice per known status in the order of first appearance", () => {
    const slices = buildQueueBreakdown([
      batch({ status: "complete" }),
      batch({ status: "uploading" }),
      batch({ status: "complete" }),
      batch({ status: "archived" as Batch["status"] }),
      batch({ status: "exported" }),
    ]);
    expect(slices).toEqual([
      { name: "Complete", value: 2, fill: "var(--chart-1)" },
      { name: "Uploading", value: 1, fill: "var(--chart-4)" },
      { name: "Exported", value: 1, fill: "var(--chart-1)" },
    ]);
  });

  it("yields nothing for no batches", () => {
    expect(buildQueueBreakdown([])).toEqual([]);
  });
});
