import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { Badge } from "@/kit/badge";

describe("Badge", () => {
  it("shows a status colour given by the caller instead of the outline tint", () => {
    render(
      <Badge variant="outline" className="bg-green-100 text-green-700">
        Complete
      </Badge>,
    );
    const classes = screen.getByText("Complete").className.split(" ");
    expect(classes).toContain("bg-green-100");
    expect(classes).toContain("text-green-700");
    expect(classes).not.toContain("bg-input/20");
    expect(classes).not.toContain("text-foreground");
  });

  it("renders the caller's element with its part name and variant", () => {
    render(
      // The render prop fills the anchor with the badge's children, which the rule cannot see.
      // eslint-disable-next-line jsx-a11y/anchor-has-content
      <Badge variant="secondary" render={<a href="#/batches/7" />}>
        Batch 7
      </Badge>,
    );
    const link = screen.getByRole("link", { name: "Batch 7" });
    expect(link).toHaveAttribute("href", "#/batches/7");
    expect(link).toHaveAttribute("data-slot", "badge");
    expect(link).toHaveAttribute("data-variant", "secondary");
  });
});
