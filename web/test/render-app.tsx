import { QueryClientProvider, type DefaultOptions, type QueryClient } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import type { ReactNode } from "react";
import { createHashRouter, createMemoryRouter, RouterProvider, type RouteObject } from "react-router";
import { afterEach } from "vitest";

import { NotificationArea } from "@/app/notification-area";
import { createQueryClient } from "@/app/query-client";
import { routeTable } from "@/app/route-table";

// The app's cache defaults, minus what only slows a test down: a failed query fails at once instead of after
// its retry, and nothing is dropped by a timer that outlives the test. Cache tests that check those very rules
// use createQueryClient() itself.
export function createTestQueryClient(overrides: DefaultOptions = {}): QueryClient {
  return createQueryClient({
    queries: { retry: false, gcTime: Infinity, ...overrides.queries },
    mutations: overrides.mutations,
  });
}

export interface RenderAppOptions {
  // Where the app starts, as the hash part would name it ("/batches/b1").
  path?: string;
  // The real route table unless a test mounts its own rows (a screen under test at its path pattern).
  routes?: RouteObject[];
  queryClient?: QueryClient;
  // "hash" (the default) is the app's own router: the request layer's move to "/login" through the address's
  // hash part reaches it. "memory" keeps the address untouched.
  history?: "hash" | "memory";
}

type AppRouter = ReturnType<typeof createHashRouter>;

// A hash router listens to the address until disposed; one left over would react to the next test's moves.
const liveRouters = new Set<AppRouter>();
afterEach(() => {
  for (const router of liveRouters) router.dispose();
  liveRouters.clear();
});

// Renders the app as the entry does (cache provider, router, notification area) at a path.
export function renderApp({
  path = "/",
  routes = routeTable,
  queryClient = createTestQueryClient(),
  history = "hash",
}: RenderAppOptions = {}) {
  // Replacing the entry, unlike assigning the hash, queues no navigation event for the router to see later.
  if (history === "hash") window.history.replaceState(null, "", "#" + path);
  const router =
    history === "hash" ? createHashRouter(routes) : createMemoryRouter(routes, { initialEntries: [path] });
  liveRouters.add(router);
  const user = userEvent.setup();
  const view = render(
    <QueryClientProvider client={queryClient}>
      <RouterProvider router={router} />
      <NotificationArea />
    </QueryClientProvider>,
  );
  return { ...view, router, queryClient, user };
}

// For hooks tested on their own: renderHook(() => useX(), { wrapper: withQueryClient(client) }).
export function withQueryClient(client: QueryClient) {
  return function QueryClientWrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  };
}
