import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { BatchStatusBadge } from "@/features/batches/batch-status-badge";

describe("BatchStatusBadge", () => {
  it.each([
    { status: "uploading", label: "Uploading", variant: "default", tint: null },
    { status: "processing", label: "Processing", variant: "default", tint: "bg-blue-500/10" },
    { status: "needs_review", label: "Needs Review", variant: "default", tint: "text-yellow-600" },
    { status: "validating", label: "Validating", variant: "default", tint: "bg-purple-500/10" },
    { status: "complete", label: "Complete", variant: "default", tint: "text-green-600" },
    { status: "exported", label: "Exported", variant: "secondary", tint: null },
    { status: "archived", label: "archived", variant: "secondary", tint: null },
    { status: "toString", label: "toString", variant: "secondary", tint: null },
  ])("shows $status as $label", ({ status, label, variant, tint }) => {
    render(<BatchStatusBadge status={status} />);

    const badge = screen.getByText(label);
    expect(badge).toHaveAttribute("data-variant", variant);
    if (tint) expect(badge.className.split(" ")).toContain(tint);
    // A tint replaces the default variant's own background.
    expect(badge.className.split(" ").includes("bg-primary")).toBe(variant === "default" && tint === null);
  });
});
