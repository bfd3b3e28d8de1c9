import { act, screen, waitFor, within } from "@testing-library/react";
import { useLocation, type RouteObject } from "react-router";
import { describe, expect, it } from "vitest";

import type { CurrentUser } from "@/api/auth";
import { useReviewQueue } from "@/features/mail-items/review-api";
import { tokenStorage } from "@/api/token-storage";
import { AppFrame } from "@/layout/app-frame";
import { deferred, emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

const ADMIN: CurrentUser = { roles: ["admin"], email: "admin@tolvarin.test", propertyId: null };
const CLIENT: CurrentUser = { roles: ["client"], email: "client@tolvarin.test", propertyId: "p1" };

function ShownPath() {
  return <p>screen at {useLocation().pathname}</p>;
}

// The frame with a screen on every path below it, so that it can be seen on paths whose screens are built
// elsewhere.
const FRAME_TABLE: RouteObject[] = [
  { path: "/login", element: <p>sign-in screen</p> },
  { path: "/", Component: AppFrame, children: [{ path: "*", Component: ShownPath }] },
];

// Watches the sidebar's count entry too, so a test knows when its answer has reached the screen.
function CountProbe() {
  const { status } = useReviewQueue({ limit: 1 });
  return <p>count {status}</p>;
}

function answerAs(user: CurrentUser) {
  return stubFetch((call) =>
    call.path === "/auth/me" ? jsonResponse(200, user) : jsonResponse(200, { data: [], total: 0 }),
  );
}

function showFrame(path: string) {
  return renderApp({ path, routes: FRAME_TABLE });
}

describe("application frame", () => {
  it.each([
    { path: "/batches", active: "Batches" },
    { path: "/batches/b7", active: "Batches" },
    { path: "/batches-x", active: null },
    { path: "/review/m1", active: "Review Queue" },
  ])("marks $active active on $path", async ({ path, active }) => {
    answerAs(ADMIN);
    showFrame(path);

    await screen.findByText("screen at " + path);
    const marked = screen.getAllByRole("link").filter((link) => link.hasAttribute("data-active"));
    expect(marked.map((link) => link.textContent)).toEqual(active ? [active] : []);
    const current = screen.queryAllByRole("link", { current: "page" });
    expect(current.map((link) => link.textContent)).toEqual(active ? [active] : []);
  });

  const MAIN = ["Dashboard", "Batches", "Mail Items", "Review Queue"];
  const ADMINISTRATION = ["Codes", "Rule Engine", "Schemas", "Exports", "Properties", "Users"];

  it.each([
    { user: ADMIN, labels: [...MAIN, ...ADMINISTRATION] },
    { user: CLIENT, labels: MAIN },
  ])("offers $user.email the entries of their role", async ({ user, labels }) => {
    answerAs(user);
    showFrame("/users");

    await screen.findByText("screen at /users");
    const navigation = screen.getByText("Dashboard").closest("[data-slot=sidebar-content]");
    expect(within(navigation as HTMLElement).getAllByRole("link").map((link) => link.textContent)).toEqual(labels);
    expect(screen.queryByText("Admin") !== null).toBe(user === ADMIN);
  });

  it.each([
    { answer: jsonResponse(200, { data: [{ id: "m1" }], total: 12 }), status: "success", badge: ["12"] },
    { answer: jsonResponse(200, { data: [], total: 0 }), status: "success", badge: [] },
    { answer: emptyResponse(500), status: "error", badge: [] },
  ])("shows $badge on Review Queue when the count ends in $status", async ({ answer, status, badge }) => {
    const calls = stubFetch((call) => (call.path === "/auth/me" ? jsonResponse(200, ADMIN) : answer.clone()));
    const { container } = renderApp({
      path: "/batches",
      routes: [{ path: "/", Component: AppFrame, children: [{ path: "*", Component: CountProbe }] }],
    });

    await screen.findByText("count " + status);
    const link = screen.getByRole("link", { name: "Review Queue" });
    expect(link).toHaveAccessibleDescription(badge.join(""));
    const badges = (link.closest("li") as HTMLElement).querySelectorAll("[data-slot=sidebar-menu-badge]");
    expect([...badges].map((shown) => shown.textContent)).toEqual(badge);
    expect(container.querySelectorAll("[data-slot=sidebar-menu-badge]")).toHaveLength(badge.length);
    expect(calls.filter((call) => call.path.startsWith("/review")).map((call) => call.path)).toEqual([
      "/review?limit=1",
    ]);
  });

  it("shows only a placeholder while the current user loads", async () => {
    const me = deferred<Response>();
    stubFetch((call) => (call.path === "/auth/me" ? me.promise : jsonResponse(200, { data: [], total: 0 })));
    const { container } = showFrame("/batches");

    await waitFor(() => expect(container.querySelector("[data-slot=skeleton]")).not.toBeNull());
    expect(screen.queryByRole("link")).toBeNull();
    expect(screen.queryByText(/screen at/)).toBeNull();

    await act(async () => me.resolve(jsonResponse(200, ADMIN)));
    expect(await screen.findByText("screen at /batches")).toBeInTheDocument();
    expect(container.querySelector("[data-slot=skeleton]")).toBeNull();
  });

  it("sends a shown frame to the sign-in screen when a reload of the user fails, keeping the tokens", async () => {
    tokenStorage.setTokens("access-1", "refresh-1");
    let reachable = true;
    stubFetch((call) => {
      if (call.path !== "/auth/me") return jsonResponse(200, { data: [], total: 0 });
      return reachable ? jsonResponse(200, ADMIN) : emptyResponse(503, "Service Unavailable");
    });
    const { queryClient, router } = showFrame("/mail-items");
    await screen.findByText("screen at /mail-items");

    reachable = false;
    await act(() => queryClient.invalidateQueries({ queryKey: ["auth", "me"] }));

    expect(await screen.findByText("sign-in screen")).toBeInTheDocument();
    expect(router.state.historyAction).toBe("REPLACE");
    expect(tokenStorage.getAccessToken()).toBe("access-1");
  });
});
