import { CircleCheckBigIcon, CircleExclamationPointIcon } from "lucide-react";

import { roundPercent } from "@/features/mail-items/confidence";
import { cn } from "@/kit/cn";
import { Input } from "@/kit/input";
import { Label } from "@/kit/label";
import { colouredText } from "@/kit/tones";

export interface ReviewFieldRowProps {
  fieldKey: string;
  label: string;
  // The field's value when the service found one; null when it is missing or empty.
  found: string | null;
  score: number;
  low: boolean;
  // The correction's text when the field has an input, else null.
  correction: string | null;
  disabled: boolean;
  onCorrect(text: string): void;
}

// One extracted field of the review screen: its score when it was found, then an input for a correction or
// the value as read.
export function ReviewFieldRow({
  fieldKey,
  label,
  found,
  score,
  low,
  correction,
  disabled,
  onCorrect,
}: ReviewFieldRowProps) {
  const inputId = "review-field-" + fieldKey;
  const labelClass = "text-xs font-medium text-muted-foreground";

  return (
    <div data-slot="review-field" className="flex flex-col gap-1.5">
      <div className="flex items-center justify-between gap-2">
        {correction === null ? (
          <span className={labelClass}>{label}</span>
        ) : (
          <Label htmlFor={inputId} className={labelClass}>
            {label}
          </Label>
        )}
        {found !== null && (
          <span className={cn("flex items-center gap-1", low ? colouredText.yellow : colouredText.green)}>
            {low ? (
              <CircleExclamationPointIcon className="size-3.5 text-yellow-500" />
            ) : (
              <CircleCheckBigIcon className="size-3.5 text-green-500" />
            )}
            <span className="text-xs tabular-nums">{roundPercent(score)}%</span>
          </span>
        )}
      </div>
      {correction !== null ? (
        <Input
          id={inputId}
          value={correction}
          placeholder={"Fix " + label.toLowerCase() + "…"}
          disabled={disabled}
          onChange={(event) => onCorrect(event.target.value)}
          className="h-8 border-yellow-400/50 focus-visible:border-yellow-400/50 focus-visible:ring-yellow-400/50"
        />
      ) : found !== null ? (
        <div className="rounded-md bg-green-500/5 px-2 py-1.5 text-sm">{found}</div>
      ) : (
        <div className="rounded-md bg-muted px-2 py-1.5 text-sm text-muted-foreground italic">Not found</div>
      )}
    </div>
  );
}
