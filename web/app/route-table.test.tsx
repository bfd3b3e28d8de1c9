import { act, screen, waitFor } from "@testing-library/react";
import type { ComponentType } from "react";
import { Link, type RouteObject } from "react-router";
import { describe, expect, it, vi } from "vitest";

import { routeTable } from "@/app/route-table";
import { deferred, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

// The real table with extra screen rows beside its own, the way later screens join it.
function tableWith(...rows: RouteObject[]): RouteObject[] {
  const [root] = routeTable;
  if (!root || root.index) throw new Error("the table's root row holds the screens");
  return [{ ...root, children: [...(root.children ?? []), ...rows] }];
}

// Paths below the frame pass its guard only for a signed-in user.
function answerAsSignedIn() {
  stubFetch((call) =>
    call.path === "/auth/me"
      ? jsonResponse(200, { roles: ["admin"], email: "admin@tolvarin.test", propertyId: null })
      : jsonResponse(200, { data: [], total: 0 }),
  );
}

function Thrower(): never {
  throw new Error("screen broke while rendering");
}

describe("route table", () => {
  it("sends / to /dashboard, replacing the history entry", async () => {
    answerAsSignedIn();
    const { router } = renderApp({ path: "/" });

    // The first visit loads the frame's code.
    await waitFor(() => expect(router.state.location.pathname).toBe("/dashboard"), { timeout: 5000 });
    expect(router.state.historyAction).toBe("REPLACE");
    expect(window.location.hash).toBe("#/dashboard");
  });

  it.each([
    { case: "a path that names no route", rows: [], path: "/no-such-screen", message: "404 Not Found" },
    {
      case: "a screen that throws while rendering",
      rows: [{ path: "/broken", Component: Thrower }],
      path: "/broken",
      message: "screen broke while rendering",
    },
    {
      case: "a screen module that cannot be loaded",
      rows: [{ path: "/missing", lazy: () => Promise.reject(new Error("module fetch failed")) }],
      path: "/missing",
      message: "module fetch failed",
    },
  ])("shows the router's own error display for $case", async (c) => {
    // The router reports what it displays on the console as well; that is noise here.
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    answerAsSignedIn();
    renderApp({ path: c.path, routes: tableWith(...c.rows) });

    expect(
      await screen.findByRole("heading", { name: "Unexpected Application Error!" }, { timeout: 5000 }),
    ).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: c.message })).toHaveStyle({ fontStyle: "italic" });
  });

  it("shows the spinner only where no screen was shown; a shown screen stays while the next loads", async () => {
    const first = deferred<{ Component: ComponentType }>();
    const second = deferred<{ Component: ComponentType }>();
    const { router } = renderApp({
      path: "/first",
      routes: tableWith(
        { path: "/first", lazy: () => first.promise },
        { path: "/second", lazy: () => second.promise },
      ),
    });

    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
    await act(async () => {
      first.resolve({ Component: () => <Link to="/second">first screen</Link> });
    });
    expect(await screen.findByText("first screen")).toBeInTheDocument();

    await act(async () => {
      void router.navigate("/second");
    });
    expect(screen.getByText("first screen")).toBeInTheDocument();
    expect(screen.queryByRole("status", { name: "Loading" })).not.toBeInTheDocument();

    await act(async () => {
      second.resolve({ Component: () => <p>second screen</p> });
    });
    expect(await screen.findByText("second screen")).toBeInTheDocument();
    expect(screen.queryByText("first screen")).not.toBeInTheDocument();
  });
});
