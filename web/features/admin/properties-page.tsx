import type { ColumnDef } from "@tanstack/react-table";
import { PlusIcon } from "lucide-react";
import { useMemo, useState } from "react";

import {
  useDeactivateProperty,
  useProperties,
  usePropertyRowPresses,
  useReactivateProperty,
  type Property,
  type PropertyListParams,
} from "@/api/properties";
import { PropertyActions } from "@/features/admin/property-actions";
import { PropertyFormDialog } from "@/features/admin/property-form-dialog";
import { PropertyRowCommandsContext, type RowCommands } from "@/features/admin/row-commands";
import { StatusBadge } from "@/features/admin/status-badge";
import { STATUS_FILTERS, isActiveFilter, isStatusFilter, type StatusFilter } from "@/features/admin/status-filter";
import { Button } from "@/kit/button";
import { Input } from "@/kit/input";
import { PagedTable } from "@/kit/paged-table";
import { useOnePressPerRow } from "@/kit/use-one-press";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { saveWithNotice } from "@/layout/save-with-notice";

function campaignDay(day: string | null): string {
  return day ?? "—";
}

const columns: ColumnDef<Property>[] = [
  { id: "name", header: "Name", cell: ({ row }) => <span className="font-medium">{row.original.name}</span> },
  { id: "contactEmail", header: "Contact Email", cell: ({ row }) => row.original.contactEmail },
  {
    id: "campaign",
    header: "Campaign Period",
    cell: ({ row }) => (
      <span className="font-mono text-xs">
        {campaignDay(row.original.campaignStart)} → {campaignDay(row.original.campaignEnd)}
      </span>
    ),
  },
  { id: "multiEntryLimit", header: "Entry Limit", cell: ({ row }) => "×" + String(row.original.multiEntryLimit) },
  {
    id: "confidenceThreshold",
    header: "Confidence",
    cell: ({ row }) => String(row.original.confidenceThreshold) + "%",
  },
  { id: "status", header: "Status", cell: ({ row }) => <StatusBadge active={row.original.isActive} /> },
  { id: "actions", header: "", cell: ({ row }) => <PropertyActions property={row.original} /> },
];

export function PropertiesPage() {
  const [status, setStatus] = useState<StatusFilter>("all");
  const [search, setSearch] = useState("");
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<Property | null>(null);
  const paging = usePagedList({ filters: [status, search] });

  const params: PropertyListParams = {
    page: paging.page,
    limit: paging.pageSize,
    ...(search === "" ? {} : { search }),
    ...isActiveFilter(status),
  };
  const list = useProperties(params);
  useLastPageWithin(paging, list.data?.total);

  const { mutateAsync: deactivate, isPending: deactivating } = useDeactivateProperty();
  const { mutateAsync: reactivate, isPending: reactivating } = useReactivateProperty();
  const pressFor = useOnePressPerRow(usePropertyRowPresses(params, list));
  const commands = useMemo<RowCommands<Property>>(
    () => ({
      edit: setEditing,
      deactivate: (property) =>
        pressFor("deactivate " + property.id, () =>
          saveWithNotice({ mutateAsync: deactivate }, property.id, { success: property.name + " deactivated" }),
        ),
      reactivate: (property) =>
        pressFor("reactivate " + property.id, () =>
          saveWithNotice({ mutateAsync: reactivate }, property.id, { success: property.name + " reactivated" }),
        ),
      deactivating,
      reactivating,
    }),
    [deactivate, reactivate, pressFor, deactivating, reactivating],
  );

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Properties"
        description="Manage client properties and campaign settings"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Properties" }]}
      >
        <Button onClick={() => setAdding(true)}>
          <PlusIcon data-icon="inline-start" />
          Add Property
        </Button>
      </PageHeader>

      <div className="flex flex-wrap gap-2">
        <Input
          className="w-56"
          aria-label="Search by name"
          placeholder="Search by name…"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <OptionSelect
          options={STATUS_FILTERS}
          value={status}
          onValueChange={(value) => setStatus(isStatusFilter(value) ? value : "all")}
          className="w-40"
          aria-label="Status"
          placeholder="All statuses"
        />
      </div>

      <PropertyRowCommandsContext value={commands}>
        <PagedTable
          columns={columns}
          paging={paging}
          query={list}
          getRowId={(property) => property.id}
        />
      </PropertyRowCommandsContext>

      <PropertyFormDialog open={adding} onOpenChange={setAdding} />
      {editing && (
        <PropertyFormDialog
          key={editing.id}
          property={editing}
          open
          onOpenChange={(open) => {
            if (!open) setEditing(null);
          }}
        />
      )}
    </div>
  );
}
