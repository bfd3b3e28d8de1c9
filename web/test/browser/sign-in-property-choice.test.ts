import { beforeEach, describe, expect, it } from "vitest";

import { ACTIVE_PROPERTY_KEY, ADMIN, OPERATOR, signedInAs, storedKeys, waitForPath, type Account } from "./accounts";
import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

const HARBOUR = { id: "p-harbour", name: "Harbour Lights", contactEmail: "contest@harbour.test", isActive: false };
const MAPLE = { id: "p-maple", name: "Maple Rewards", contactEmail: "rewards@maple.test", isActive: true };
const NEWCOMER: Account = { ...OPERATOR, id: "u-new", email: "new@tolvarin.test", propertyId: null };

beforeEach(() => {
  suite.service.seed({ users: [ADMIN, OPERATOR, NEWCOMER], properties: [MAPLE, HARBOUR] });
});

function choices() {
  return suite.page.locator("button[aria-pressed]");
}

function carryOn() {
  return suite.page.getByRole("button", { name: "Continue to Dashboard" });
}

describe("property choice", () => {
  it("offers an administrator the first 100 properties of the shared picker list, not the 101st", async () => {
    const properties = Array.from({ length: 101 }, (_, index) => ({
      id: "p" + (index + 1),
      name: "Property " + String(index + 1).padStart(3, "0"),
      contactEmail: "",
      isActive: true,
    }));
    suite.service.seed({ properties });
    await signedInAs(suite, ADMIN);

    await suite.openApp("/select-property");

    await suite.page.getByText("Property 100").waitFor();
    expect(await choices().count()).toBe(100);
    expect(await suite.page.getByText("Property 101").count()).toBe(0);
    const list = suite.service.requests().filter((request) => request.path === "/properties");
    expect(list.map((request) => request.search)).toEqual(["?limit=100"]);
  });

  it("offers an operator only their inactive primary property, which can be chosen and stored", async () => {
    const { page } = suite;
    await signedInAs(suite, OPERATOR);
    await suite.openApp("/select-property");

    await page.getByText(HARBOUR.name).waitFor();
    expect(await choices().count()).toBe(1);
    expect(await choices().first().textContent()).toBe(HARBOUR.name + HARBOUR.contactEmail + "Inactive");
    expect(await carryOn().isDisabled()).toBe(true);
    expect(await page.getByText("Signed in as " + OPERATOR.email).isVisible()).toBe(true);

    await choices().first().click();
    expect(await choices().first().getAttribute("aria-pressed")).toBe("true");
    await carryOn().click();

    await waitForPath(suite, "/dashboard");
    expect((await storedKeys(suite))[ACTIVE_PROPERTY_KEY]).toBe(HARBOUR.id);
  });

  it("keeps a stored property that the list does not offer, and stores it again unchanged", async () => {
    await signedInAs(suite, OPERATOR, "p-gone");
    await suite.openApp("/select-property");

    await suite.page.getByText(HARBOUR.name).waitFor();
    expect(await choices().first().getAttribute("aria-pressed")).toBe("false");
    await carryOn().click();

    await waitForPath(suite, "/dashboard");
    expect((await storedKeys(suite))[ACTIVE_PROPERTY_KEY]).toBe("p-gone");
  });

  it("tells a user without a primary property to ask an administrator, and cannot continue", async () => {
    await signedInAs(suite, NEWCOMER);
    await suite.openApp("/select-property");

    await suite.page.getByText("No properties assigned to your account. Contact an administrator.").waitFor();
    expect(await choices().count()).toBe(0);
    expect(await carryOn().isDisabled()).toBe(true);
  });
});
