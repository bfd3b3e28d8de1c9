import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { BatchConfidenceCell } from "@/features/batches/batch-confidence-cell";
import { progressPercent } from "@/features/batches/batch-progress";

describe("progressPercent", () => {
  it.each([
    { processed: 0, total: 0, percent: 0 },
    { processed: 3, total: 0, percent: 0 },
    { processed: 1, total: 8, percent: 13 },
    { processed: 2, total: 3, percent: 67 },
    { processed: 8, total: 8, percent: 100 },
    { processed: 9, total: 8, percent: 100 },
  ])("$processed of $total is $percent%", ({ processed, total, percent }) => {
    expect(progressPercent(processed, total)).toBe(percent);
  });
});

describe("BatchConfidenceCell", () => {
  it.each([
    { value: 0, text: "—", colour: "text-muted-foreground" },
    { value: "0", text: "—", colour: "text-muted-foreground" },
    { value: null, text: "—", colour: "text-muted-foreground" },
    { value: undefined, text: "—", colour: "text-muted-foreground" },
    { value: "high", text: "—", colour: "text-muted-foreground" },
    { value: 12.3, text: "12%", colour: "text-red-600" },
    { value: 69.4, text: "69%", colour: "text-red-600" },
    { value: 69.5, text: "70%", colour: "text-yellow-600" },
    { value: 89.4, text: "89%", colour: "text-yellow-600" },
    { value: 89.5, text: "90%", colour: "text-green-600" },
    { value: "95.2", text: "95%", colour: "text-green-600" },
  ])("shows $value as $text in $colour", ({ value, text, colour }) => {
    render(<BatchConfidenceCell value={value} />);

    expect(screen.getByText(text).className.split(" ")).toContain(colour);
  });
});
