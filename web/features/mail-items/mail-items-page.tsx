import type { ColumnDef } from "@tanstack/react-table";
import { DownloadIcon } from "lucide-react";
import { useMemo, useState } from "react";

import { isAdministrator, useCurrentUser } from "@/api/auth";
import { exportRequest, type ExportFormat } from "@/features/exports/export-request";
import { useScreenExport } from "@/features/exports/use-screen-export";
import {
  MAIL_ITEM_STATUS_LABELS,
  useBulkDeleteMailItems,
  useDeleteMailItem,
  useMailItems,
  type MailItem,
} from "@/features/mail-items/mail-items-api";
import { ConfidenceCell } from "@/features/mail-items/confidence-cell";
import { MISSING_VALUE } from "@/features/mail-items/confidence";
import { MailItemRowCommandsContext, type MailItemRowCommands } from "@/features/mail-items/mail-item-row-commands";
import { MailItemRowMenu } from "@/features/mail-items/mail-item-row-menu";
import { matchesSearch } from "@/features/mail-items/mail-item-search";
import { MailItemStatusBadge } from "@/features/mail-items/mail-item-status-badge";
import { MailThumbnail } from "@/features/mail-items/mail-thumbnail";
import { PropertyFilter } from "@/features/mail-items/property-filter";
import { Button } from "@/kit/button";
import { ConfirmDeletionDialog } from "@/kit/confirm-deletion-dialog";
import { Input } from "@/kit/input";
import { PagedTable } from "@/kit/paged-table";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { dateText, STAMP_FORMAT } from "@/layout/date-text";
import { DeleteSelectedButton } from "@/layout/delete-selected-button";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { useRowDeletions } from "@/layout/use-row-deletions";

const BULK_EXPORTS: { format: ExportFormat; label: string }[] = [
  { format: "excel", label: "Export Excel" },
  { format: "pdf", label: "Export PDF" },
];

const STATUS_OPTIONS = Object.entries(MAIL_ITEM_STATUS_LABELS).map(([value, label]) => ({ value, label }));

// Made once: a column made anew would mount its cells anew, and every thumbnail would load its file again.
const columns: ColumnDef<MailItem>[] = [
  { id: "thumbnail", header: "", size: 56, cell: ({ row }) => <MailThumbnail id={row.original.id} /> },
  {
    id: "name",
    header: "Name",
    cell: ({ row }) => <span className="text-sm">{row.original.extractedFullName ?? MISSING_VALUE}</span>,
  },
  {
    id: "entryCode",
    header: "Entry Code",
    cell: ({ row }) => (
      <span className="font-mono text-sm">{row.original.extractedEntryCode ?? MISSING_VALUE}</span>
    ),
  },
  {
    id: "city",
    header: "City",
    cell: ({ row }) => <span className="text-sm">{row.original.extractedCity ?? MISSING_VALUE}</span>,
  },
  {
    id: "confidence",
    header: "Confidence",
    cell: ({ row }) => <ConfidenceCell value={row.original.minConfidence} />,
  },
  {
    id: "status",
    header: "Status",
    cell: ({ row }) => <MailItemStatusBadge status={row.original.status} unknownVariant="secondary" />,
  },
  { id: "createdAt", header: "Created", cell: ({ row }) => dateText(row.original.createdAt, STAMP_FORMAT) },
  {
    id: "actions",
    header: "",
    cell: ({ row }) => <MailItemRowMenu item={row.original} />,
  },
];

export function MailItemsPage() {
  const { data: user } = useCurrentUser();
  const administrator = isAdministrator(user);
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState("all");
  const [propertyId, setPropertyId] = useState("all");
  const paging = usePagedList({ pageSize: 20, filters: [search, status, propertyId] });

  const items = useMailItems({
    page: paging.page,
    limit: paging.pageSize,
    status: status === "all" ? undefined : status,
    propertyId: administrator && propertyId !== "all" ? propertyId : undefined,
  });
  useLastPageWithin(paging, items.data?.total);

  const exports = useScreenExport();
  const deleteOne = useDeleteMailItem();
  const deleteMany = useBulkDeleteMailItems();
  const deletions = useRowDeletions(deleteOne, deleteMany, {
    one: "Mail item deleted",
    many: (count) => count + " item(s) deleted",
  });

  // A row's export runs beside any other (its menu stays usable meanwhile), so each row and format is a target of
  // its own; the bulk bar's two buttons wait for each other, as both are held back while an export runs.
  const { start: startExport } = exports;
  const { askOne } = deletions;
  const commands = useMemo<MailItemRowCommands>(
    () => ({
      export: (id, format) => startExport("row " + format + " " + id, exportRequest.mailItems([id], format)),
      delete: askOne,
    }),
    [startExport, askOne],
  );

  const rows = (items.data?.data ?? []).filter((item) => matchesSearch(item, search));

  return (
    <div className="flex flex-col gap-4 p-6">
      <PageHeader
        title="Mail Items"
        description="All processed mail items"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Mail Items" }]}
      />

      <div className="flex flex-wrap gap-2">
        <Input
          placeholder="Search by name, code, file…"
          className="max-w-80"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <OptionSelect
          options={STATUS_OPTIONS}
          value={status}
          onValueChange={(next) => setStatus(next ?? "all")}
          leading={{ value: "all", label: "All statuses" }}
          aria-label="Status"
          className="w-40"
        />
        {administrator && <PropertyFilter value={propertyId} onChange={setPropertyId} />}
      </div>

      <MailItemRowCommandsContext value={commands}>
        <PagedTable
          columns={columns}
          paging={paging}
          query={items}
          rows={rows}
          enableRowSelection
          getRowId={(item) => item.id}
          renderBulkActions={(selected, clear) => {
            const ids = selected.map((item) => item.id);
            return (
              <>
                {BULK_EXPORTS.map(({ format, label }) => (
                  <Button
                    key={format}
                    variant="outline"
                    size="sm"
                    disabled={exports.running}
                    onClick={() => exports.start("selected", exportRequest.mailItems(ids, format))}
                  >
                    <DownloadIcon data-icon="inline-start" />
                    {label}
                  </Button>
                ))}
                <DeleteSelectedButton
                  pending={deletions.bulkQuestion.pending}
                  onClick={() => deletions.askMany(ids, clear)}
                />
              </>
            );
          }}
        />
      </MailItemRowCommandsContext>

      <ConfirmDeletionDialog
        {...deletions.singleQuestion}
        title="Delete mail item?"
        description="This will permanently delete the mail item and cannot be undone."
      />
      <ConfirmDeletionDialog
        {...deletions.bulkQuestion}
        title={"Delete " + deletions.bulkCount + " item(s)?"}
        description="This will permanently delete the selected mail items and cannot be undone."
      />
    </div>
  );
}
