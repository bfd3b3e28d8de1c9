import { DataTable, type DataTableProps } from "@/kit/data-table";
import type { PagedList } from "@/kit/use-paged-list";

// What the table needs of a list query: its latest answer (one page of rows and the count over all pages) and
// whether the first one is still on its way. Any list answer of that shape fits, whoever fetched it.
export interface PagedQuery<TData> {
  data: { data: TData[]; total: number } | undefined;
  isLoading: boolean;
}

type PagingProps = "data" | "page" | "pageSize" | "total" | "onPageChange" | "onPageSizeChange" | "isLoading";

export type PagedTableProps<TData, TValue = unknown> = Omit<DataTableProps<TData, TValue>, PagingProps> & {
  paging: PagedList;
  query: PagedQuery<TData>;
  // The rows to show when the screen narrows the page it was answered further; the count stays the service's.
  rows?: TData[];
};

// A server-paged list screen's table: the page on screen and its size come from the screen's paged list, the
// rows and their count from the query that the paged list drives.
export function PagedTable<TData, TValue = unknown>({
  paging,
  query,
  rows,
  ...props
}: PagedTableProps<TData, TValue>) {
  return (
    <DataTable
      {...props}
      data={rows ?? query.data?.data ?? []}
      page={paging.page}
      pageSize={paging.pageSize}
      total={query.data?.total ?? 0}
      onPageChange={paging.setPage}
      onPageSizeChange={paging.setPageSize}
      isLoading={query.isLoading}
    />
  );
}
