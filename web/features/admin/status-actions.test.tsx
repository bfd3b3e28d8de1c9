import { defaultScheduler, notifyManager } from "@tanstack/react-query";
import { act, screen, waitFor, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { afterEach, describe, expect, it } from "vitest";

import { queryKeys } from "@/api/cache-keys";
import { PropertiesPage } from "@/features/admin/properties-page";
import { UsersPage } from "@/features/admin/users-page";
import { deferred, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

function property(id: string, isActive: boolean) {
  return {
    id,
    name: "Property " + id,
    contactEmail: id + "@x.test",
    campaignStart: null,
    campaignEnd: null,
    multiEntryLimit: 1,
    confidenceThreshold: 95,
    exportSchedule: null,
    isActive,
  };
}

function user(id: string, isActive: boolean) {
  return { id, email: id + "@x.test", role: "client", propertyId: null, mfaEnabled: false, isActive, lastLogin: null };
}

describe("status actions", () => {
  it.each<{ screen: string; Page: ComponentType; path: string; rows: object[]; done: string }>([
    {
      screen: "properties",
      Page: PropertiesPage,
      path: "/properties",
      rows: [property("a", true), property("b", true), property("c", false)],
      done: "Property a deactivated",
    },
    {
      screen: "users",
      Page: UsersPage,
      path: "/users",
      rows: [user("a", true), user("b", true), user("c", false)],
      done: "a@x.test deactivated",
    },
  ])("on the $screen screen hold back every Deactivate while one runs, not Reactivate", async (c) => {
    const deactivation = deferred<Response>();
    stubFetch((call) => {
      if (call.method === "DELETE") return deactivation.promise;
      const list = call.path.startsWith(c.path + "?");
      return jsonResponse(200, list ? { data: c.rows, total: 3 } : { data: [], total: 0 });
    });
    const routes = [{ path: c.path, Component: c.Page }];
    const { user: person } = renderApp({ path: c.path, routes, history: "memory" });
    const table = await screen.findByRole("table");
    const [first, second] = await within(table).findAllByRole("button", { name: "Deactivate" });

    await person.click(first!);

    expect(first).toBeDisabled();
    expect(second).toBeDisabled();
    expect(within(table).getByRole("button", { name: "Reactivate" })).toBeEnabled();
    deactivation.resolve(jsonResponse(200, {}));
    await screen.findByText(c.done);
  });
});

// The cache tells the screen of a landed load through a timer, which a hidden window slows down: a load can land,
// and a change answer, before the screen renders either. What renews a row's button must not depend on when the
// screen renders.
describe("a row's status action while the screen's render waits", () => {
  afterEach(() => notifyManager.setScheduler(defaultScheduler));

  // Holds back every render that the cache asks for; the function it gives lets them through.
  function holdRenders() {
    const held: (() => void)[] = [];
    notifyManager.setScheduler((render) => held.push(render));
    return () =>
      act(() => {
        notifyManager.setScheduler(defaultScheduler);
        for (const render of held.splice(0)) render();
      });
  }

  const LIST_KEY = queryKeys.properties.list({ page: 1, limit: 10 });
  const page = (...rows: object[]) => jsonResponse(200, { data: rows, total: rows.length });

  // Answers the list's first load at once with `rows`, and each later one when the test lets it (with `rows`
  // again once it has let them all).
  function serveProperties(rows: object[], changes: Record<string, Promise<Response>>, loads: Promise<Response>[]) {
    let first = true;
    return stubFetch((call) => {
      if (call.method !== "GET") return changes[call.method + " " + call.path] ?? jsonResponse(404, {});
      if (first || loads.length === 0) {
        first = false;
        return page(...rows);
      }
      return loads.shift()!;
    });
  }

  function deactivations(calls: { method: string; path: string }[]) {
    return calls.filter((call) => call.method === "DELETE").length;
  }

  function renderProperties() {
    const routes = [{ path: "/properties", Component: PropertiesPage }];
    return renderApp({ path: "/properties", routes, history: "memory" });
  }

  // A notification may outlive its test, so each test names its rows apart.
  const row = (id: string) => within(screen.getByText("Property " + id).closest("tr")!);

  it("sends the row's change again once its reload has failed before the screen rendered it", async () => {
    const change = deferred<Response>();
    const reload = deferred<Response>();
    const calls = serveProperties([property("a", true)], { "DELETE /properties/a": change.promise }, [
      reload.promise,
    ]);
    const { user, queryClient } = renderProperties();
    await user.click(await screen.findByRole("button", { name: "Deactivate" }));

    const letRender = holdRenders();
    change.resolve(jsonResponse(200, {}));
    await screen.findByText("Property a deactivated");
    reload.resolve(jsonResponse(500, { message: "Internal server error" }));
    await waitFor(() => expect(queryClient.getQueryState(LIST_KEY)?.errorUpdateCount).toBe(1));
    letRender();
    await user.click(row("a").getByRole("button", { name: "Deactivate" }));

    await waitFor(() => expect(deactivations(calls)).toBe(2));
  });

  it("is not renewed by another row's reload that landed before its answer and was not yet rendered", async () => {
    const change = deferred<Response>();
    const otherReload = deferred<Response>();
    const ownReload = deferred<Response>();
    const calls = serveProperties(
      [property("c", true), property("d", false)],
      { "DELETE /properties/c": change.promise, "PATCH /properties/d/reactivate": Promise.resolve(page()) },
      [otherReload.promise, ownReload.promise],
    );
    const { user, queryClient } = renderProperties();
    await user.click(await screen.findByRole("button", { name: "Deactivate" }));
    await user.click(row("d").getByRole("button", { name: "Reactivate" }));
    await screen.findByText("Property d reactivated");

    const letRender = holdRenders();
    otherReload.resolve(page(property("c", true), property("d", true)));
    await waitFor(() => expect(queryClient.getQueryState(LIST_KEY)?.dataUpdateCount).toBe(2));
    change.resolve(jsonResponse(200, {}));
    await screen.findByText("Property c deactivated");
    letRender();
    await user.click(row("c").getByRole("button", { name: "Deactivate" }));
    expect(deactivations(calls)).toBe(1);

    ownReload.resolve(page(property("c", false), property("d", true)));
    await row("c").findByRole("button", { name: "Reactivate" });
    expect(deactivations(calls)).toBe(1);
  });
});
