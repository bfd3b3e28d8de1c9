import type { ColumnDef } from "@tanstack/react-table";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";

import { DataTable, type DataTableProps } from "@/kit/data-table";

type Batch = { id: string; name: string };

const batches: Batch[] = Array.from({ length: 134 }, (_, index) => ({ id: `b-${index + 1}`, name: `Batch ${index + 1}` }));
const columns: ColumnDef<Batch>[] = [{ accessorKey: "name", header: "Name", size: 200 }];

const pageOf = (page: number, pageSize: number) => batches.slice((page - 1) * pageSize, page * pageSize);

type ScreenProps = Partial<DataTableProps<Batch>> & { startPage?: number; startPageSize?: number };

// Owns page and page size the way a list screen does and hands the table the matching rows.
function BatchList({ startPage = 1, startPageSize = 10, ...props }: ScreenProps) {
  const [page, setPage] = useState(startPage);
  const [pageSize, setPageSize] = useState(startPageSize);
  return (
    <DataTable
      columns={columns}
      data={pageOf(page, pageSize)}
      total={batches.length}
      page={page}
      pageSize={pageSize}
      onPageChange={setPage}
      onPageSizeChange={setPageSize}
      getRowId={(batch) => batch.id}
      {...props}
    />
  );
}

const bodyRows = () => within(screen.getAllByRole("rowgroup")[1]!).getAllByRole("row");
const rowCheckbox = (name: string) =>
  within(screen.getByRole("row", { name: new RegExp(`${name}$`) })).getByRole("checkbox", { name: "Select row" });
const selectAll = () => screen.getByRole("checkbox", { name: "Select all" });

