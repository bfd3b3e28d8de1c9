import { Avatar as AvatarPrimitive } from "@base-ui/react/avatar";
import { cva } from "class-variance-authority";

import { cn } from "@/kit/cn";
import type { WithClassName } from "@/kit/props";

// Sizes are plain classes, not keyed on data-size, so a caller's size class replaces them.
const avatarSizes = cva("", {
  variants: { size: { default: "size-8", sm: "size-6", lg: "size-10" } },
  defaultVariants: { size: "default" },
});

export type AvatarProps = WithClassName<AvatarPrimitive.Root.Props> & { size?: "default" | "sm" | "lg" };

export function Avatar({ className, size = "default", ...props }: AvatarProps) {
  return (
    <AvatarPrimitive.Root
      data-slot="avatar"
      data-size={size}
      className={cn(
        "group/avatar relative flex shrink-0 rounded-full select-none",
        "after:absolute after:inset-0 after:rounded-full after:border after:border-border after:mix-blend-darken dark:after:mix-blend-lighten",
        avatarSizes({ size }),
        className,
      )}
      {...props}
    />
  );
}

export type AvatarFallbackProps = WithClassName<AvatarPrimitive.Fallback.Props>;

export function AvatarFallback({ className, delay = 0, ...props }: AvatarFallbackProps) {
  return (
    <AvatarPrimitive.Fallback
      data-slot="avatar-fallback"
      delay={delay}
      className={cn(
        "flex size-full items-center justify-center rounded-full bg-muted text-sm text-muted-foreground group-data-[size=sm]/avatar:text-xs",
        className,
      )}
      {...props}
    />
  );
}
