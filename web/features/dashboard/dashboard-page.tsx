import {
  RECENT_PAGE_SIZE,
  useDashboardBatches,
  useDashboardStats,
} from "@/features/dashboard/dashboard-api";
import { buildQueueBreakdown, buildThroughputSeries } from "@/features/dashboard/dashboard-figures";
import { QueueBreakdownChart } from "@/features/dashboard/queue-breakdown-chart";
import { RecentBatchesCard } from "@/features/dashboard/recent-batches-card";
import { StatCard } from "@/features/dashboard/stat-card";
import { ThroughputChart } from "@/features/dashboard/throughput-chart";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";

const todayFormat = new Intl.DateTimeFormat("en-CA", { weekday: "long", month: "long", day: "numeric" });

export function DashboardPage() {
  const stats = useDashboardStats();
  const recent = useDashboardBatches(RECENT_PAGE_SIZE);
  // A failed list counts as an empty one; only a list still on its way shows placeholders.
  const batches = recent.isPending && recent.fetchStatus !== "idle" ? undefined : (recent.data ?? []);
  const figures = stats.data;
  const slices = batches && buildQueueBreakdown(batches);

  return (
    <div className="flex flex-col gap-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold">Dashboard</h1>
        <p className="text-sm text-muted-foreground">System overview — {todayFormat.format(new Date())}</p>
      </div>

      <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
        <StatCard
          label="Queue Depth"
          value={figures && String(figures.queueDepth)}
          sub="items in pipeline"
          loading={stats.isLoading}
        />
        <StatCard
          label="Processing Rate"
          value={figures && figures.processingRate + "%"}
          sub="items auto-processed"
          loading={stats.isLoading}
        />
        <StatCard
          label="Accuracy Rate"
          value={figures?.accuracyRate == null ? undefined : figures.accuracyRate + "%"}
          sub="extraction accuracy"
          loading={stats.isLoading}
        />
        <StatCard
          label="Pending Review"
          value={figures && String(figures.pendingReview)}
          sub="items awaiting review"
          loading={stats.isLoading}
        />
      </div>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-3">
        <Card className="lg:col-span-2">
          <CardHeader>
            <CardTitle>Weekly Throughput</CardTitle>
          </CardHeader>
          <CardContent>
            {batches ? <ThroughputChart points={buildThroughputSeries(batches)} /> : <Skeleton className="h-60 w-full" />}
          </CardContent>
        </Card>
        <Card>
          <CardHeader>
            <CardTitle>Queue Breakdown</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col items-center gap-4">
            {!slices ? (
              <Skeleton className="h-40 w-full" />
            ) : slices.length === 0 ? (
              <p className="py-10 text-sm text-muted-foreground">No batches yet</p>
            ) : (
              <QueueBreakdownChart slices={slices} />
            )}
          </CardContent>
        </Card>
      </div>

      <RecentBatchesCard batches={batches} />
    </div>
  );
}
