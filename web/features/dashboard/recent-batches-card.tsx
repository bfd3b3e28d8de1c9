import type { Batch } from "@/features/batches/batches-api";
import { dashboardStatus } from "@/features/dashboard/dashboard-status";
import { Badge } from "@/kit/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/kit/table";
import { dateText, STAMP_FORMAT } from "@/layout/date-text";

function StatusBadge({ status }: { status: string }) {
  const known = dashboardStatus(status);
  return <Badge variant={known?.badge ?? "outline"}>{known?.label ?? status}</Badge>;
}

// The first five batches in the service's order; `batches` is undefined while the list is loading.
export function RecentBatchesCard({ batches }: { batches: Batch[] | undefined }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Recent Batches</CardTitle>
      </CardHeader>
      <CardContent>
        {batches === undefined ? (
          <div className="flex flex-col gap-2">
            {Array.from({ length: 5 }, (_, index) => (
              <Skeleton key={index} className="h-10 w-full" />
            ))}
          </div>
        ) : batches.length === 0 ? (
          <p className="py-6 text-center text-sm text-muted-foreground">No batches yet</p>
        ) : (
          <Table>
            <TableHeader>
              <TableRow>
                <TableHead>Batch ID</TableHead>
                <TableHead>Property</TableHead>
                <TableHead className="text-right">Items</TableHead>
                <TableHead className="text-right">Processed</TableHead>
                <TableHead>Status</TableHead>
                <TableHead>Created</TableHead>
              </TableRow>
            </TableHeader>
            <TableBody>
              {batches.slice(0, 5).map((batch) => (
                <TableRow key={batch.id}>
                  <TableCell className="font-mono text-xs">{batch.id.slice(0, 8)}…</TableCell>
                  <TableCell className="text-muted-foreground">{batch.propertyName ?? batch.propertyId}</TableCell>
                  <TableCell className="text-right tabular-nums">{batch.totalItems}</TableCell>
                  <TableCell className="text-right tabular-nums">{batch.processedItems}</TableCell>
                  <TableCell>
                    <StatusBadge status={batch.status} />
                  </TableCell>
                  <TableCell className="text-muted-foreground">{dateText(batch.createdAt, STAMP_FORMAT)}</TableCell>
                </TableRow>
              ))}
            </TableBody>
          </Table>
        )}
      </CardContent>
    </Card>
  );
}
