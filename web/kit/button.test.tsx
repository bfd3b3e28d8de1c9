import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import { Button } from "@/kit/button";

describe("Button", () => {
  it("lets a caller's height replace the size's height and keeps the size's other classes", () => {
    render(<Button className="h-9 text-destructive">Save</Button>);
    const classes = screen.getByRole("button", { name: "Save" }).className.split(" ");
    expect(classes).toContain("h-9");
    expect(classes).not.toContain("h-7");
    expect(classes).toContain("px-2");
    expect(classes).toContain("text-destructive");
  });

  it("does not submit its form unless the caller asks for a submit button", async () => {
    const onSubmit = vi.fn((event: SubmitEvent) => event.preventDefault());
    render(
      <form onSubmit={(event) => onSubmit(event.nativeEvent as SubmitEvent)}>
        <Button>Plain</Button>
        <Button type="submit">Send</Button>
      </form>,
    );
    expect(screen.getByRole("button", { name: "Plain" })).toHaveAttribute("type", "button");

    await userEvent.click(screen.getByRole("button", { name: "Plain" }));
    expect(onSubmit).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it("stays a disabled native button that reports data-disabled and ignores presses", async () => {
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Gone
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Gone" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("data-disabled");
    await userEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
  });
});
