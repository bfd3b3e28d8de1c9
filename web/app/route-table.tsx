import { lazy, type ComponentType } from "react";
import { replace, type RouteObject } from "react-router";

import { RaiseToRoot } from "@/app/raise-to-root";
import { RouteFallback } from "@/layout/route-fallback";
import { ScreenError } from "@/layout/screen-error";

// Matched against the hash part of the address. The root row only carries the spinner that stands while the
// first screen's code loads; every row below it is a screen, loaded on first use.
//
// Order of the rows: the full-window screens (`login`, `select-property`), then the redirect of "/" itself,
// then the frame row on "/" whose children are the signed-in screens with paths relative to it. The redirect
// stands before the frame row so that it wins for "/" exactly.

// A screen inside the frame. Its code loads when it is first shown, inside the frame's own suspense boundary: the
// first screen after the frame appears shows the loading fallback in the main area, while a move from a shown
// screen (the router moves inside a transition) keeps that screen until the new code is there.
function frameScreen(load: () => Promise<ComponentType>): ComponentType {
  return lazy(async () => ({ default: await load() }));
}

// The frame row ends in a row for every path below it that no screen claims. The frame's guard decides on such
// a path first (a user who is not signed in goes to the sign-in screen, an operator-only user at or below an
// administration path, such as "/users/" and an id, to the dashboard), and only a user it lets through meets
// the router's own error display (404 Not Found), over the whole window as for any path that matches nothing.
// A screen's row, being more specific, wins over this one.
const belowTheFrameWithoutScreen: RouteObject = {
  path: "*",
  loader: () => {
    throw new Response(null, { status: 404, statusText: "Not Found" });
  },
  ErrorBoundary: RaiseToRoot,
};

// The screens inside the frame. Each row catches what its own screen throws while it renders (or a screen whose
// code cannot be loaded) and shows `ScreenError` in the main area, so the sidebar and the other screens go on
// working; the application has no other error screen of its own.
const frameScreens: RouteObject[] = [
  {
    path: "dashboard",
    Component: frameScreen(async () => (await import("@/features/dashboard/dashboard-page")).DashboardPage),
  },
  {
    path: "batches",
    Component: frameScreen(async () => (await import("@/features/batches/batches-page")).BatchesPage),
  },
  {
    path: "batches/:id",
    Component: frameScreen(async () => (await import("@/features/batches/batch-detail-page")).BatchDetailPage),
  },
  {
    path: "mail-items",
    Component: frameScreen(async () => (await import("@/features/mail-items/mail-items-page")).MailItemsPage),
  },
  {
    path: "mail-items/:id",
    Component: frameScreen(
      async () => (await import("@/features/mail-items/mail-item-detail-page")).MailItemDetailPage,
    ),
  },
  {
    path: "review",
    Component: frameScreen(
      async () => (await import("@/features/mail-items/review-queue-page")).ReviewQueuePage,
    ),
  },
  {
    path: "review/:itemId",
    Component: frameScreen(async () => (await import("@/features/mail-items/review-item-page")).ReviewItemPage),
  },
  {
    path: "codes",
    Component: frameScreen(async () => (await import("@/features/schemas/codes-page")).CodesPage),
  },
  {
    path: "rule-engine",
    Component: frameScreen(
      async () => (await import("@/features/rule-engine/rule-engine-page")).RuleEnginePage,
    ),
  },
  {
    path: "rule-engine/configure",
    Component: frameScreen(
      async () => (await import("@/features/rule-engine/rule-engine-configure-page")).RuleEngineConfigurePage,
    ),
  },
  {
    path: "schemas",
    Component: frameScreen(async () => (await import("@/features/schemas/schemas-page")).SchemasPage),
  },
  {
    path: "exports",
    Component: frameScreen(async () => (await import("@/features/exports/exports-page")).ExportsPage),
  },
  {
    path: "properties",
    Component: frameScreen(async () => (await import("@/features/admin/properties-page")).PropertiesPage),
  },
  {
    path: "users",
    Component: frameScreen(async () => (await import("@/features/admin/users-page")).UsersPage),
  },
].map((row) => ({ ...row, ErrorBoundary: ScreenError }));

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
        children: [...frameScreens, belowTheFrameWithoutScreen],
      },
    ],
  },
];
