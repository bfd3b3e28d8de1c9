import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { Progress } from "@/kit/progress";

describe("Progress", () => {
  it.each([
    { value: 150, state: "data-complete", width: "100%", now: "100" },
    { value: 100, state: "data-complete", width: "100%", now: "100" },
    { value: 42, state: "data-progressing", width: "42%", now: "42" },
    { value: 0, state: "data-progressing", width: "0%", now: "0" },
    { value: -20, state: "data-progressing", width: "0%", now: "0" },
  ])("clamps $value and reports $state", ({ value, state, width, now }) => {
    const { container } = render(<Progress value={value} />);
    const bar = screen.getByRole("progressbar");
    expect(bar).toHaveAttribute(state);
    expect(bar).toHaveAttribute("aria-valuenow", now);
    const indicator = container.querySelector<HTMLElement>("[data-slot=progress-indicator]");
    expect(indicator?.style.width).toBe(width);
  });

  it("is indeterminate without a value, with an empty track", () => {
    const { container } = render(<Progress />);
    const bar = screen.getByRole("progressbar");
    expect(bar).toHaveAttribute("data-indeterminate");
    expect(bar).not.toHaveAttribute("aria-valuenow");
    const indicator = container.querySelector<HTMLElement>("[data-slot=progress-indicator]");
    expect(indicator?.style.width).toBe("");
  });

  it("shows the caller's label before the track", () => {
    const { container } = render(
      <Progress value={30}>
        <span>Processed 3 of 10</span>
      </Progress>,
    );
    const root = container.querySelector("[data-slot=progress]");
    expect(root?.firstElementChild).toHaveTextContent("Processed 3 of 10");
    expect(root?.querySelector("[data-slot=progress-track] [data-slot=progress-indicator]")).not.toBeNull();
  });
});
