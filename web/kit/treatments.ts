// Looks that several kit components share. Each lives here once so that a change to, say, the focus
// ring reaches every control at the same time.

export const compactText = "text-xs/relaxed";

export const focusRing = "focus-visible:border-ring focus-visible:ring-2 focus-visible:ring-ring/30";

export const invalid =
  "aria-invalid:border-destructive aria-invalid:ring-2 aria-invalid:ring-destructive/20 dark:aria-invalid:border-destructive/50 dark:aria-invalid:ring-destructive/40";

export const inputSurface =
  "rounded-md border border-input bg-input/20 transition-colors outline-none placeholder:text-muted-foreground dark:bg-input/30";

// An invisible layer around a small control so that a press just beside it still counts.
export const enlargedHitArea = "relative after:absolute after:-inset-x-3 after:-inset-y-2";

export const iconDefaults = "[&_svg]:pointer-events-none [&_svg]:shrink-0";

// Sizes only icons that bring no size class of their own.
export const iconSize = {
  "2.5": "[&_svg:not([class*='size-'])]:size-2.5",
  "3": "[&_svg:not([class*='size-'])]:size-3",
  "3.5": "[&_svg:not([class*='size-'])]:size-3.5",
  "4": "[&_svg:not([class*='size-'])]:size-4",
} as const;

// Popups: the select list, the menu, the dialogs, the sheet.
export const popupSurface = "bg-popover text-popover-foreground ring-1 ring-foreground/10 outline-none";

export const popupMotion =
  "data-open:animate-in data-open:fade-in-0 data-open:zoom-in-95 data-closed:animate-out data-closed:fade-out-0 data-closed:zoom-out-95";

// A positioned popup slides in from the side of its trigger.
export const popupSlide =
  "data-[side=bottom]:slide-in-from-top-2 data-[side=top]:slide-in-from-bottom-2 data-[side=right]:slide-in-from-left-2 data-[side=left]:slide-in-from-right-2 data-[side=inline-end]:slide-in-from-left-2 data-[side=inline-start]:slide-in-from-right-2";

export const modalOverlay =
  "fixed inset-0 isolate z-50 bg-black/80 supports-backdrop-filter:backdrop-blur-xs";

export const overlayFade =
  "duration-100 data-open:animate-in data-open:fade-in-0 data-closed:animate-out data-closed:fade-out-0";

export const centredModal = "fixed top-1/2 left-1/2 z-50 -translate-x-1/2 -translate-y-1/2";
