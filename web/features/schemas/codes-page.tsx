import type { ColumnDef } from "@tanstack/react-table";
import { UploadIcon } from "lucide-react";
import { useMemo, useState } from "react";

import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import {
  useCodeRowPresses,
  useCodes,
  useDeleteCode,
  type CodeListParams,
  type EntryCode,
} from "@/features/schemas/codes-api";
import { CodesDeleteButton } from "@/features/schemas/codes-delete-button";
import { CodesPropertyCell } from "@/features/schemas/codes-property-cell";
import { CodeRowCommandsContext, type CodeRowCommands } from "@/features/schemas/codes-row-commands";
import { CodesTimesUsedBadge } from "@/features/schemas/codes-times-used-badge";
import { UploadCodesDialog } from "@/features/schemas/codes-upload-dialog";
import { Button } from "@/kit/button";
import { Input } from "@/kit/input";
import { PagedTable } from "@/kit/paged-table";
import { useOnePressPerRow } from "@/kit/use-one-press";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { dateText } from "@/layout/date-text";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { saveWithNotice } from "@/layout/save-with-notice";

const ALL_PROPERTIES = "all";

// Year, month and day of fixed width joined by hyphens, in the web view's own time zone.
const createdFormat = new Intl.DateTimeFormat("en-CA", { year: "numeric", month: "2-digit", day: "2-digit" });

// Made once: a column made anew would mount its cells anew.
const columns: ColumnDef<EntryCode>[] = [
  {
    id: "code",
    header: "Code",
    cell: ({ row }) => <span className="font-mono font-medium">{row.original.code}</span>,
  },
  {
    id: "propertyId",
    header: "Property",
    cell: ({ row }) => <CodesPropertyCell propertyId={row.original.propertyId} />,
  },
  {
    id: "timesUsed",
    header: "Times Used",
    cell: ({ row }) => <CodesTimesUsedBadge timesUsed={row.original.timesUsed} />,
  },
  {
    id: "createdAt",
    header: "Created",
    cell: ({ row }) => dateText(row.original.createdAt, createdFormat),
  },
  { id: "actions", header: "Actions", cell: ({ row }) => <CodesDeleteButton code={row.original} /> },
];

export function CodesPage() {
  const [propertyFilter, setPropertyFilter] = useState(ALL_PROPERTIES);
  const [search, setSearch] = useState("");
  const [uploadOpen, setUploadOpen] = useState(false);
  const paging = usePagedList({ filters: [propertyFilter, search] });
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const params: CodeListParams = {
    page: paging.page,
    limit: paging.pageSize,
    propertyId: propertyFilter === ALL_PROPERTIES ? undefined : propertyFilter,
    search: search === "" ? undefined : search,
  };
  const codes = useCodes(params);
  useLastPageWithin(paging, codes.data?.total);
  const { mutateAsync: removeCode, isPending: deleting } = useDeleteCode();
  // Another row's button deletes its own code.
  const pressFor = useOnePressPerRow(useCodeRowPresses(params, codes));

  const propertyNames = useMemo(
    () => new Map(properties.data?.data.map((property) => [property.id, property.name])),
    [properties.data],
  );

  const commands = useMemo<CodeRowCommands>(
    () => ({
      propertyNames,
      remove: (code) =>
        pressFor(code.id, () => saveWithNotice({ mutateAsync: removeCode }, code.id, { success: "Code deleted" })),
      deleting,
    }),
    [propertyNames, pressFor, removeCode, deleting],
  );

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Codes"
        description="Manage entry codes for all properties"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Codes" }]}
      >
        <Button onClick={() => setUploadOpen(true)}>
          <UploadIcon data-icon="inline-start" />
          Upload Codes
        </Button>
      </PageHeader>

      <div className="flex flex-wrap items-center gap-2">
        <OptionSelect
          options={propertyOptions(properties.data)}
          value={propertyFilter}
          onValueChange={(chosen) => setPropertyFilter(chosen ?? ALL_PROPERTIES)}
          leading={{ value: ALL_PROPERTIES, label: "All properties" }}
          aria-label="Property filter"
          className="w-48"
          placeholder="All properties"
        />
        <Input
          aria-label="Search codes"
          placeholder="Search codes…"
          className="w-56"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
      </div>

      <CodeRowCommandsContext value={commands}>
        <PagedTable
          columns={columns}
          paging={paging}
          query={codes}
        />
      </CodeRowCommandsContext>

      <UploadCodesDialog open={uploadOpen} onOpenChange={setUploadOpen} />
    </div>
  );
}
