import { replace, type RouteObject } from "react-router";

import { RouteFallback } from "@/app/route-fallback";

// Matched against the hash part of the address. The root row only carries the spinner that stands while the
// first screen's code loads; every row below it is a screen, loaded on first use through `lazy`.
//
// Order of the rows: the full-window screens (`login`, `select-property`), then the redirect of "/" itself,
// then the frame row on "/" whose children are the signed-in screens with paths relative to it. The redirect
// stands before the frame row so that it wins for "/" exactly. A screen gets its row when it exists; until then
// its path matches nothing and shows the router's own error display, as does any unknown path: there is no
// catch-all row and no error screen of the application's own.
export const routeTable: RouteObject[] = [
  {
    HydrateFallback: RouteFallback,
    children: [{ path: "/", loader: () => replace("/dashboard") }],
  },
];
