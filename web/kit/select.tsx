import { Select as SelectPrimitive } from "@base-ui/react/select";
import { CheckIcon, ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { Children, isValidElement, useMemo, type ReactNode } from "react";

import { cn } from "@/kit/cn";
import type { WithClassName } from "@/kit/props";
import {
  compactText,
  focusRing,
  iconDefaults,
  iconSize,
  inputSurface,
  invalid,
  popupMotion,
  popupSlide,
  popupSurface,
} from "@/kit/treatments";

// Labels by value, or the same as a list of value and label pairs.
export type SelectItemLabels = Readonly<Record<string, string>> | ReadonlyArray<{ value: string; label: string }>;

export type SelectProps = Omit<SelectPrimitive.Root.Props<string>, "items"> & { items?: SelectItemLabels };

// The items sit in the list, which mounts only when it opens; the trigger still has to show the chosen item's label
// from the first render. The labels of the `SelectItem`s among the declared children are read from there; an item
// wrapped in a component of the caller hides its label from that reading, so the caller names it in `items`,
// which wins where both name a value.
export function Select({ children, items, ...props }: SelectProps) {
  const labels = useMemo(() => ({ ...collectItemLabels(children), ...labelsByValue(items) }), [children, items]);
  return (
    <SelectPrimitive.Root {...props} items={labels}>
      {children}
    </SelectPrimitive.Root>
  );
}

function labelsByValue(items: SelectItemLabels | undefined): Record<string, string> {
  if (items === undefined) return {};
  if (!isItemList(items)) return { ...items };
  return Object.fromEntries(items.map((item) => [item.value, item.label]));
}

function isItemList(items: SelectItemLabels): items is ReadonlyArray<{ value: string; label: string }> {
  return Array.isArray(items);
}

function collectItemLabels(children: ReactNode, labels: Record<string, string> = {}): Record<string, string> {
  Children.forEach(children, (child) => {
    if (!isValidElement<{ children?: ReactNode; value?: unknown }>(child)) return;
    if (child.type === SelectItem && typeof child.props.value === "string") {
      labels[child.props.value] = textOf(child.props.children);
    } else {
      collectItemLabels(child.props.children, labels);
    }
  });
  return labels;
}

function textOf(node: ReactNode): string {
  let text = "";
  Children.forEach(node, (child) => {
    if (typeof child === "string" || typeof child === "number") text += String(child);
    else if (isValidElement<{ children?: ReactNode }>(child)) text += textOf(child.props.children);
  });
  return text;
}

export function SelectValue({ className, ...props }: WithClassName<SelectPrimitive.Value.Props>) {
  return <SelectPrimitive.Value data-slot="select-value" className={cn("flex flex-1 text-left", className)} {...props} />;
}

export type SelectTriggerProps = WithClassName<SelectPrimitive.Trigger.Props> & { size?: "default" | "sm" };

export function SelectTrigger({ className, size = "default", children, ...props }: SelectTriggerProps) {
  return (
    <SelectPrimitive.Trigger
      data-slot="select-trigger"
      data-size={size}
      className={cn(
        "flex w-fit items-center justify-between gap-1.5 px-2 py-1.5 whitespace-nowrap select-none dark:hover:bg-input/50",
        inputSurface,
        compactText,
        focusRing,
        invalid,
        iconDefaults,
        iconSize["3.5"],
        "data-placeholder:text-muted-foreground data-[size=default]:h-7 data-[size=sm]:h-6",
        "*:data-[slot=select-value]:line-clamp-1 *:data-[slot=select-value]:flex *:data-[slot=select-value]:items-center *:data-[slot=select-value]:gap-1.5",
        "disabled:cursor-not-allowed disabled:opacity-50 data-disabled:cursor-not-allowed data-disabled:opacity-50",
        className,
      )}
      {...props}
    >
      {children}
      <SelectPrimitive.Icon className="pointer-events-none flex text-muted-foreground">
        <ChevronDownIcon className="size-3.5" />
      </SelectPrimitive.Icon>
    </SelectPrimitive.Trigger>
  );
}

type PositionerProps = Pick<
  SelectPrimitive.Positioner.Props,
  "side" | "sideOffset" | "align" | "alignOffset" | "alignItemWithTrigger"
>;

export type SelectContentProps = WithClassName<SelectPrimitive.Popup.Props> & PositionerProps;

export function SelectContent({
  className,
  children,
  side = "bottom",
  sideOffset = 4,
  align = "center",
  alignOffset = 0,
  alignItemWithTrigger = true,
  ...props
}: SelectContentProps) {
  return (
    <SelectPrimitive.Portal>
      <SelectPrimitive.Positioner
        side={side}
        sideOffset={sideOffset}
        align={align}
        alignOffset={alignOffset}
        alignItemWithTrigger={alignItemWithTrigger}
        className="isolate z-50"
      >
        <SelectPrimitive.Popup
          data-slot="select-content"
          data-align-trigger={alignItemWithTrigger}
          className={cn(
            "relative isolate z-50 max-h-(--available-height) w-(--anchor-width) min-w-32 origin-(--transform-origin) overflow-x-hidden overflow-y-auto rounded-lg shadow-md duration-100",
            popupSurface,
            popupMotion,
            popupSlide,
            // Placed over the trigger (side "none"), the list appears in place without motion.
            "data-[side=none]:animate-none",
            className,
          )}
          {...props}
        >
          <SelectScrollUpButton />
          <SelectPrimitive.List>{children}</SelectPrimitive.List>
          <SelectScrollDownButton />
        </SelectPrimitive.Popup>
      </SelectPrimitive.Positioner>
    </SelectPrimitive.Portal>
  );
}

export type SelectItemProps = WithClassName<SelectPrimitive.Item.Props>;

export function SelectItem({ className, children, ...props }: SelectItemProps) {
  return (
    <SelectPrimitive.Item
      data-slot="select-item"
      className={cn(
        "relative flex min-h-7 w-full cursor-default items-center gap-2 rounded-md px-2 py-1 outline-hidden select-none",
        compactText,
        iconDefaults,
        iconSize["3.5"],
        "data-highlighted:bg-accent data-highlighted:text-accent-foreground data-highlighted:**:text-accent-foreground",
        "data-disabled:pointer-events-none data-disabled:opacity-50",
        className,
      )}
      {...props}
    >
      <SelectPrimitive.ItemText className="flex flex-1 shrink-0 gap-2 whitespace-nowrap">{children}</SelectPrimitive.ItemText>
      <SelectPrimitive.ItemIndicator
        render={<span className="pointer-events-none absolute right-2 flex size-4 items-center justify-center" />}
      >
        <CheckIcon />
      </SelectPrimitive.ItemIndicator>
    </SelectPrimitive.Item>
  );
}

const scrollArrow = "z-10 flex w-full cursor-default items-center justify-center bg-popover py-1 [&_svg:not([class*='size-'])]:size-3.5";

export function SelectScrollUpButton({ className, ...props }: WithClassName<SelectPrimitive.ScrollUpArrow.Props>) {
  return (
    <SelectPrimitive.ScrollUpArrow
      data-slot="select-scroll-up-button"
      className={cn("top-0", scrollArrow, className)}
      {...props}
    >
      <ChevronUpIcon />
    </SelectPrimitive.ScrollUpArrow>
  );
}

export function SelectScrollDownButton({ className, ...props }: WithClassName<SelectPrimitive.ScrollDownArrow.Props>) {
  return (
    <SelectPrimitive.ScrollDownArrow
      data-slot="select-scroll-down-button"
      className={cn("bottom-0", scrollArrow, className)}
      {...props}
    >
      <ChevronDownIcon />
    </SelectPrimitive.ScrollDownArrow>
  );
}
