import type { ColumnDef } from "@tanstack/react-table";
import { Link } from "react-router";

import { reviewLink } from "@/features/mail-items/mail-item-links";
import { MailThumbnail } from "@/features/mail-items/mail-thumbnail";
import { useReviewQueue, type ReviewQueueItem } from "@/features/mail-items/review-api";
import { ReviewStatusBadge } from "@/features/mail-items/review-status-badge";
import { Button } from "@/kit/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { PagedTable } from "@/kit/paged-table";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { dateText, STAMP_FORMAT } from "@/layout/date-text";
import { PageHeader } from "@/layout/page-header";

const columns: ColumnDef<ReviewQueueItem>[] = [
  {
    id: "batchId",
    header: "Batch ID",
    cell: ({ row }) => <span className="font-mono text-xs">{row.original.batchId}</span>,
  },
  {
    id: "propertyId",
    header: "Property",
    cell: ({ row }) => <span className="font-mono text-xs">{row.original.propertyId}</span>,
  },
  {
    id: "thumbnail",
    header: "",
    size: 56,
    cell: ({ row }) => <MailThumbnail id={row.original.id} />,
  },
  {
    id: "status",
    header: "Status",
    cell: ({ row }) => <ReviewStatusBadge status={row.original.status} />,
  },
  {
    id: "createdAt",
    header: "Created",
    cell: ({ row }) => dateText(row.original.createdAt, STAMP_FORMAT),
  },
  {
    id: "review",
    header: "",
    cell: ({ row }) => (
      <Button
        variant="outline"
        size="sm"
        nativeButton={false}
        role="link"
        render={<Link to={reviewLink(row.original.id)} />}
      >
        Review
      </Button>
    ),
  },
];

// What the service answers is the queue: no filter is sent, and the table shows every status it contains.
export function ReviewQueuePage() {
  const paging = usePagedList();
  const queue = useReviewQueue({ page: paging.page, limit: paging.pageSize });
  const total = queue.data?.total ?? 0;
  // Decisions taken elsewhere shrink the queue; a reload must not leave the screen on a page past its end.
  useLastPageWithin(paging, queue.data?.total);

  return (
    <div className="flex flex-col gap-6 p-6">
      <PageHeader
        title="Review Queue"
        description="Items requiring human verification"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Review Queue" }]}
      />

      <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
        <Card size="sm">
          <CardHeader>
            <CardTitle>Pending</CardTitle>
          </CardHeader>
          <CardContent>
            <div className="text-2xl font-semibold text-yellow-600 tabular-nums">{total}</div>
          </CardContent>
        </Card>
      </div>

      <PagedTable
        columns={columns}
        paging={paging}
        query={queue}
      />
    </div>
  );
}
