import type { ColumnDef } from "@tanstack/react-table";
import { UploadIcon } from "lucide-react";
import { useMemo, useState } from "react";

import {
  BATCH_STATUS_LABELS,
  BATCH_STATUSES,
  useBatches,
  useBulkDeleteBatches,
  useDeleteBatch,
  type Batch,
  type BatchStatus,
} from "@/features/batches/batches-api";
import { BatchRowCommandsContext, type BatchRowCommands } from "@/features/batches/batch-row-commands";
import { BatchRowMenu } from "@/features/batches/batch-row-menu";
import { BatchStatusBadge } from "@/features/batches/batch-status-badge";
import { UploadBatchDialog } from "@/features/batches/upload-batch-dialog";
import { Button } from "@/kit/button";
import { ConfirmDeletionDialog } from "@/kit/confirm-deletion-dialog";
import { Input } from "@/kit/input";
import { PagedTable } from "@/kit/paged-table";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { dateText } from "@/layout/date-text";
import { DeleteSelectedButton } from "@/layout/delete-selected-button";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { useRowDeletions } from "@/layout/use-row-deletions";

type StatusFilter = BatchStatus | "all";

const createdAtFormat = new Intl.DateTimeFormat("en-CA", {
  year: "numeric",
  month: "short",
  day: "numeric",
  hour: "2-digit",
  minute: "2-digit",
});

const propertyOf = (batch: Batch) => batch.propertyName ?? batch.propertyId;

// The search box filters only the rows of the page on screen; the service never sees the text.
function matchesSearch(batch: Batch, search: string): boolean {
  return search === "" || String(propertyOf(batch)).toLowerCase().includes(search.toLowerCase());
}

const STATUS_OPTIONS = BATCH_STATUSES.map((value) => ({ value, label: BATCH_STATUS_LABELS[value] }));

function statusFilterOf(value: string | null): StatusFilter {
  return BATCH_STATUSES.find((status) => status === value) ?? "all";
}

// Made once: a column made anew would mount its cells anew, and an open row menu would close.
const columns: ColumnDef<Batch>[] = [
  {
    id: "propertyName",
    header: "Property",
    cell: ({ row }) => <span className="text-sm">{propertyOf(row.original)}</span>,
  },
  { id: "status", header: "Status", cell: ({ row }) => <BatchStatusBadge status={row.original.status} /> },
  {
    id: "items",
    header: "Items",
    cell: ({ row }) => (
      <span className="text-muted-foreground tabular-nums">
        {row.original.processedItems}/{row.original.totalItems}
      </span>
    ),
  },
  { id: "createdAt", header: "Created", cell: ({ row }) => dateText(row.original.createdAt, createdAtFormat) },
  { id: "actions", header: "", cell: ({ row }) => <BatchRowMenu batchId={row.original.id} /> },
];

export function BatchesPage() {
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState<StatusFilter>("all");
  const [uploadOpen, setUploadOpen] = useState(false);
  const paging = usePagedList({ filters: [search, status] });

  const batches = useBatches({
    page: paging.page,
    limit: paging.pageSize,
    status: status === "all" ? undefined : status,
  });
  useLastPageWithin(paging, batches.data?.total);

  const deleteOne = useDeleteBatch();
  const deleteMany = useBulkDeleteBatches();
  const deletions = useRowDeletions(deleteOne, deleteMany, {
    one: "Batch deleted",
    many: (count) => count + " batch(es) deleted",
  });

  const { askOne } = deletions;
  const commands = useMemo<BatchRowCommands>(() => ({ delete: askOne }), [askOne]);
  const rows = (batches.data?.data ?? []).filter((batch) => matchesSearch(batch, search));

  return (
    <div className="flex flex-col gap-4 p-6">
      <PageHeader
        title="Batches"
        description="All mail processing batches"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Batches" }]}
      >
        <Button onClick={() => setUploadOpen(true)}>
          <UploadIcon data-icon="inline-start" />
          Upload Batch
        </Button>
      </PageHeader>

      <div className="flex flex-wrap gap-2">
        <Input
          placeholder="Search by property…"
          aria-label="Search by property"
          className="max-w-80"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <OptionSelect
          options={STATUS_OPTIONS}
          value={status}
          onValueChange={(next) => setStatus(statusFilterOf(next))}
          leading={{ value: "all", label: "All statuses" }}
          aria-label="Status"
          className="w-40"
        />
      </div>

      <BatchRowCommandsContext value={commands}>
        <PagedTable
          columns={columns}
          paging={paging}
          query={batches}
          rows={rows}
          enableRowSelection
          getRowId={(batch) => batch.id}
          renderBulkActions={(selected, clear) => (
            <DeleteSelectedButton
              pending={deletions.bulkQuestion.pending}
              onClick={() => deletions.askMany(selected.map((batch) => batch.id), clear)}
            />
          )}
        />
      </BatchRowCommandsContext>

      <ConfirmDeletionDialog
        {...deletions.singleQuestion}
        title="Delete batch?"
        description="This will permanently delete the batch and cannot be undone."
      />
      <ConfirmDeletionDialog
        {...deletions.bulkQuestion}
        title={"Delete " + deletions.bulkCount + " batch(es)?"}
        description="This will permanently delete the selected batches and cannot be undone."
      />
      <UploadBatchDialog open={uploadOpen} onClose={() => setUploadOpen(false)} />
    </div>
  );
}
