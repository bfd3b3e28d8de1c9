import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { useLastPageWithin, usePagedList, type PagedListOptions } from "@/kit/use-paged-list";

interface Props {
  options: PagedListOptions;
  total?: number;
}

function renderPaging(options: PagedListOptions = {}) {
  const seen: number[] = [];
  const hook = renderHook(
    ({ options, total }: Props) => {
      const paging = usePagedList(options);
      useLastPageWithin(paging, total);
      seen.push(paging.page);
      return paging;
    },
    { initialProps: { options } as Props },
  );
  return { ...hook, seen };
}

describe("usePagedList", () => {
  it("starts on page 1 with the screen's page size", () => {
    expect(renderPaging().result.current).toMatchObject({ page: 1, pageSize: 10 });
    expect(renderPaging({ pageSize: 20 }).result.current).toMatchObject({ page: 1, pageSize: 20 });
  });

  it.each<[string, (paging: ReturnType<typeof usePagedList>, rerender: (props: Props) => void) => void]>([
    ["the page size changes", (paging) => paging.setPageSize(50)],
    ["a filter changes", (_, rerender) => rerender({ options: { filters: ["failed", ""] } })],
    ["a search text changes", (_, rerender) => rerender({ options: { filters: ["all", "a"] } })],
  ])("goes back to page 1 when %s, without rendering the old page with the new filter", (_, change) => {
    const { result, rerender, seen } = renderPaging({ filters: ["all", ""] });
    act(() => result.current.setPage(3));
    seen.length = 0;
    act(() => change(result.current, rerender));
    expect(result.current.page).toBe(1);
    expect(seen).not.toContain(3);
  });

  it("keeps the page when the filters are equal but new arrays", () => {
    const { result, rerender } = renderPaging({ filters: ["all", ""] });
    act(() => result.current.setPage(2));
    rerender({ options: { filters: ["all", ""] } });
    expect(result.current.page).toBe(2);
  });

  it.each([
    // page on screen, page size, total of the latest answer, page afterwards
    [2, 10, 10, 1],
    [3, 10, 21, 3],
    [5, 10, 31, 4],
    [2, 10, 0, 1],
    [1, 10, 0, 1],
    [2, 20, undefined, 2],
  ])("on page %i of size %i, a total of %s leads to page %i", (page, pageSize, total, expected) => {
    const { result, rerender } = renderPaging({ pageSize });
    act(() => result.current.setPage(page));
    rerender({ options: { pageSize }, total });
    expect(result.current.page).toBe(expected);
  });
});
