import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue, type SelectProps } from "@/kit/select";

const properties = [
  { id: "p-1", name: "Maple Grove" },
  { id: "p-2", name: "Harbour Point" },
];

function StatusSelect({ value, onValueChange }: { value: string; onValueChange?: (value: string | null) => void }) {
  return (
    <Select value={value} onValueChange={onValueChange}>
      <SelectTrigger aria-label="Status">
        <SelectValue placeholder="Pick a status" />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="all">All statuses</SelectItem>
        <SelectItem value="needs_review">
          <span>Needs</span> <span>Review</span>
        </SelectItem>
        {properties.map((property) => (
          <SelectItem key={property.id} value={property.id}>
            {property.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

describe("SelectValue", () => {
  it.each([
    { value: "all", shown: "All statuses", placeholder: false },
    { value: "needs_review", shown: "Needs Review", placeholder: false },
    { value: "p-2", shown: "Harbour Point", placeholder: false },
    { value: "archived", shown: "archived", placeholder: false },
    { value: "", shown: "Pick a status", placeholder: true },
  ])("shows only $shown for the value $value before the list was ever opened", ({ value, shown, placeholder }) => {
    render(<StatusSelect value={value} />);
    const trigger = screen.getByRole("combobox", { name: "Status" });
    // The whole visible text: the trigger's icon must add none of its own.
    expect(trigger.textContent).toBe(shown);
    if (placeholder) expect(trigger).toHaveAttribute("data-placeholder");
    else expect(trigger).not.toHaveAttribute("data-placeholder");
  });

  it("reports the chosen item's value and shows its label once the owner passes it back", async () => {
    const onValueChange = vi.fn();
    const { rerender } = render(<StatusSelect value="all" onValueChange={onValueChange} />);

    await userEvent.click(screen.getByRole("combobox", { name: "Status" }));
    await userEvent.click(await screen.findByRole("option", { name: "Maple Grove" }));
    expect(onValueChange).toHaveBeenCalledWith("p-1", expect.anything());

    rerender(<StatusSelect value="p-1" onValueChange={onValueChange} />);
    expect(screen.getByRole("combobox", { name: "Status" })).toHaveTextContent("Maple Grove");
  });
});

// A screen's own option component hides its item's label from the select until the list first opens.
function StatusOption({ status }: { status: string }) {
  return <SelectItem value={status}>{STATUS_LABELS[status]}</SelectItem>;
}

const STATUS_LABELS: Record<string, string> = { needs_review: "Needs Review", rejected: "Rejected" };

function StatusFilter({ value, items }: { value: string; items: SelectProps["items"] }) {
  return (
    <Select value={value} items={items}>
      <SelectTrigger aria-label="Status">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="all">All statuses</SelectItem>
        {Object.keys(STATUS_LABELS).map((status) => (
          <StatusOption key={status} status={status} />
        ))}
      </SelectContent>
    </Select>
  );
}

describe("Select with its labels named by the caller", () => {
  const asList = Object.entries(STATUS_LABELS).map(([value, label]) => ({ value, label }));

  it.each([
    { form: "a record", items: STATUS_LABELS, value: "needs_review", shown: "Needs Review" },
    { form: "a list", items: asList, value: "rejected", shown: "Rejected" },
    { form: "a record", items: STATUS_LABELS, value: "all", shown: "All statuses" },
    { form: "a list", items: asList, value: "all", shown: "All statuses" },
    { form: "a record", items: { all: "Everything" }, value: "all", shown: "Everything" },
  ])("shows $shown for $value with the labels given as $form", ({ items, value, shown }) => {
    render(<StatusFilter value={value} items={items} />);
    expect(screen.getByRole("combobox", { name: "Status" }).textContent).toBe(shown);
  });
});
