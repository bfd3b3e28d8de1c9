import { focusManager, QueryClient, type DefaultOptions } from "@tanstack/react-query";

// The cache's "focus" is the page's visibility: stale entries reload when the page becomes visible again, never
// merely because the window gains focus. Pinned here so a change of the library's default cannot widen it.
function watchPageVisibility(): void {
  focusManager.setEventListener((setFocused) => {
    const listener = () => setFocused(document.visibilityState === "visible");
    document.addEventListener("visibilitychange", listener);
    return () => document.removeEventListener("visibilitychange", listener);
  });
}

const QUERY_DEFAULTS: DefaultOptions = {
  queries: {
    retry: 1,
    // The library counts failures from 0 here: 1000 ms before the first repeat, 2000 ms before a second.
    retryDelay: (failures) => Math.min(1000 * 2 ** failures, 30_000),
    staleTime: 30_000,
    gcTime: 300_000,
    refetchOnMount: true,
    refetchOnWindowFocus: true,
    refetchOnReconnect: true,
    // While the network is reported gone, queries wait without counting as loading, so screens show their empty
    // state; they run when it is reported back.
    networkMode: "online",
  },
  mutations: { retry: false, networkMode: "online" },
};

export function createQueryClient(overrides: DefaultOptions = {}): QueryClient {
  watchPageVisibility();
  return new QueryClient({
    defaultOptions: {
      queries: { ...QUERY_DEFAULTS.queries, ...overrides.queries },
      mutations: { ...QUERY_DEFAULTS.mutations, ...overrides.mutations },
    },
  });
}
