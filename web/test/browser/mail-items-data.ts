// Records and page helpers shared by the mail item browser tests.
import type { LoggedRequest } from "../service/server.mjs";
import { ADMIN, OPERATOR, signedInAs, type Account } from "./accounts";
import type { BrowserSuite } from "./harness";

export const PROPERTIES = [
  { id: "p-harbour", name: "Harbour Lights", isActive: true },
  { id: "p-maple", name: "Maple Rewards", isActive: true },
];

// `count` items m1, m2, … with PNG files; every third waits for review.
export function mailItems(count: number, extra: (index: number) => Record<string, unknown> = () => ({})) {
  return Array.from({ length: count }, (_, index) => ({
    id: "m" + (index + 1),
    status: index % 3 === 0 ? "needs_review" : "processed",
    createdAt: "2025-03-04T14:05:00Z",
    originalFilename: "entry-" + (index + 1) + ".png",
    s3Key: "uploads/entry-" + (index + 1) + ".png",
    propertyId: index % 2 === 0 ? "p-harbour" : "p-maple",
    batchId: "b1",
    extractedData: {
      fullName: "Entrant " + (index + 1),
      city: "Ottawa",
      entryCode: "C-" + (index + 1),
      email: "entrant" + (index + 1) + "@mail.test",
      minConfidence: 90,
    },
    ...extra(index),
  }));
}

export async function openMailItems(
  suite: BrowserSuite,
  items: Record<string, unknown>[],
  account: Account = ADMIN,
  path = "/mail-items",
) {
  suite.service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES, "mail-items": items });
  await signedInAs(suite, account, account === OPERATOR ? "p-harbour" : undefined);
  await suite.openApp(path);
}

export function listRequests(suite: BrowserSuite): LoggedRequest[] {
  return suite.service.requests().filter((request) => request.method === "GET" && request.path === "/mail-items");
}

export function imageRequests(suite: BrowserSuite): LoggedRequest[] {
  return suite.service.requests().filter((request) => request.path.endsWith("/image"));
}

// Counts the object URLs the page holds: made and not yet released. Call before openApp.
export async function countObjectUrls(suite: BrowserSuite) {
  await suite.page.addInitScript(() => {
    const live = new Set<string>();
    const create = URL.createObjectURL.bind(URL);
    const revoke = URL.revokeObjectURL.bind(URL);
    URL.createObjectURL = (object: Blob | MediaSource) => {
      const url = create(object);
      live.add(url);
      return url;
    };
    URL.revokeObjectURL = (url: string) => {
      live.delete(url);
      revoke(url);
    };
    Object.assign(window, { liveObjectUrls: live });
  });
}

export function liveObjectUrls(suite: BrowserSuite): Promise<string[]> {
  return suite.page.evaluate(() => [...(window as unknown as { liveObjectUrls: Set<string> }).liveObjectUrls]);
}

// The names of the table's rows, in order.
export function shownNames(suite: BrowserSuite): Promise<string[]> {
  return suite.page.locator("tbody tr td:nth-child(3)").allTextContents();
}

