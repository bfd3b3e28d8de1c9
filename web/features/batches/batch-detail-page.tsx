import { useQueryClient } from "@tanstack/react-query";
import type { ReactNode } from "react";
import { useParams } from "react-router";

import { markStaleAfter } from "@/api/cache-keys";
import { isStillChanging, useBatch, type Batch } from "@/features/batches/batches-api";
import { useBatchChannel } from "@/features/batches/batch-channel";
import { BatchConfidenceCell } from "@/features/batches/batch-confidence-cell";
import { progressPercent } from "@/features/batches/batch-progress";
import { BatchStatusBadge } from "@/features/batches/batch-status-badge";
import type { MailItem } from "@/features/mail-items/mail-items-api";
import { MailThumbnail } from "@/features/mail-items/mail-thumbnail";
import { ReviewStatusBadge } from "@/features/mail-items/review-status-badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Progress } from "@/kit/progress";
import { Skeleton } from "@/kit/skeleton";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/kit/table";
import { dateText, STAMP_FORMAT } from "@/layout/date-text";
import { PageHeader } from "@/layout/page-header";

const RELOAD_INTERVAL_MS = 4000;
const COLUMN_COUNT = 7;
const PLACEHOLDER_ROWS = 5;

function Missing() {
  return <span className="text-muted-foreground">—</span>;
}

// A missing or null field reads "—"; an empty text is shown as it is, empty.
function orMissing(value: string | null | undefined, show: (text: string) => ReactNode = (text) => text) {
  return value === null || value === undefined ? <Missing /> : show(value);
}

interface FigureCardProps {
  title: string;
  loading: boolean;
  placeholderClassName: string;
  children: ReactNode;
}

function FigureCard({ title, loading, placeholderClassName, children }: FigureCardProps) {
  return (
    <Card size="sm">
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent>{loading ? <Skeleton className={placeholderClassName} /> : children}</CardContent>
    </Card>
  );
}

function ItemRow({ item }: { item: MailItem }) {
  const data = item.extractedData;
  return (
    <TableRow>
      <TableCell>
        <MailThumbnail id={item.id} />
      </TableCell>
      <TableCell>{orMissing(data?.fullName)}</TableCell>
      <TableCell>{orMissing(data?.entryCode, (code) => <span className="font-mono">{code}</span>)}</TableCell>
      <TableCell>{orMissing(data?.city)}</TableCell>
      <TableCell>
        <BatchConfidenceCell value={data?.minConfidence} />
      </TableCell>
      <TableCell>
        <ReviewStatusBadge status={item.status} />
      </TableCell>
      <TableCell className="text-muted-foreground">
        {item.updatedAt === null || item.updatedAt === undefined ? "—" : dateText(item.updatedAt, STAMP_FORMAT)}
      </TableCell>
    </TableRow>
  );
}

function ItemRows({ batch, loading }: { batch: Batch | undefined; loading: boolean }) {
  if (loading) {
    return Array.from({ length: PLACEHOLDER_ROWS }, (_, row) => (
      <TableRow key={row}>
        {Array.from({ length: COLUMN_COUNT }, (_, column) => (
          <TableCell key={column}>
            <Skeleton className="h-4 w-full" />
          </TableCell>
        ))}
      </TableRow>
    ));
  }
  const items = batch?.mailItems ?? [];
  if (items.length === 0) {
    return (
      <TableRow>
        <TableCell colSpan={COLUMN_COUNT} className="h-16 text-center text-muted-foreground">
          No mail items for this batch.
        </TableCell>
      </TableRow>
    );
  }
  return items.map((item) => <ItemRow key={item.id} item={item} />);
}

// Two ways keep the screen current while the service works: the update channel announces each change of this
// batch, and while the batch is still uploading or processing it is reloaded on a timer as well, in case an
// announcement is missed. Both reload the one cache entry, with one request at most under way: a tick while a load
// is under way adds none, and an announcement ends an ordinary reload under way, which may have been read before
// the change, for one that begins after it. That one, like a first load, is kept however fast the announcements
// come, and what they announce meanwhile brings one more load once it has landed (see `markStaleAfter`).
export function BatchDetailPage() {
  const { id = "" } = useParams();
  const client = useQueryClient();
  const query = useBatch(id, {
    refetchInterval: (current) => (isStillChanging(current.state.data?.status) ? RELOAD_INTERVAL_MS : false),
  });
  useBatchChannel(id, () => {
    void markStaleAfter(client, { kind: "batch-update-event", batchId: id });
  });

  const batch = query.data;
  const loading = query.isLoading;
  const totalItems = batch?.totalItems ?? 0;
  const processedItems = batch?.processedItems ?? 0;

  return (
    <div className="flex flex-col gap-6 p-6">
      <PageHeader
        title={"Batch " + id}
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Batches", href: "/batches" }, { label: id }]}
      />

      <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
        <FigureCard title="Total Items" loading={loading} placeholderClassName="h-8 w-16">
          <div className="text-2xl font-semibold tabular-nums">{totalItems}</div>
        </FigureCard>
        <FigureCard title="Processed" loading={loading} placeholderClassName="h-8 w-16">
          <div className="text-2xl font-semibold tabular-nums">{processedItems}</div>
        </FigureCard>
        <FigureCard title="Property" loading={loading} placeholderClassName="h-8 w-24">
          <div className="truncate text-sm">{batch?.propertyName ?? batch?.propertyId ?? "—"}</div>
        </FigureCard>
        <FigureCard title="Status" loading={loading} placeholderClassName="h-6 w-20">
          {batch && <BatchStatusBadge status={batch.status} />}
        </FigureCard>
      </div>

      <div className="flex flex-col gap-2">
        <div className="flex items-center justify-between text-sm">
          <span>Progress</span>
          <span className="text-xs text-muted-foreground tabular-nums">
            {processedItems} / {totalItems}
          </span>
        </div>
        <Progress aria-label="Progress" value={progressPercent(processedItems, totalItems)} />
      </div>

      <div className="flex flex-col gap-3">
        <h2 className="text-sm font-semibold">Mail Items</h2>
        <div className="rounded-md border">
          <Table>
            <TableHeader>
              <TableRow>
                <TableHead className="w-14" />
                <TableHead>Name</TableHead>
                <TableHead>Entry Code</TableHead>
                <TableHead>City</TableHead>
                <TableHead>Confidence</TableHead>
                <TableHead>Status</TableHead>
                <TableHead>Updated</TableHead>
              </TableRow>
            </TableHeader>
            <TableBody>
              <ItemRows batch={batch} loading={loading} />
            </TableBody>
          </Table>
        </div>
      </div>
    </div>
  );
}
