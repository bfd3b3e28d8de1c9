// Records and ways in shared by the browser tests of the two administration screens, properties and users.
import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import type { BrowserSuite } from "./harness";

export const HARBOUR_PROPERTY = {
  id: "p1",
  name: "Harbour Lights",
  contactEmail: "contest@harbour.test",
  campaignStart: "2025-01-01",
  campaignEnd: "2025-12-31",
  multiEntryLimit: 3,
  confidenceThreshold: 96,
  exportSchedule: "0 6 * * 1",
  isActive: true,
};
// Without campaign dates or schedule, and with the threshold answered as text.
export const MAPLE_PROPERTY = {
  id: "p2",
  name: "Maple Rewards",
  contactEmail: "rewards@maple.test",
  campaignStart: null,
  campaignEnd: null,
  multiEntryLimit: 1,
  confidenceThreshold: "95.00",
  exportSchedule: null,
  isActive: false,
};

export function fillerProperty(index: number) {
  return { ...HARBOUR_PROPERTY, id: "f" + index, name: "Filler " + index, contactEmail: "f" + index + "@x.test" };
}

export async function openProperties(
  suite: BrowserSuite,
  properties: Record<string, unknown>[] = [HARBOUR_PROPERTY, MAPLE_PROPERTY],
) {
  suite.service.seed({ users: [ADMIN], properties });
  await signedInAs(suite, ADMIN);
  await suite.openApp("/properties");
  await suite.page.getByRole("heading", { name: "Properties", level: 1 }).waitFor();
}

// The properties the users screen's pickers and cells name.
export const HARBOUR = { id: "p-harbour", name: "Harbour Lights", isActive: true };
export const MAPLE = { id: "p-maple", name: "Maple Rewards", isActive: false };
export const CEDAR = { id: "p-cedar", name: "Cedar Point", isActive: true };
// The 101st property: no picker holds it.
export const BEYOND = { id: "prop-beyond-100", name: "Beyond The Picker", isActive: true };

export const OPERATOR_USER = {
  ...OPERATOR,
  propertyIds: ["p-harbour"],
  mfaEnabled: true,
  lastLogin: "2025-01-05T19:07:00",
};
export const CLIENT_USER = {
  id: "u-client",
  email: "client@tolvarin.test",
  password: "client-pass",
  roles: ["client"],
  propertyId: BEYOND.id,
  propertyIds: [BEYOND.id, "p-harbour", "p-maple", "p-cedar"],
  isActive: false,
};

export function fillerUser(index: number) {
  const email = "filler" + index + "@tolvarin.test";
  return { id: "f" + index, email, password: "pw", roles: ["client"], propertyId: null };
}

export interface UsersSeed {
  users?: Record<string, unknown>[];
  properties?: Record<string, unknown>[];
}

const USERS_SEED = { users: [ADMIN, OPERATOR_USER, CLIENT_USER], properties: [HARBOUR, MAPLE, CEDAR] };

export async function openUsers(suite: BrowserSuite, seed: UsersSeed = {}) {
  suite.service.seed({ ...USERS_SEED, ...seed });
  await signedInAs(suite, ADMIN);
  await suite.openApp("/users");
  await suite.page.getByRole("heading", { name: "Users", level: 1 }).waitFor();
}

// The query strings of the list's loads of `path` ("/properties", "/users"), in the order sent.
export function listQueries(suite: BrowserSuite, path: string): string[] {
  return suite.service
    .requests()
    .filter((request) => request.method === "GET" && request.path === path)
    .map((request) => request.search);
}
