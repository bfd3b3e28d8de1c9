import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import { Checkbox } from "@/kit/checkbox";
import { Switch } from "@/kit/switch";

describe("Checkbox", () => {
  it("shows the mark without the checked look while indeterminate", () => {
    const { container } = render(<Checkbox aria-label="Select all" checked={false} indeterminate />);
    const box = screen.getByRole("checkbox", { name: "Select all" });
    expect(box).not.toHaveAttribute("data-checked");
    expect(box).not.toHaveAttribute("data-unchecked");
    expect(container.querySelector("[data-slot=checkbox-indicator]")).not.toBeNull();
  });

  it("reports the new yes/no value", async () => {
    const onCheckedChange = vi.fn();
    render(<Checkbox aria-label="Row" checked={false} onCheckedChange={onCheckedChange} />);
    await userEvent.click(screen.getByRole("checkbox", { name: "Row" }));
    expect(onCheckedChange).toHaveBeenCalledWith(true, expect.anything());
  });
});

describe("Switch", () => {
  it("exposes its size and reports the new value", async () => {
    const onCheckedChange = vi.fn();
    render(<Switch size="sm" aria-label="Active" checked onCheckedChange={onCheckedChange} />);
    const control = screen.getByRole("switch", { name: "Active" });
    expect(control).toHaveAttribute("data-size", "sm");
    expect(control).toHaveAttribute("data-checked");
    await userEvent.click(control);
    expect(onCheckedChange).toHaveBeenCalledWith(false, expect.anything());
  });
});
