import { cn } from "@/kit/cn";
import { colouredText } from "@/kit/tones";

// The batch screen colours more generously than the mail item list: it is a progress view, not a review aid.
const GREEN_FROM = 90;
const YELLOW_FROM = 70;

// Rounded, halves upward, so the colour always agrees with the figure shown. No value, zero or something that
// is not a number reads as no confidence at all.
export function roundedConfidence(value: number | string | null | undefined): number | null {
  if (value === null || value === undefined || value === "") return null;
  const number = Number(value);
  if (!Number.isFinite(number) || number === 0) return null;
  return Math.round(number);
}

function bandColour(percent: number): string {
  if (percent >= GREEN_FROM) return colouredText.green;
  if (percent >= YELLOW_FROM) return colouredText.yellow;
  return colouredText.red;
}

export interface BatchConfidenceCellProps {
  value: number | string | null | undefined;
}

export function BatchConfidenceCell({ value }: BatchConfidenceCellProps) {
  const percent = roundedConfidence(value);
  if (percent === null) return <span className="text-muted-foreground">—</span>;
  return <span className={cn("text-xs font-medium tabular-nums", bandColour(percent))}>{percent}%</span>;
}
