import { useEffect, useState } from "react";

// Plain values only: they are compared one by one with the last render's, and a record or list built anew in
// every render would count as a change in every render and never let the list settle.
export type PagedListFilter = string | number | boolean | null | undefined;

export interface PagedListOptions {
  // The page size at first: 10 on most screens.
  pageSize?: number;
  // Everything besides the page and its size that decides which rows the service answers: its filters and a
  // search sent to the service. A change of it goes back to page 1 in the same render, so the screen sends one
  // request per change, never one for the old page with the new filter.
  filters?: readonly PagedListFilter[];
}

export interface PagedList {
  page: number;
  pageSize: number;
  setPage(page: number): void;
  // A new page size starts again from page 1.
  setPageSize(pageSize: number): void;
}

function sameFilters(a: readonly PagedListFilter[], b: readonly PagedListFilter[]): boolean {
  return a.length === b.length && a.every((value, index) => Object.is(value, b[index]));
}

// Paging state of one server-paged list screen.
export function usePagedList({ pageSize: initialPageSize = 10, filters = [] }: PagedListOptions = {}): PagedList {
  const [page, setPage] = useState(1);
  const [pageSize, setPageSizeState] = useState(initialPageSize);
  const [seenFilters, setSeenFilters] = useState(filters);

  let shownPage = page;
  if (!sameFilters(seenFilters, filters)) {
    setSeenFilters(filters);
    setPage(1);
    shownPage = 1;
  }

  return {
    page: shownPage,
    pageSize,
    setPage,
    setPageSize(size) {
      setPageSizeState(size);
      setPage(1);
    },
  };
}

// Hand over the count of the latest answer: when it no longer reaches the page on screen (a deletion emptied the
// last page), the list moves to the last page that still has rows. Called after the query that yields the count.
export function useLastPageWithin(paging: PagedList, total: number | undefined): void {
  const lastPage = total === undefined ? undefined : Math.max(1, Math.ceil(total / paging.pageSize));
  const { page, setPage } = paging;
  useEffect(() => {
    if (lastPage !== undefined && page > lastPage) setPage(lastPage);
  }, [lastPage, page, setPage]);
}
