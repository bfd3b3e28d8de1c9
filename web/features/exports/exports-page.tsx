import type { ColumnDef } from "@tanstack/react-table";
import { DownloadIcon } from "lucide-react";
import { useState } from "react";

import type { PagedResult } from "@/api/list-query";
import { useExports, type ExportRecord } from "@/features/exports/exports-api";
import { ExportEntriesDialog } from "@/features/exports/export-entries-dialog";
import { Badge } from "@/kit/badge";
import { Button } from "@/kit/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { cn } from "@/kit/cn";
import { PagedTable } from "@/kit/paged-table";
import { paleTint } from "@/kit/tones";
import { usePagedList } from "@/kit/use-paged-list";
import { dateText, DATE_TIME_FORMAT } from "@/layout/date-text";
import { PageHeader } from "@/layout/page-header";

// Counts use the web view's own locale.
const countFormat = new Intl.NumberFormat();

const columns: ColumnDef<ExportRecord>[] = [
  {
    id: "propertyName",
    header: "Property",
    cell: ({ row }) => row.original.propertyName ?? <span className="text-muted-foreground">Unknown</span>,
  },
  {
    id: "itemCount",
    header: "Item Count",
    cell: ({ row }) => <span className="font-medium">{countFormat.format(row.original.itemCount)}</span>,
  },
  {
    id: "exportType",
    header: "Export Type",
    cell: ({ row }) =>
      row.original.exportType === "scheduled" ? (
        <Badge className={paleTint.blue}>scheduled</Badge>
      ) : (
        <Badge variant="secondary">manual</Badge>
      ),
  },
  {
    id: "createdBy",
    header: "Created By",
    cell: ({ row }) => row.original.createdBy ?? <span className="text-muted-foreground">System</span>,
  },
  {
    id: "createdAt",
    header: "Created At",
    cell: ({ row }) => dateText(row.original.createdAt, DATE_TIME_FORMAT),
  },
];

// Only the total spans every page; the other figures describe the rows on screen.
function historyFigures(answer: PagedResult<ExportRecord> | undefined) {
  const rows = answer?.data ?? [];
  return [
    { name: "Total Exports", value: String(answer?.total ?? 0) },
    { name: "Items Exported", value: countFormat.format(rows.reduce((sum, row) => sum + row.itemCount, 0)) },
    {
      name: "Scheduled",
      value: String(rows.filter((row) => row.exportType === "scheduled").length),
      className: "text-blue-600",
    },
    { name: "Manual", value: String(rows.filter((row) => row.exportType === "manual").length) },
  ];
}

export function ExportsPage() {
  const paging = usePagedList();
  const [dialogOpen, setDialogOpen] = useState(false);
  const history = useExports({ page: paging.page, limit: paging.pageSize });

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Exports"
        description="Export history and download entries"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Exports" }]}
      >
        <Button onClick={() => setDialogOpen(true)}>
          <DownloadIcon data-icon="inline-start" />
          Export Now
        </Button>
      </PageHeader>

      <div className="grid grid-cols-2 gap-4 sm:grid-cols-4">
        {historyFigures(history.data).map((figure) => (
          <Card key={figure.name} size="sm">
            <CardHeader>
              <CardTitle>{figure.name}</CardTitle>
            </CardHeader>
            <CardContent>
              <div className={cn("text-2xl font-semibold", figure.className)}>
                {figure.value}
              </div>
            </CardContent>
          </Card>
        ))}
      </div>

      <PagedTable
        columns={columns}
        paging={paging}
        query={history}
      />

      <ExportEntriesDialog open={dialogOpen} onOpenChange={setDialogOpen} />
    </div>
  );
}
