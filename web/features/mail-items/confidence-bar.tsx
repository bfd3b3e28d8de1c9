import type { Percent } from "@/features/mail-items/mail-items-api";
import { fieldConfidence } from "@/features/mail-items/confidence";
import { Badge } from "@/kit/badge";
import { cn } from "@/kit/cn";
import { colouredText, tint } from "@/kit/tones";

export interface ConfidenceBarProps {
  confidence: Percent | null | undefined;
  threshold: number;
}

export function ConfidenceBar({ confidence, threshold }: ConfidenceBarProps) {
  const { confident, shown } = fieldConfidence(confidence, threshold);
  const tone = confident ? "green" : "yellow";
  return (
    <div data-slot="confidence-bar" data-tone={tone} className="flex items-center gap-2">
      <div className="h-2 flex-1 overflow-hidden rounded-full bg-muted">
        <div
          className={cn("h-full rounded-full transition-all", confident ? "bg-green-500" : "bg-yellow-500")}
          style={{ width: shown + "%" }}
        />
      </div>
      <span className={cn("text-xs font-medium tabular-nums", colouredText[tone])}>{shown}%</span>
      {!confident && <Badge className={cn("text-xs", tint.yellow)}>Review</Badge>}
    </div>
  );
}
