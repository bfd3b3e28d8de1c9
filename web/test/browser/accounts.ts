// People and steps shared by the sign-in and frame browser tests.
import type { BrowserSuite } from "./harness";

// A type rather than an interface, so that accounts can be seeded as plain records.
export type Account = {
  id: string;
  email: string;
  password: string;
  roles: string[];
  propertyId: string | null;
};

export const ADMIN: Account = {
  id: "u-admin",
  email: "admin@tolvarin.test",
  password: "admin-pass",
  roles: ["admin"],
  propertyId: null,
};
// Holds "operator" as well, yet is an administrator.
export const LEAD: Account = {
  id: "u-lead",
  email: "lead@tolvarin.test",
  password: "lead-pass",
  roles: ["operator", "admin"],
  propertyId: null,
};
export const OPERATOR: Account = {
  id: "u-operator",
  email: "operator@tolvarin.test",
  password: "operator-pass",
  roles: ["operator"],
  propertyId: "p-harbour",
};
export const CLIENT: Account = {
  id: "u-client",
  email: "client@tolvarin.test",
  password: "client-pass",
  roles: ["client"],
  propertyId: "p-harbour",
};

export const ACCOUNTS = [ADMIN, LEAD, OPERATOR, CLIENT];

export const ACTIVE_PROPERTY_KEY = "tolvarin_active_property_id";

// Local storage of the served origin, as the client left it.
export async function storedKeys(suite: BrowserSuite): Promise<Record<string, string>> {
  return suite.page.evaluate(() => ({ ...localStorage }));
}

// Stores the active property in the served origin's local storage. Call before openApp.
export async function storeActiveProperty(suite: BrowserSuite, id: string): Promise<void> {
  await suite.page.goto(suite.appUrl + "/no-such-file");
  await suite.page.evaluate(({ key, value }) => localStorage.setItem(key, value), {
    key: ACTIVE_PROPERTY_KEY,
    value: id,
  });
}

// The signed-in profile of an account: its tokens, and an active property when given.
export async function signedInAs(suite: BrowserSuite, account: Account, activeProperty?: string): Promise<void> {
  await suite.storeTokens(suite.service.tokensFor(account.email));
  if (activeProperty !== undefined) await storeActiveProperty(suite, activeProperty);
}

export async function waitForPath(suite: BrowserSuite, path: string): Promise<void> {
  await suite.page.waitForFunction((hash) => window.location.hash === hash, "#" + path);
}

// Fills the sign-in form and submits it with the button.
export async function submitSignIn(suite: BrowserSuite, email: string, password: string): Promise<void> {
  await suite.page.locator("#email").fill(email);
  await suite.page.locator("#password").fill(password);
  await suite.page.getByRole("button", { name: "Sign In" }).click();
}
