import { Checkbox as CheckboxPrimitive } from "@base-ui/react/checkbox";
import { CheckIcon } from "lucide-react";

import { cn } from "@/kit/cn";
import type { WithClassName } from "@/kit/props";
import { enlargedHitArea, focusRing, invalid } from "@/kit/treatments";

export type CheckboxProps = WithClassName<CheckboxPrimitive.Root.Props>;

// Indeterminate reports neither checked nor unchecked, so the box keeps its unchecked look and only
// the mark shows.
export function Checkbox({ className, ...props }: CheckboxProps) {
  return (
    <CheckboxPrimitive.Root
      data-slot="checkbox"
      className={cn(
        "peer flex size-4 shrink-0 items-center justify-center rounded-[4px] border border-input transition-shadow outline-none dark:bg-input/30",
        enlargedHitArea,
        focusRing,
        invalid,
        "aria-invalid:data-checked:border-primary",
        "data-checked:border-primary data-checked:bg-primary data-checked:text-primary-foreground",
        "data-disabled:cursor-not-allowed data-disabled:opacity-50",
        className,
      )}
      {...props}
    >
      <CheckboxPrimitive.Indicator
        data-slot="checkbox-indicator"
        className="grid place-content-center text-current transition-none [&>svg]:size-3.5"
      >
        <CheckIcon />
      </CheckboxPrimitive.Indicator>
    </CheckboxPrimitive.Root>
  );
}
