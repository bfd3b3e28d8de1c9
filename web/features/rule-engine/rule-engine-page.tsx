import { Settings2Icon } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";

import type { PagedResult } from "@/api/list-query";
import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import type { EntryStatusFilter } from "@/features/exports/export-request";
import { useEntries, type Entry, type EntryStatus } from "@/features/rule-engine/entries-api";
import { entryColumns } from "@/features/rule-engine/entry-columns";
import { EntryExportMenu } from "@/features/rule-engine/entry-export-menu";
import { Button } from "@/kit/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { cn } from "@/kit/cn";
import { PagedTable } from "@/kit/paged-table";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";

// "Failed", "Duplicate" and "Rejected" list the same entries: the list knows only two outcomes, and the finer
// value matters only to an export of the current filter.
const STATUS_FILTERS: { value: EntryStatusFilter; label: string; status?: EntryStatus }[] = [
  { value: "all", label: "All statuses" },
  { value: "validated", label: "Validated", status: "passed" },
  { value: "failed", label: "Failed", status: "failed" },
  { value: "duplicate", label: "Duplicate", status: "failed" },
  { value: "rejected", label: "Rejected", status: "failed" },
];

const ALL_PROPERTIES = "all";

// Only the total spans every page; the other figures describe the rows on screen.
function resultFigures(answer: PagedResult<Entry> | undefined) {
  const rows = answer?.data ?? [];
  const passed = rows.filter((row) => row.status === "passed");
  return [
    { name: "Total Processed", value: answer?.total ?? 0 },
    { name: "Passed", value: passed.length, className: "text-green-600" },
    { name: "Failed", value: rows.filter((row) => row.status === "failed").length, className: "text-red-600" },
    {
      name: "Pending Export",
      value: passed.filter((row) => !row.exportedInExportId).length,
      className: "text-yellow-600",
    },
  ];
}

export function RuleEnginePage() {
  const [statusFilter, setStatusFilter] = useState<EntryStatusFilter>("all");
  const [propertyFilter, setPropertyFilter] = useState(ALL_PROPERTIES);
  const [selectedIds, setSelectedIds] = useState<string[]>([]);
  const paging = usePagedList({ filters: [statusFilter, propertyFilter] });
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const entries = useEntries({
    page: paging.page,
    limit: paging.pageSize,
    propertyId: propertyFilter === ALL_PROPERTIES ? undefined : propertyFilter,
    status: STATUS_FILTERS.find((filter) => filter.value === statusFilter)?.status,
  });
  useLastPageWithin(paging, entries.data?.total);

  // A selection made under one filter says nothing about the rows of another.
  const chooseStatus = (value: string | null) => {
    setStatusFilter(STATUS_FILTERS.find((filter) => filter.value === value)?.value ?? "all");
    setSelectedIds([]);
  };
  const chooseProperty = (value: string | null) => {
    setPropertyFilter(value || ALL_PROPERTIES);
    setSelectedIds([]);
  };

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Rule Engine"
        description="Validation results for processed entries"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Rule Engine" }]}
      >
        {/* It leads to another screen, so it is announced as the link it is rather than as a button. */}
        <Button variant="outline" render={<Link to="/rule-engine/configure" />} nativeButton={false} role="link">
          <Settings2Icon data-icon="inline-start" />
          Configure Rules
        </Button>
        <EntryExportMenu selectedIds={selectedIds} statusFilter={statusFilter} propertyFilter={propertyFilter} />
      </PageHeader>

      <div className="grid grid-cols-2 gap-4 sm:grid-cols-4">
        {resultFigures(entries.data).map((figure) => (
          <Card key={figure.name} size="sm">
            <CardHeader>
              <CardTitle>{figure.name}</CardTitle>
            </CardHeader>
            <CardContent>
              <div className={cn("text-2xl font-semibold", figure.className)}>{figure.value}</div>
            </CardContent>
          </Card>
        ))}
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <OptionSelect
          options={STATUS_FILTERS}
          value={statusFilter}
          onValueChange={chooseStatus}
          aria-label="Status"
          className="w-36"
          placeholder="All statuses"
        />
        <OptionSelect
          options={propertyOptions(properties.data)}
          value={propertyFilter}
          onValueChange={chooseProperty}
          leading={{ value: ALL_PROPERTIES, label: "All properties" }}
          aria-label="Property"
          className="w-48"
          placeholder="All properties"
        />
      </div>

      <PagedTable
        columns={entryColumns}
        paging={paging}
        query={entries}
        enableRowSelection
        getRowId={(entry) => entry.id}
        selectedRowIds={selectedIds}
        onSelectionChange={setSelectedIds}
      />
    </div>
  );
}
