import { screen, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { describe, expect, it } from "vitest";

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
