import { screen, waitFor, within } from "@testing-library/react";
import type { ComponentType } from "react";
import { describe, expect, it } from "vitest";

import { PropertiesPage } from "@/features/admin/properties-page";
import { UsersPage } from "@/features/admin/users-page";
import { deferred, emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

const PROPERTY = {
  id: "p1",
  name: "Harbour Lights",
  contactEmail: "c@h.test",
  campaignStart: null,
  campaignEnd: null,
  multiEntryLimit: 1,
  confidenceThreshold: 95,
  exportSchedule: null,
  isActive: true,
};
const USER = {
  id: "u1",
  email: "ops@tolvarin.test",
  role: "operator",
  propertyId: null,
  mfaEnabled: false,
  isActive: true,
  lastLogin: null,
};

describe("permanent deletion", () => {
  it.each<{ screen: string; Page: ComponentType; path: string; record: object; name: string }>([
    { screen: "properties", Page: PropertiesPage, path: "/properties", record: PROPERTY, name: PROPERTY.name },
    { screen: "users", Page: UsersPage, path: "/users", record: USER, name: USER.email },
  ])("on the $screen screen sends one deletion however often it is pressed", async ({ Page, path, record, name }) => {
    const deletion = deferred<Response>();
    const reload = deferred<Response>();
    let lists = 0;
    const calls = stubFetch((call) => {
      if (call.method === "DELETE") return deletion.promise;
      if (call.path.startsWith(path + "?") && ++lists > 1) return reload.promise;
      return jsonResponse(200, { data: call.path.startsWith(path + "?") ? [record] : [], total: 1 });
    });
    const { user } = renderApp({ path, routes: [{ path, Component: Page }], history: "memory" });
    await user.click(await screen.findByRole("button", { name: "Delete" }));
    const question = await screen.findByRole("alertdialog");
    const confirm = within(question).getByRole("button", { name: "Delete permanently" });

    await user.click(confirm);
    expect(confirm).toBeDisabled();
    await user.click(confirm);
    deletion.resolve(emptyResponse(204));
    await screen.findByText(name + " permanently deleted");
    // Deleted, while the list that drops the row is still on its way.
    expect(confirm).toBeDisabled();
    await user.click(confirm);

    expect(calls.filter((call) => call.method === "DELETE")).toHaveLength(1);
    reload.resolve(jsonResponse(200, { data: [], total: 0 }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument());
  });
});
