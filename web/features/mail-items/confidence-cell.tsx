import type { Percent } from "@/features/mail-items/mail-items-api";
import { listConfidence, MISSING_VALUE } from "@/features/mail-items/confidence";
import { cn } from "@/kit/cn";
import { colouredText } from "@/kit/tones";

export interface ConfidenceCellProps {
  value: Percent | null | undefined;
}

export function ConfidenceCell({ value }: ConfidenceCellProps) {
  const confidence = listConfidence(value);
  if (confidence === null) return <span className="text-xs text-muted-foreground">{MISSING_VALUE}</span>;
  return (
    <span data-tone={confidence.tone} className={cn("text-sm font-medium tabular-nums", colouredText[confidence.tone])}>
      {confidence.text}
    </span>
  );
}