describe("DataTable footer and body", () => {
  it.each([
    {
      when: "the first page of an empty list loads",
      props: { data: [], total: 0, page: 1, pageSize: 10, isLoading: true },
      range: "No results",
      pageText: "Page 1 of 1",
      previous: false,
      next: false,
      body: "skeleton",
    },
    {
      when: "an empty list has loaded",
      props: { data: [], total: 0, page: 1, pageSize: 10 },
      range: "No results",
      pageText: "Page 1 of 1",
      previous: false,
      next: false,
      body: "No results found.",
    },
    {
      when: "the screen filtered away every row of a page",
      props: { data: [], total: 134, page: 1, pageSize: 20 },
      range: "1–20 of 134 results",
      pageText: "Page 1 of 7",
      previous: false,
      next: true,
      body: "No results found.",
    },
    {
      when: "the second page of ten is shown",
      props: { data: pageOf(2, 10), total: 134, page: 2, pageSize: 10 },
      range: "11–20 of 134 results",
      pageText: "Page 2 of 14",
      previous: true,
      next: true,
      body: "Batch 11",
    },
    {
      when: "the last, short page is shown",
      props: { data: pageOf(7, 20), total: 134, page: 7, pageSize: 20 },
      range: "121–134 of 134 results",
      pageText: "Page 7 of 7",
      previous: true,
      next: false,
      body: "Batch 134",
    },
    {
      when: "a middle page is loading",
      props: { data: [], total: 134, page: 3, pageSize: 10, isLoading: true },
      range: "21–30 of 134 results",
      pageText: "Page 3 of 14",
      previous: false,
      next: false,
      body: "skeleton",
    },
  ])("reads correctly when $when", ({ props, range, pageText, previous, next, body }) => {
    const { container } = render(
      <DataTable columns={columns} onPageChange={vi.fn()} onPageSizeChange={vi.fn()} {...props} />,
    );
    expect(screen.getByText(range)).toBeInTheDocument();
    expect(screen.getByText(pageText)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Previous" })).toHaveProperty("disabled", !previous);
    expect(screen.getByRole("button", { name: "Next" })).toHaveProperty("disabled", !next);
    if (body === "skeleton") {
      expect(bodyRows()).toHaveLength(props.pageSize);
      expect(container.querySelectorAll("tbody [data-slot=skeleton]")).toHaveLength(props.pageSize);
    } else {
      expect(within(screen.getAllByRole("rowgroup")[1]!).getByText(body)).toBeInTheDocument();
    }
  });

  it("asks for the neighbouring pages", async () => {
    const onPageChange = vi.fn();
    render(<BatchList startPage={3} onPageChange={onPageChange} />);
    await userEvent.click(screen.getByRole("button", { name: "Previous" }));
    await userEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(onPageChange.mock.calls).toEqual([[2], [4]]);
  });

  it("asks for page 1 when another page size is chosen", async () => {
    const calls: string[] = [];
    render(
      <BatchList
        startPage={3}
        onPageSizeChange={(size) => calls.push(`size ${size}`)}
        onPageChange={(page) => calls.push(`page ${page}`)}
      />,
    );
    expect(screen.getByRole("combobox", { name: "Rows per page" })).toHaveTextContent("10");
    await userEvent.click(screen.getByRole("combobox", { name: "Rows per page" }));
    await userEvent.click(await screen.findByRole("option", { name: "50" }));
    expect(calls).toEqual(["size 50", "page 1"]);
  });

  it("gives the header cell its column's width and reports row presses with the record", async () => {
    const onRowClick = vi.fn();
    render(<BatchList onRowClick={onRowClick} enableRowSelection />);
    expect(screen.getByRole("columnheader", { name: "Name" })).toHaveStyle({ width: "200px" });

    await userEvent.click(screen.getByText("Batch 2"));
    expect(onRowClick).toHaveBeenCalledWith(batches[1]);

    await userEvent.click(rowCheckbox("Batch 3"));
    expect(onRowClick).toHaveBeenCalledTimes(1);
  });
});

describe("DataTable selection", () => {
  it("checks the header box for a fully selected page and shows it indeterminate for a partial one", async () => {
    render(<BatchList startPageSize={10} enableRowSelection />);
    await userEvent.click(selectAll());
    expect(selectAll()).toHaveAttribute("aria-checked", "true");
    expect(bodyRows().every((row) => row.getAttribute("data-state") === "selected")).toBe(true);

    await userEvent.click(rowCheckbox("Batch 4"));
    expect(selectAll()).toHaveAttribute("aria-checked", "mixed");
    expect(selectAll()).not.toHaveAttribute("data-checked");

    await userEvent.click(selectAll());
    expect(bodyRows().every((row) => row.getAttribute("data-state") === "selected")).toBe(true);
  });

  it("leaves the header box unchecked on an empty page", () => {
    render(<BatchList data={[]} enableRowSelection />);
    expect(selectAll()).toHaveAttribute("aria-checked", "false");
  });

  it("keeps selected ids across pages and counts only the page on screen", async () => {
    const renderBulkActions = vi.fn((selected: Batch[]) => <span>{selected.map((batch) => batch.id).join(",")}</span>);
    render(<BatchList enableRowSelection renderBulkActions={renderBulkActions} />);

    await userEvent.click(rowCheckbox("Batch 3"));
    await userEvent.click(rowCheckbox("Batch 1"));
    expect(screen.getByText("2 selected")).toBeInTheDocument();
    expect(screen.getByText("b-1,b-3")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(screen.queryByText(/selected$/)).not.toBeInTheDocument();
    expect(selectAll()).toHaveAttribute("aria-checked", "false");

    await userEvent.click(screen.getByRole("button", { name: "Previous" }));
    expect(screen.getByText("2 selected")).toBeInTheDocument();
    expect(rowCheckbox("Batch 1")).toHaveAttribute("aria-checked", "true");
    expect(rowCheckbox("Batch 3")).toHaveAttribute("aria-checked", "true");
  });

  it("clears the selection on every page", async () => {
    render(<BatchList enableRowSelection renderBulkActions={() => null} />);
    await userEvent.click(rowCheckbox("Batch 2"));
    await userEvent.click(screen.getByRole("button", { name: "Next" }));
    await userEvent.click(rowCheckbox("Batch 12"));

    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(screen.queryByText(/selected$/)).not.toBeInTheDocument();
    expect(rowCheckbox("Batch 12")).toHaveAttribute("aria-checked", "false");

    await userEvent.click(screen.getByRole("button", { name: "Previous" }));
    expect(rowCheckbox("Batch 2")).toHaveAttribute("aria-checked", "false");
  });

  it("under control reports every change and shows only what the owner passes back", async () => {
    const onSelectionChange = vi.fn();
    const { rerender } = render(
      <BatchList
        enableRowSelection
        renderBulkActions={(_, clear) => (
          <button type="button" onClick={clear}>
            Drop all
          </button>
        )}
        selectedRowIds={["b-2", "b-15"]}
        onSelectionChange={onSelectionChange}
      />,
    );
    expect(rowCheckbox("Batch 2")).toHaveAttribute("aria-checked", "true");
    expect(screen.getByText("1 selected")).toBeInTheDocument();

    await userEvent.click(rowCheckbox("Batch 1"));
    expect(onSelectionChange).toHaveBeenLastCalledWith(["b-2", "b-15", "b-1"]);
    expect(rowCheckbox("Batch 1")).toHaveAttribute("aria-checked", "false");

    await userEvent.click(screen.getByRole("button", { name: "Drop all" }));
    expect(onSelectionChange).toHaveBeenLastCalledWith([]);

    rerender(<BatchList enableRowSelection selectedRowIds={["b-1"]} />);
    expect(rowCheckbox("Batch 1")).toHaveAttribute("aria-checked", "true");
    await userEvent.click(rowCheckbox("Batch 1"));
    expect(rowCheckbox("Batch 1")).toHaveAttribute("aria-checked", "true");
  });

  it("shows skeleton cells in the selection column while loading", () => {
    const { container } = render(<BatchList data={[]} isLoading enableRowSelection startPageSize={10} />);
    const firstRow = bodyRows()[0]!;
    expect(within(firstRow).getAllByRole("cell")).toHaveLength(2);
    expect(firstRow.querySelectorAll("[data-slot=skeleton]")).toHaveLength(2);
    expect(container.querySelectorAll("tbody [role=checkbox]")).toHaveLength(0);
  });
});
