import {
  flexRender,
  getCoreRowModel,
  useReactTable,
  type ColumnDef,
  type OnChangeFn,
  type PaginationState,
  type RowSelectionState,
  type SortingState,
} from "@tanstack/react-table";
import { useMemo, useState, type ReactNode } from "react";

import { Button } from "@/kit/button";
import { Checkbox } from "@/kit/checkbox";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";
import { Skeleton } from "@/kit/skeleton";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/kit/table";

const PAGE_SIZES = ["10", "20", "50"];
const SELECT_COLUMN_ID = "__select__";

export type DataTableProps<TData, TValue = unknown> = {
  columns: ColumnDef<TData, TValue>[];
  data: TData[];
  page: number;
  pageSize: number;
  total: number;
  onPageChange: (page: number) => void;
  onPageSizeChange: (pageSize: number) => void;
  sorting?: SortingState;
  onSortingChange?: OnChangeFn<SortingState>;
  isLoading?: boolean;
  onRowClick?: (record: TData) => void;
  enableRowSelection?: boolean;
  renderBulkActions?: (selected: TData[], clear: () => void) => ReactNode;
  getRowId?: (record: TData) => string;
  selectedRowIds?: string[];
  onSelectionChange?: (ids: string[]) => void;
};

function pageWindow(page: number, pageSize: number, total: number) {
  const pageCount = pageSize > 0 ? Math.max(1, Math.ceil(total / pageSize)) : 1;
  const firstRow = total === 0 ? 0 : (page - 1) * pageSize + 1;
  const lastRow = Math.min(page * pageSize, total);
  return { pageCount, firstRow, lastRow };
}

