// A dialog closed while its change is under way: the outcome is still told.
import { describe, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";
import { holdRequests, notice, shownDialog, tableRow } from "./page-parts";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p-harbour", name: "Harbour Lights", contactEmail: "desk@harbour.test", isActive: true },
  { id: "p-maple", name: "Maple Rewards", contactEmail: "desk@maple.test", isActive: true },
];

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
    const request = await holdRequests(page, "**/api/v1" + path, method);

    await tableRow(page, row).getByRole("button", { name: opener }).click();
    await shownDialog(page).getByRole("button", { name: press }).click();
    await request.reached;
    await page.keyboard.press("Escape");
    await shownDialog(page).waitFor({ state: "detached" });
    request.release();

    await notice(page, message).waitFor();
  });
});
