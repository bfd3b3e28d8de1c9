import { Progress as ProgressPrimitive } from "@base-ui/react/progress";

import { cn } from "@/kit/cn";
import type { WithClassName } from "@/kit/props";

export type ProgressProps = Omit<WithClassName<ProgressPrimitive.Root.Props>, "value"> & {
  // Nothing (or null) makes an indeterminate bar.
  value?: number | null;
};

// The primitive clamps the value to 0-100 and reports progressing, complete or indeterminate.
export function Progress({ className, children, value, ...props }: ProgressProps) {
  return (
    <ProgressPrimitive.Root
      data-slot="progress"
      value={value ?? null}
      className={cn("flex flex-wrap gap-3", className)}
      {...props}
    >
      {children}
      <ProgressTrack>
        <ProgressIndicator />
      </ProgressTrack>
    </ProgressPrimitive.Root>
  );
}

export function ProgressTrack({ className, ...props }: WithClassName<ProgressPrimitive.Track.Props>) {
  return (
    <ProgressPrimitive.Track
      data-slot="progress-track"
      className={cn("relative flex h-1 w-full items-center overflow-x-hidden rounded-md bg-muted", className)}
      {...props}
    />
  );
}

export function ProgressIndicator({ className, ...props }: WithClassName<ProgressPrimitive.Indicator.Props>) {
  return (
    <ProgressPrimitive.Indicator
      data-slot="progress-indicator"
      className={cn("h-full bg-primary transition-all", className)}
      {...props}
    />
  );
}
