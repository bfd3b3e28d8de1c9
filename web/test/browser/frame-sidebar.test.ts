import { beforeEach, describe, expect, it } from "vitest";

import { ACTIVE_PROPERTY_KEY, ADMIN, signedInAs, storedKeys, submitSignIn, waitForPath } from "./accounts";
import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

// A screen that exists, so the frame and its sidebar stay on show.
const FRAME_PATH = "/exports";

const JO = { ...ADMIN, id: "u-jo", email: "jo@x.ca", password: "jo-pass" };

beforeEach(() => {
  suite.service.seed({ users: [ADMIN, JO] });
});

function waiting(count: number, status = "needs_review") {
  return Array.from({ length: count }, (_, index) => ({ id: status + "-" + index, propertyId: "p1", status }));
}

function reviewEntry() {
  return suite.page.locator("[data-slot=sidebar-menu-item]", { hasText: "Review Queue" });
}

describe("sidebar", () => {
  it("counts the items waiting for review on the Review Queue entry", async () => {
    suite.service.seed({ "mail-items": [...waiting(12), ...waiting(3, "reviewed")] });
    await signedInAs(suite, ADMIN);

    await suite.openApp(FRAME_PATH);

    const badge = reviewEntry().locator("[data-slot=sidebar-menu-badge]");
    await badge.waitFor();
    expect(await badge.textContent()).toBe("12");
    const counts = suite.service.requests().filter((request) => request.path === "/review");
    expect(counts.map((request) => request.search)).toEqual(["?limit=1"]);
  });

  it("shows the first two letters of the e-mail as capitals beside the e-mail", async () => {
    await signedInAs(suite, JO);

    await suite.openApp(FRAME_PATH);

    const footer = suite.page.locator("[data-slot=sidebar-footer]");
    await footer.getByText(JO.email).waitFor();
    expect(await footer.locator("[data-slot=avatar-fallback]").textContent()).toBe("JO");
  });

  it("signs out without a request, leaving nothing stored or cached, and Back leads to /login again", async () => {
    const { page, service } = suite;
    await signedInAs(suite, ADMIN, "p-harbour");
    await suite.openApp(FRAME_PATH);
    await page.getByTitle("Sign out").waitFor();
    // The screen inside the frame loads after the frame: let it show and ask for its rows first.
    await page.getByRole("heading", { level: 1 }).waitFor();
    await expect.poll(() => service.requests().some((request) => request.path === "/exports")).toBe(true);
    const before = service.requests().length;

    await page.getByTitle("Sign out").click();

    await waitForPath(suite, "/login");
    await page.getByRole("button", { name: "Sign In" }).waitFor();
    expect(await storedKeys(suite)).toEqual({});
    const after = service.requests().slice(before);
    // Only the sign-in screen's own look for a user, without a token.
    expect(after.map((request) => request.method + " " + request.path + " " + request.headers.authorization)).toEqual([
      "GET /auth/me undefined",
    ]);

    await page.goBack();
    await waitForPath(suite, "/login");
    await page.getByRole("button", { name: "Sign In" }).waitFor();

    // Nothing was kept: back in the frame within the count's freshness, it is asked for again. The frame may
    // ask before the landing screen's address is even shown, so requests are counted from the sign-in on.
    const beforeSignIn = service.requests().length;
    await submitSignIn(suite, ADMIN.email, ADMIN.password);
    await waitForPath(suite, "/dashboard");
    await expect
      .poll(() => service.requests().slice(beforeSignIn).some((request) => request.path === "/review"), {
        timeout: 10_000,
      })
      .toBe(true);
    expect((await storedKeys(suite))[ACTIVE_PROPERTY_KEY]).toBeUndefined();
  });
});