// The service pages the records; the table shows one page and reports what the user asks for.
export function DataTable<TData, TValue = unknown>({
  columns,
  data,
  page,
  pageSize,
  total,
  onPageChange,
  onPageSizeChange,
  sorting = [],
  onSortingChange,
  isLoading = false,
  onRowClick,
  enableRowSelection = false,
  renderBulkActions,
  getRowId,
  selectedRowIds,
  onSelectionChange,
}: DataTableProps<TData, TValue>) {
  const { pageCount, firstRow, lastRow } = pageWindow(page, pageSize, total);

  // Uncontrolled, the selection lives as long as the table, so ids picked on one page survive a
  // visit to another page and a reload of the data.
  const [ownSelection, setOwnSelection] = useState<RowSelectionState>({});
  const controlled = selectedRowIds !== undefined;
  const rowSelection = useMemo<RowSelectionState>(
    () => (controlled ? Object.fromEntries(selectedRowIds.map((id) => [id, true])) : ownSelection),
    [controlled, selectedRowIds, ownSelection],
  );

  const onRowSelectionChange: OnChangeFn<RowSelectionState> = (updater) => {
    const next = typeof updater === "function" ? updater(rowSelection) : updater;
    if (controlled) onSelectionChange?.(Object.keys(next).filter((id) => next[id]));
    else setOwnSelection(next);
  };

  const requestPageSize = (size: number) => {
    onPageSizeChange(size);
    onPageChange(1);
  };

  const onPaginationChange: OnChangeFn<PaginationState> = (updater) => {
    const current = { pageIndex: page - 1, pageSize };
    const next = typeof updater === "function" ? updater(current) : updater;
    if (next.pageSize !== current.pageSize) requestPageSize(next.pageSize);
    else if (next.pageIndex !== current.pageIndex) onPageChange(next.pageIndex + 1);
  };

  const allColumns = useMemo<ColumnDef<TData, TValue>[]>(() => {
    if (!enableRowSelection) return columns;
    const selectColumn: ColumnDef<TData, TValue> = {
      id: SELECT_COLUMN_ID,
      size: 32,
      header: ({ table }) => (
        <Checkbox
          aria-label="Select all"
          checked={table.getIsAllPageRowsSelected()}
          indeterminate={table.getIsSomePageRowsSelected()}
          onCheckedChange={(checked) => table.toggleAllPageRowsSelected(checked)}
        />
      ),
      cell: ({ row }) => (
        <Checkbox
          aria-label="Select row"
          checked={row.getIsSelected()}
          onCheckedChange={(checked) => row.toggleSelected(checked)}
          onClick={(event) => event.stopPropagation()}
        />
      ),
    };
    return [selectColumn, ...columns];
  }, [columns, enableRowSelection]);

  // The table instance is rebuilt on every render and nothing memoizes what it returns, so the compiler's skip is moot.
  // eslint-disable-next-line react-hooks/incompatible-library
  const table = useReactTable({
    data,
    columns: allColumns,
    getCoreRowModel: getCoreRowModel(),
    getRowId: getRowId ? (record) => getRowId(record) : undefined,
    manualPagination: true,
    manualSorting: true,
    pageCount,
    state: { pagination: { pageIndex: page - 1, pageSize }, sorting, rowSelection },
    onPaginationChange,
    onSortingChange,
    enableRowSelection,
    onRowSelectionChange,
  });

  const clearSelection = () => table.setRowSelection({});
  const selectedRecords = table.getSelectedRowModel().rows.map((row) => row.original);
  const columnCount = table.getVisibleLeafColumns().length;

  return (
    <div data-slot="data-table" className="flex flex-col gap-4">
      {enableRowSelection && renderBulkActions && selectedRecords.length > 0 && (
        <div
          data-slot="data-table-bulk-bar"
          className="flex items-center gap-3 rounded-md border bg-muted/50 px-4 py-2"
        >
          <span className="text-sm font-medium">{selectedRecords.length} selected</span>
          <div className="flex items-center gap-2">{renderBulkActions(selectedRecords, clearSelection)}</div>
          <Button variant="ghost" size="sm" className="ml-auto text-muted-foreground" onClick={clearSelection}>
            Clear
          </Button>
        </div>
      )}

      <div className="rounded-md border">
        <Table>
          <TableHeader>
            {table.getHeaderGroups().map((headerGroup) => (
              <TableRow key={headerGroup.id}>
                {headerGroup.headers.map((header) => {
                  const width = header.column.columnDef.size;
                  return (
                    <TableHead key={header.id} style={width === undefined ? undefined : { width }}>
                      {header.isPlaceholder ? null : flexRender(header.column.columnDef.header, header.getContext())}
                    </TableHead>
                  );
                })}
              </TableRow>
            ))}
          </TableHeader>
          <TableBody>
            {isLoading ? (
              Array.from({ length: pageSize }, (_, index) => (
                <TableRow key={index}>
                  {table.getVisibleLeafColumns().map((column) => (
                    <TableCell key={column.id}>
                      <Skeleton className="h-4 w-full" />
                    </TableCell>
                  ))}
                </TableRow>
              ))
            ) : table.getRowModel().rows.length === 0 ? (
              <TableRow>
                <TableCell colSpan={columnCount} className="h-24 text-center text-muted-foreground">
                  No results found.
                </TableCell>
              </TableRow>
            ) : (
              table.getRowModel().rows.map((row) => (
                <TableRow
                  key={row.id}
                  data-state={row.getIsSelected() ? "selected" : undefined}
                  className={onRowClick ? "cursor-pointer" : undefined}
                  onClick={onRowClick ? () => onRowClick(row.original) : undefined}
                >
                  {row.getVisibleCells().map((cell) => (
                    <TableCell key={cell.id}>{flexRender(cell.column.columnDef.cell, cell.getContext())}</TableCell>
                  ))}
                </TableRow>
              ))
            )}
          </TableBody>
        </Table>
      </div>

      <div data-slot="data-table-footer" className="flex items-center justify-between gap-4">
        <div className="text-xs text-muted-foreground">
          {total === 0 ? "No results" : `${firstRow}–${lastRow} of ${total} results`}
        </div>
        <div className="flex items-center gap-4">
          <div className="flex items-center gap-2">
            <span className="text-xs text-muted-foreground">Rows per page</span>
            <Select
              value={String(pageSize)}
              onValueChange={(value) => {
                if (value) requestPageSize(Number(value));
              }}
            >
              <SelectTrigger aria-label="Rows per page">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {PAGE_SIZES.map((size) => (
                  <SelectItem key={size} value={size}>
                    {size}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <span className="text-xs text-muted-foreground">
            Page {page} of {pageCount}
          </span>
          <div className="flex items-center gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={page <= 1 || isLoading}
              onClick={() => onPageChange(page - 1)}
            >
              Previous
            </Button>
            <Button
              variant="outline"
              size="sm"
              disabled={page >= pageCount || isLoading}
              onClick={() => onPageChange(page + 1)}
            >
              Next
            </Button>
          </div>
        </div>
      </div>
    </div>
  );
}
