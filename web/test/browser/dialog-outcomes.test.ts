// A dialog closed while its change is under way: the outcome is still told.
import type { Route } from "playwright-core";
import { describe, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p-harbour", name: "Harbour Lights", contactEmail: "desk@harbour.test", isActive: true },
  { id: "p-maple", name: "Maple Rewards", contactEmail: "desk@maple.test", isActive: true },
];

// Holds the browser's request with this method to the API path until the returned function is called.
async function hold(method: string, path: string) {
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  let sent = () => {};
  const reached = new Promise<void>((resolve) => (sent = resolve));
  await suite.page.route("**/api/v1" + path, async (route: Route) => {
    if (route.request().method() === method) {
      sent();
      await held;
    }
    await route.continue();
  });
  return { reached, release };
}

describe("a dialog closed while its change runs", () => {
  it.each([
    {
      dialog: "edit user",
      screen: "/users",
      row: OPERATOR.email,
      opener: "Edit",
      press: "Save Changes",
      method: "PATCH",
      path: "/users/u-operator",
    },
    {
      dialog: "edit property",
      screen: "/properties",
      row: "Harbour Lights",
      opener: "Edit",
      press: "Save Changes",
      method: "PATCH",
      path: "/properties/p-harbour",
    },
    {
      dialog: "assignment",
      screen: "/users",
      row: ADMIN.email,
      opener: "Properties",
      press: "Add to Maple Rewards",
      method: "POST",
      path: "/users/u-admin/properties",
    },
  ])("still shows the refusal of the $dialog dialog", async ({ screen, row, opener, press, method, path }) => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp(screen);
    const message = "Someone changed this meanwhile";
    service.answerNext({ method, path, status: 409, body: { message, statusCode: 409 } });
    const request = await hold(method, path);

    await page.locator("tbody tr", { hasText: row }).getByRole("button", { name: opener }).click();
    await page.getByRole("dialog").getByRole("button", { name: press }).click();
    await request.reached;
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    request.release();

    await page.locator("[data-sonner-toast]", { hasText: message }).waitFor();
  });
});
