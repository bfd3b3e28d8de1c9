import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { ReviewStatusBadge } from "@/features/mail-items/review-status-badge";

describe("ReviewStatusBadge", () => {
  it.each([
    { status: "needs_review", label: "Needs Review", variant: "default", colour: "yellow" },
    { status: "processed", label: "Processed", variant: "default", colour: "green" },
    { status: "reviewed", label: "Reviewed", variant: "default", colour: "green" },
    { status: "completed", label: "Completed", variant: "default", colour: "green" },
    { status: "rejected", label: "Rejected", variant: "destructive", colour: null },
    { status: "uploaded", label: "Uploaded", variant: "secondary", colour: null },
    { status: "processing", label: "Processing", variant: "secondary", colour: null },
    { status: "on_hold", label: "on_hold", variant: "secondary", colour: null },
  ])("shows $status as $label in the $variant badge, tint $colour", ({ status, label, variant, colour }) => {
    render(<ReviewStatusBadge status={status} />);

    const badge = screen.getByText(label);
    expect(badge).toHaveAttribute("data-variant", variant);
    const classes = badge.className.split(" ");
    const tints = classes.filter((name) => /^(bg|text)-(yellow|green|red|teal|blue)-/.test(name));
    expect(tints).toEqual(colour ? ["bg-" + colour + "-500/10", "text-" + colour + "-600"] : []);
    // A tint replaces the default badge's own colours rather than sitting beside them.
    if (colour) expect(classes).not.toContain("bg-primary");
  });
});
