import type { ComponentProps } from "react";

import { cn } from "@/kit/cn";
import { focusRing, inputSurface, invalid } from "@/kit/treatments";

export function Textarea({ className, ...props }: ComponentProps<"textarea">) {
  return (
    <textarea
      data-slot="textarea"
      className={cn(
        "flex field-sizing-content min-h-16 w-full resize-none p-2 text-sm md:text-xs/relaxed",
        inputSurface,
        focusRing,
        invalid,
        "disabled:cursor-not-allowed disabled:opacity-50",
        className,
      )}
      {...props}
    />
  );
}
