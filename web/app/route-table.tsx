import { replace, type RouteObject } from "react-router";

import { RaiseToRoot } from "@/app/raise-to-root";
import { RouteFallback } from "@/app/route-fallback";

// Matched against the hash part of the address. The root row only carries the spinner that stands while the
// first screen's code loads; every row below it is a screen, loaded on first use through `lazy`.
//
// Order of the rows: the full-window screens (`login`, `select-property`), then the redirect of "/" itself,
// then the frame row on "/" whose children are the signed-in screens with paths relative to it. The redirect
// stands before the frame row so that it wins for "/" exactly. The application has no error screen of its own.
//
// The frame's paths whose screens this client does not ship yet still belong to the frame, so that its guard
// decides on them first (a user who is not signed in goes to the sign-in screen, an operator-only user below an
// administration path to the dashboard); a user it lets through meets the router's own error display
// (404 Not Found) over the whole window, as for a path that matches nothing. A path outside the table matches
// no row at all. Each of these rows gives way to the screen's own row when the screen is added.
const FRAME_PATHS_WITHOUT_SCREEN = [
  "dashboard",
  "batches",
  "batches/:id",
  "review",
  "review/:itemId",
  "mail-items",
  "mail-items/:id",
  "codes",
  "rule-engine",
  "rule-engine/configure",
  "schemas",
  "properties",
  "users",
];

function notShippedYet(path: string): RouteObject {
  return {
    path,
    loader: () => {
      throw new Response(null, { status: 404, statusText: "Not Found" });
    },
    ErrorBoundary: RaiseToRoot,
  };
}
export const routeTable: RouteObject[] = [
  {
    HydrateFallback: RouteFallback,
    children: [
      { path: "/login", lazy: async () => ({ Component: (await import("@/layout/login-page")).LoginPage }) },
      {
        path: "/select-property",
        lazy: async () => ({ Component: (await import("@/layout/property-selector")).PropertySelector }),
      },
      { path: "/", loader: () => replace("/dashboard") },
      {
        path: "/",
        lazy: async () => ({ Component: (await import("@/layout/app-frame")).AppFrame }),
        children: [
          {
            path: "exports",
            lazy: async () => ({ Component: (await import("@/features/exports/exports-page")).ExportsPage }),
          },
          ...FRAME_PATHS_WITHOUT_SCREEN.map(notShippedYet),
        ],
      },
    ],
  },
];
