// A change is shown by a load of its list that begins after the service answered it. A load of that list already
// on its way at the answer was read by the service before the change: it must neither stand as the new state nor
// renew the button that sent the change, however often that button is pressed meanwhile.
import { describe, expect, it } from "vitest";

import { ADMIN, OPERATOR, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";
import { PROPERTIES } from "./mail-items-data";
import {
  choose,
  column,
  holdAnswers,
  holdRequests,
  notice,
  pressWhileShown,
  shownDialog,
  tableLoaded,
  tableRow,
  type HeldRequests,
} from "./page-parts";

const suite = useBrowserSuite();

// The properties the assignment dialog lists in `section`.
const listed = (section: string) =>
  shownDialog(suite.page).getByRole("region", { name: section }).locator("li").allTextContents();

interface Case {
  screen: string;
  path: string;
  users: Record<string, unknown>[];
  // The list's load that is under way when the change answers (its address and its request), and the change.
  list: RegExp;
  load: string;
  change: string;
  // Brings the screen up; the table has loaded.
  prepare: () => Promise<void>;
  // Starts the change (held on its way) and the list's load (read by the service, its answer held), in the order
  // of the screen, and returns once both are under way.
  begin: (change: HeldRequests, loading: HeldRequests) => Promise<void>;
  notice: string;
  // The button that sent the change, the row that holds it, and whether it stays on screen while its list loads
  // anew.
  button: string;
  row?: string;
  shownWhileLoading: boolean;
  // What the screen shows once the change is on it, and that state.
  shown: () => Promise<unknown>;
  changed: unknown;
}

const CASES: Case[] = [
  {
    screen: "properties screen, the status filter switched while a deactivation runs",
    path: "/properties",
    users: [ADMIN],
    list: /\/api\/v1\/properties\?.*isActive=true/,
    load: "GET /properties?page=1&limit=10&isActive=true",
    change: "DELETE /properties/p-harbour",
    prepare: () => tableRow(suite.page, "Harbour Lights").waitFor(),
    begin: async (change, loading) => {
      const { page } = suite;
      await tableRow(page, "Harbour Lights").getByRole("button", { name: "Deactivate" }).click();
      await change.reached;
      await choose(page, "Status", "Active");
      await loading.reached;
    },
    notice: "Harbour Lights deactivated",
    button: "Deactivate",
    row: "Harbour Lights",
    shownWhileLoading: false,
    shown: async () => {
      await tableLoaded(suite.page);
      return column(suite.page, "Name");
    },
    changed: ["Maple Rewards"],
  },
  {
    screen: "assignment dialog, a property added while the assignments load for the first time",
    path: "/users",
    users: [ADMIN, OPERATOR],
    list: /\/api\/v1\/users\/u-operator\/properties$/,
    load: "GET /users/u-operator/properties",
    change: "POST /users/u-operator/properties",
    prepare: () => tableRow(suite.page, OPERATOR.email).waitFor(),
    begin: async (change, loading) => {
      const { page } = suite;
      await tableRow(page, OPERATOR.email).getByRole("button", { name: "Properties" }).click();
      await loading.reached;
      await shownDialog(page).getByText("Loading…").waitFor();
      await shownDialog(page).getByRole("button", { name: "Add to Maple Rewards" }).click();
      await change.reached;
    },
    notice: "Added to Maple Rewards",
    button: "Add to Maple Rewards",
    shownWhileLoading: true,
    shown: async () => ({ assigned: await listed("Assigned Properties"), offered: await listed("Add to Property") }),
    changed: { assigned: ["Maple Rewards"], offered: ["Harbour Lights"] },
  },
];

describe("a change answered while its list loads", () => {
  it.each(CASES)("is shown by a load that begins after the answer on the $screen", async (c) => {
    const { page, service } = suite;
    service.seed({ users: c.users, properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp(c.path);
    await c.prepare();
    const [method, path] = c.change.split(" ");
    const change = await holdRequests(page, "**/api/v1" + path, method);
    const loading = await holdAnswers(page, c.list, "GET");
    service.clearRequests();

    await c.begin(change, loading);
    change.release();
    await notice(page, c.notice).waitFor();
    const presser = await pressWhileShown(page, c.button, c.row);
    if (c.shownWhileLoading) await expect.poll(presser.presses).toBeGreaterThan(0);
    loading.release();

    await expect.poll(c.shown).toEqual(c.changed);
    await presser.stop();
    // In the order the service took them: the load that was under way, the change, and one load after it.
    const sent = service
      .requests()
      .filter((request) => request.method !== "GET" || c.list.test("/api/v1" + request.path + request.search))
      .map((request) => request.method + " " + request.path + request.search);
    expect(sent).toEqual([c.load, c.change, c.load]);
  });
});

// A row's button stays spent on every copy of its list that still shows the row as it was before the change: another
// filter's cached list, or the assignment dialog opened again, until that copy has reloaded.
describe("a change pressed again on another copy of its list", () => {
  const sentOf = (method: string) =>
    suite.service.requests().filter((request) => request.method === method).map((request) => request.path);

  it("sends one deactivation from the properties screen, whose other filter still shows the row active", async () => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN], properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp("/properties");
    await tableRow(page, "Harbour Lights").waitFor();
    await choose(page, "Status", "Active");
    await expect.poll(() => service.requests().some((request) => request.query.isActive === "true")).toBe(true);
    await tableLoaded(page);
    service.holdAnswers({ method: "GET", path: "/properties" });

    await tableRow(page, "Harbour Lights").getByRole("button", { name: "Deactivate" }).click();
    await notice(page, "Harbour Lights deactivated").waitFor();
    await choose(page, "Status", "All statuses");
    await tableRow(page, "Harbour Lights").getByRole("button", { name: "Deactivate" }).waitFor();
    const presser = await pressWhileShown(page, "Deactivate", "Harbour Lights");
    await expect.poll(presser.presses).toBeGreaterThan(0);
    service.releaseAnswers();

    await tableRow(page, "Harbour Lights").getByRole("button", { name: "Reactivate" }).waitFor();
    await presser.stop();
    expect(sentOf("DELETE")).toEqual(["/properties/p-harbour"]);
    expect(await notice(page, "deactivated").count()).toBe(1);
  });

  it("sends one assignment from the dialog closed and opened again before its reload", async () => {
    const { page, service } = suite;
    service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES });
    await signedInAs(suite, ADMIN);
    await suite.openApp("/users");
    const openDialog = async () => {
      await tableRow(page, OPERATOR.email).getByRole("button", { name: "Properties" }).click();
      await shownDialog(page).getByText("No properties assigned.").waitFor();
    };
    await openDialog();
    service.holdAnswers({ method: "GET", path: "/users/u-operator/properties" });

    await shownDialog(page).getByRole("button", { name: "Add to Maple Rewards" }).click();
    await notice(page, "Added to Maple Rewards").waitFor();
    await page.keyboard.press("Escape");
    await shownDialog(page).waitFor({ state: "detached" });
    await openDialog();
    const presser = await pressWhileShown(page, "Add to Maple Rewards");
    await expect.poll(presser.presses).toBeGreaterThan(0);
    service.releaseAnswers();

    await expect.poll(() => listed("Assigned Properties")).toEqual(["Maple Rewards"]);
    await presser.stop();
    expect(sentOf("POST")).toEqual(["/users/u-operator/properties"]);
  });
});
