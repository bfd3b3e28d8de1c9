import { cn } from "@/kit/cn";

// Stands in for a screen whose code is still loading, where no screen was shown before: over the whole window
// at start, and in the frame's main area (the caller's class sizes it to that area) when the frame first shows.
export function RouteFallback({ className }: { className?: string }) {
  return (
    <div className={cn("flex h-screen w-full items-center justify-center", className)} data-slot="route-fallback">
      <div
        role="status"
        aria-label="Loading"
        className="size-8 animate-spin rounded-full border-4 border-muted border-t-primary"
      />
    </div>
  );
}
