import type { ColumnDef } from "@tanstack/react-table";

import type { Entry } from "@/features/rule-engine/entries-api";
import { Badge } from "@/kit/badge";
import { paleTint } from "@/kit/tones";
import { dateText, DATE_TIME_FORMAT } from "@/layout/date-text";

const missing = <span className="text-muted-foreground">—</span>;

export const entryColumns: ColumnDef<Entry>[] = [
  {
    id: "entryCode",
    header: "Entry Code",
    cell: ({ row }) =>
      row.original.entryCode ? (
        <span className="font-mono font-medium">{row.original.entryCode}</span>
      ) : (
        missing
      ),
  },
  {
    id: "fullName",
    header: "Full Name",
    // Only an absent name is marked; an empty one is shown as the empty text it is.
    cell: ({ row }) => row.original.fullName ?? missing,
  },
  {
    id: "propertyName",
    header: "Property",
    cell: ({ row }) => row.original.propertyName ?? missing,
  },
  {
    id: "status",
    header: "Status",
    cell: ({ row }) => (
      <Badge className={row.original.status === "passed" ? paleTint.green : paleTint.red}>{row.original.status}</Badge>
    ),
  },
  {
    id: "failedRule",
    header: "Failed Rule",
    cell: ({ row }) =>
      row.original.failedRule ? (
        <Badge variant="outline" className="font-mono text-[0.65rem]">
          {row.original.failedRule}
        </Badge>
      ) : (
        missing
      ),
  },
  {
    id: "processedAt",
    header: "Processed At",
    cell: ({ row }) => (row.original.processedAt ? dateText(row.original.processedAt, DATE_TIME_FORMAT) : missing),
  },
];
