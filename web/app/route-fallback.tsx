// Stands in for a screen whose code is still loading, where no screen was shown before.
export function RouteFallback() {
  return (
    <div className="flex h-screen w-full items-center justify-center" data-slot="route-fallback">
      <div
        role="status"
        aria-label="Loading"
        className="size-8 animate-spin rounded-full border-4 border-muted border-t-primary"
      />
    </div>
  );
}
