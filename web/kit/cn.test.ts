import { describe, expect, it } from "vitest";

import { cn } from "@/kit/cn";

describe("cn", () => {
  it.each([
    { inputs: ["h-7 px-2", "h-9"], merged: "px-2 h-9", why: "a later height replaces an earlier one" },
    { inputs: ["px-2", "p-4"], merged: "p-4", why: "a later shorthand drops side-specific spacing" },
    { inputs: ["p-4", "px-2"], merged: "p-4 px-2", why: "a later side-specific class keeps the shorthand" },
    { inputs: ["text-xs/relaxed", "leading-none"], merged: "text-xs/relaxed leading-none", why: "a line height does not drop a font size" },
    { inputs: ["text-xs/relaxed", "text-sm"], merged: "text-sm", why: "a later font size drops one with its own line height" },
    { inputs: ["text-xs text-muted-foreground", "text-destructive"], merged: "text-xs text-destructive", why: "colour and size are separate groups" },
    { inputs: ["hover:bg-muted bg-card", "bg-primary"], merged: "hover:bg-muted bg-primary", why: "state prefixes keep their own group" },
    { inputs: ["md:h-7", "h-9"], merged: "md:h-7 h-9", why: "breakpoints keep their own group" },
    { inputs: ["h-7!", "h-9"], merged: "h-7! h-9", why: "the importance mark keeps its own group" },
    { inputs: ["h-7 px-2 h-7"], merged: "px-2 h-7", why: "duplicates keep the last copy" },
    { inputs: ["my-widget h-7", "other h-9"], merged: "my-widget other h-9", why: "non-utility classes stay, in order" },
    { inputs: ["bg-input/20 border-border", "bg-green-100"], merged: "border-border bg-green-100", why: "a caller's colour replaces a variant's tint" },
  ])("$why", ({ inputs, merged }) => {
    expect(cn(...inputs)).toBe(merged);
  });

  it("joins conditional inputs by the usual rules", () => {
    expect(cn("a", false, null, undefined, 0, "", ["b", ["c", { d: true, e: false }]], 7)).toBe("a b c d 7");
  });

  it("keeps cached answers apart for inputs that differ only in order or grouping", () => {
    expect(cn("px-2 h-7", "h-9")).toBe("px-2 h-9");
    expect(cn("h-9", "px-2 h-7")).toBe("px-2 h-7");
    expect(cn("h-9 px-2", "h-7")).toBe("px-2 h-7");
    expect(cn("px-2 h-7", "h-9")).toBe("px-2 h-9");
  });
});
