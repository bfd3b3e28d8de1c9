import { Input as InputPrimitive } from "@base-ui/react/input";

import { cn } from "@/kit/cn";
import type { WithClassName } from "@/kit/props";
import { focusRing, inputSurface, invalid } from "@/kit/treatments";

export type InputProps = WithClassName<InputPrimitive.Props>;

export function Input({ className, type, ...props }: InputProps) {
  return (
    <InputPrimitive
      type={type}
      data-slot="input"
      className={cn(
        "h-7 w-full min-w-0 px-2 py-0.5 text-sm md:text-xs/relaxed",
        inputSurface,
        focusRing,
        invalid,
        "disabled:pointer-events-none disabled:cursor-not-allowed disabled:opacity-50",
        "file:inline-flex file:h-6 file:border-0 file:bg-transparent file:text-xs/relaxed file:font-medium file:text-foreground",
        className,
      )}
      {...props}
    />
  );
}
