import { beforeEach, describe, expect, it } from "vitest";

import {
  ACCOUNTS,
  ADMIN,
  CLIENT,
  LEAD,
  OPERATOR,
  signedInAs,
  storedKeys,
  storeActiveProperty,
  submitSignIn,
  waitForPath,
  type Account,
} from "./accounts";
import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

beforeEach(() => {
  suite.service.seed({ users: ACCOUNTS });
});

function authCalls() {
  return suite.service
    .requests()
    .filter((request) => request.path.startsWith("/auth/"))
    .map((request) => request.method + " " + request.path);
}

describe("start without a signed-in user", () => {
  it.each(["", "/"])("a start at '#%s' lands on /login", async (hash) => {
    await suite.openApp(hash);

    await waitForPath(suite, "/login");
    await suite.page.getByText("Enter your credentials to access the admin panel.").waitFor();
  });
});

describe("sign-in", () => {
  it("sends nothing while the password is empty", async () => {
    const { page } = suite;
    await suite.openApp("/login");

    await page.locator("#email").fill(ADMIN.email);
    await page.getByRole("button", { name: "Sign In" }).click();
    expect(await page.locator("#password").evaluate((input: HTMLInputElement) => input.validity.valueMissing)).toBe(
      true,
    );

    // The second submit, with a password, is the only one the service ever sees.
    await page.locator("#password").fill(ADMIN.password);
    await page.getByRole("button", { name: "Sign In" }).click();
    await waitForPath(suite, "/dashboard");
    expect(authCalls().filter((call) => call === "POST /auth/token")).toHaveLength(1);
  });

  it.each<{ who: string; account: Account; stored?: string; lands: string }>([
    { who: "an administrator", account: ADMIN, lands: "/dashboard" },
    { who: "an administrator who is an operator too", account: LEAD, lands: "/dashboard" },
    { who: "a client-only user", account: CLIENT, lands: "/dashboard" },
    { who: "an operator with a stored property", account: OPERATOR, stored: "p-harbour", lands: "/dashboard" },
    { who: "an operator without one", account: OPERATOR, lands: "/select-property" },
  ])("takes $who to $lands after loading the user twice", async ({ account, stored, lands }) => {
    if (stored !== undefined) await storeActiveProperty(suite, stored);
    await suite.openApp("/login");

    await submitSignIn(suite, account.email, account.password);

    await waitForPath(suite, lands);
    // The screen's first look for a user, unanswered without tokens; then the sign-in, the reload it waits for,
    // and the screen's own reload. The next screen uses the answer and asks for no more.
    expect(authCalls()).toEqual(["GET /auth/me", "POST /auth/token", "GET /auth/me", "GET /auth/me"]);
  });

  it("sends the JSON content type on every call and the bearer token once one is stored", async () => {
    await suite.openApp("/login");

    await submitSignIn(suite, ADMIN.email, ADMIN.password);
    await waitForPath(suite, "/dashboard");

    const { tolvar_access_token: accessToken } = await storedKeys(suite);
    const calls = suite.service.requests().filter((request) => request.path.startsWith("/auth/"));
    expect(calls.map((call) => call.headers["content-type"])).toEqual(Array(4).fill("application/json"));
    expect(calls.map((call) => call.headers.authorization)).toEqual([
      undefined,
      undefined,
      "Bearer " + accessToken,
      "Bearer " + accessToken,
    ]);
    expect(calls[1]?.body).toEqual({ email: ADMIN.email, password: ADMIN.password });
  });

  it("shows the service's message for refused credentials and keeps what was typed", async () => {
    const { page } = suite;
    await suite.openApp("/login");

    await submitSignIn(suite, ADMIN.email, "not-the-password");

    await page.getByText("Invalid email or password").waitFor();
    expect(await page.locator("#email").inputValue()).toBe(ADMIN.email);
    expect(await page.locator("#password").inputValue()).toBe("not-the-password");
    expect(await page.getByRole("button", { name: "Sign In" }).isEnabled()).toBe(true);
    expect(new URL(page.url()).hash).toBe("#/login");
    expect(await storedKeys(suite)).toEqual({});
  });
});

describe("sign-in after an expired session", () => {
  const EXPORTS = Array.from({ length: 11 }, (_, index) => ({
    propertyId: "p-harbour",
    propertyName: "Harbour Lights",
    itemCount: index + 1,
    exportType: "manual",
    createdBy: ADMIN.email,
    createdAt: "2025-01-06T08:00:00",
  }));

  it.each([
    { who: "the same user", next: ADMIN, loads: 0 },
    { who: "another user", next: LEAD, loads: 1 },
  ])("shows $who the cached export history only if it was theirs", async ({ next, loads }) => {
    const { page, service } = suite;
    service.seed({ users: ACCOUNTS, exports: EXPORTS });
    await signedInAs(suite, ADMIN);
    await suite.openApp("/exports");
    await page.getByText("1–10 of 11 results").waitFor();

    // The session runs out for good: the next page's request cannot be renewed.
    service.expireTokens({ refresh: true });
    await page.getByRole("button", { name: "Next" }).click();
    await waitForPath(suite, "/login");

    const before = service.requests().length;
    await submitSignIn(suite, next.email, next.password);
    await waitForPath(suite, "/dashboard");
    await page.evaluate(() => (window.location.hash = "/exports"));
    await page.getByText("1–10 of 11 results").waitFor();

    const asked = service.requests().slice(before).filter((request) => request.path.startsWith("/exports"));
    expect(asked.map((request) => request.method + " " + request.path)).toEqual(Array(loads).fill("GET /exports"));
  });
});
