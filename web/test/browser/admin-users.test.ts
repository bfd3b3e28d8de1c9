import { describe, expect, it } from "vitest";

import { ADMIN, LEAD, OPERATOR, signedInAs, waitForPath, type Account } from "./accounts";
import { BEYOND, CEDAR, CLIENT_USER, fillerUser as filler, HARBOUR, listQueries, MAPLE, openUsers } from "./admin-data";
import { useBrowserSuite } from "./harness";
import { cellTexts, changes, choose, holdRequests, notice, shownDialog, shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();
const dialog = () => shownDialog(suite.page);

function field(label: string) {
  return dialog().getByLabel(label, { exact: true });
}

async function shownChoice(select: string) {
  return dialog().getByRole("combobox", { name: select }).locator("[data-slot=select-value]").textContent();
}

// The body as sent, key order included.
function sentBodies() {
  return changes(suite.service).map((change) => JSON.stringify(change.body));
}

describe("users list", () => {
  it("shows each account as stored, its properties by name or by the start of their id", async () => {
    await openUsers(suite, { properties: [HARBOUR, MAPLE, CEDAR] });
    await tableRow(suite.page, CLIENT_USER.email).waitFor();

    expect(await cellTexts(suite.page)).toEqual([
      [ADMIN.email, "admin", "Global", "", "Active", "Never", "EditProperties"],
      [OPERATOR.email, "operator", "Harbour Lights", "", "Active", "2025-01-05, 7:07 p.m.", "EditProperties"],
      [CLIENT_USER.email, "client", "prop-beyHarbour Lights+2 more", "", "Inactive", "Never", "EditProperties"],
    ]);
    expect(await tableRow(suite.page, OPERATOR.email).getByLabel("Enabled").count()).toBe(1);
    expect(await tableRow(suite.page, ADMIN.email).getByLabel("Disabled").count()).toBe(1);
    expect(listQueries(suite, "/users")).toEqual(["?page=1&limit=10"]);
  });

  it("sends the role and status filters and the page size, each change from page 1", async () => {
    const { page } = suite;
    await openUsers(suite, { users: [ADMIN, ...Array.from({ length: 11 }, (_, index) => filler(index))] });
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–12 of 12 results").waitFor();

    await choose(page, "Role", "Admin");
    await page.getByText("1–1 of 1 results").waitFor();
    await choose(page, "Status", "Active");
    await choose(page, "Role", "All roles");
    await page.getByText("1–10 of 12 results").waitFor();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–12 of 12 results").waitFor();
    await page.getByRole("combobox", { name: "Rows per page" }).click();
    await page.getByRole("option", { name: "50" }).click();
    await page.getByText("1–12 of 12 results").waitFor();

    expect(listQueries(suite, "/users")).toEqual([
      "?page=1&limit=10",
      "?page=2&limit=10",
      "?page=1&limit=10&role=admin",
      "?page=1&limit=10&role=admin&isActive=true",
      "?page=1&limit=10&isActive=true",
      "?page=2&limit=10&isActive=true",
      "?page=1&limit=50&isActive=true",
    ]);
  });

  it("never receives or shows a password", async () => {
    const { page } = suite;
    const answers: unknown[] = [];
    page.on("response", async (response) => {
      if (new URL(response.url()).pathname.endsWith("/api/v1/users")) answers.push(await response.json());
    });
    await openUsers(suite);
    await tableRow(suite.page, CLIENT_USER.email).waitFor();

    expect(answers).not.toHaveLength(0);
    expect(JSON.stringify(answers)).not.toMatch(/password|-pass/);
    expect(await page.locator("body").innerText()).not.toMatch(/-pass/);
  });
});

describe("invitation", () => {
  it("asks for an e-mail first, then a password with content, and sends nothing until both are there", async () => {
    const { page } = suite;
    await openUsers(suite);
    await page.getByRole("button", { name: "Invite User" }).click();

    await dialog().getByRole("button", { name: "Create User" }).click();
    await notice(suite.page, "Email is required").waitFor();
    expect(await notice(suite.page, "Password is required").count()).toBe(0);

    await field("Email").fill("new@tolvarin.test");
    await field("Password").fill("   ");
    await dialog().getByRole("button", { name: "Create User" }).click();
    await notice(suite.page, "Password is required").waitFor();

    expect(changes(suite.service)).toEqual([]);
  });

  it("sends the form as typed and keeps it, with the service's message, when refused", async () => {
    const { page } = suite;
    await openUsers(suite);
    await page.getByRole("button", { name: "Invite User" }).click();
    await field("Email").fill("new@tolvarin.test");
    await field("Password").fill("abc");
    await choose(suite.page, "Role", "Operator", dialog());

    await dialog().getByRole("button", { name: "Create User" }).click();

    await notice(suite.page, "password must be longer than or equal to 8 characters").waitFor();
    expect(sentBodies()).toEqual([
      JSON.stringify({ email: "new@tolvarin.test", password: "abc", role: "operator", propertyId: null }),
    ]);
    expect(await field("Email").inputValue()).toBe("new@tolvarin.test");
    expect(await field("Password").inputValue()).toBe("abc");
    expect(await shownChoice("Role")).toBe("Operator");
  });

  it("creates the user, then offers the empty form with the role Client", async () => {
    const { page } = suite;
    await openUsers(suite);
    await page.getByRole("button", { name: "Invite User" }).click();
    await field("Email").fill("new@tolvarin.test");
    await field("Password").fill(" long enough ");
    await choose(suite.page, "Role", "Operator", dialog());
    await choose(suite.page, "Primary Property (optional)", "Maple Rewards", dialog());

    await dialog().getByRole("button", { name: "Create User" }).click();

    await notice(suite.page, "User created").waitFor();
    await tableRow(suite.page, "new@tolvarin.test").waitFor();
    await dialog().waitFor({ state: "detached" });
    expect(sentBodies()).toEqual([
      JSON.stringify({
        email: "new@tolvarin.test",
        password: " long enough ",
        role: "operator",
        propertyId: "p-maple",
      }),
    ]);

    await page.getByRole("button", { name: "Invite User" }).click();
    expect(await field("Email").inputValue()).toBe("");
    expect(await field("Password").inputValue()).toBe("");
    expect(await shownChoice("Role")).toBe("Client");
    expect(await shownChoice("Primary Property (optional)")).toBe("No property (global)");
  });

  it("keeps what was typed, the password included, when dismissed", async () => {
    const { page } = suite;
    await openUsers(suite);
    await page.getByRole("button", { name: "Invite User" }).click();
    await field("Email").fill("later@tolvarin.test");
    await field("Password").fill("half-typed");
    await choose(suite.page, "Role", "Admin", dialog());
    await choose(suite.page, "Primary Property (optional)", "Cedar Point", dialog());

    await page.keyboard.press("Escape");
    await dialog().waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Invite User" }).click();

    expect(await field("Email").inputValue()).toBe("later@tolvarin.test");
    expect(await field("Password").inputValue()).toBe("half-typed");
    expect(await shownChoice("Role")).toBe("Admin");
    expect(await shownChoice("Primary Property (optional)")).toBe("Cedar Point");
    expect(changes(suite.service)).toEqual([]);
  });
});

describe("user edit", () => {
  it.each([
    { typed: "", sent: { email: OPERATOR.email, role: "operator", propertyId: "p-harbour" } },
    // Spaces alone are no new password.
    { typed: "    ", sent: { email: OPERATOR.email, role: "operator", propertyId: "p-harbour" } },
    {
      typed: " new secret ",
      sent: { email: OPERATOR.email, role: "operator", propertyId: "p-harbour", password: " new secret " },
    },
  ])("sends a new password only when one with content is typed: $typed", async ({ typed, sent }) => {
    await openUsers(suite);
    await tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Edit" }).click();
    await field("New Password (leave blank to keep current)").fill(typed);

    await dialog().getByRole("button", { name: "Save Changes" }).click();

    await notice(suite.page, "User updated").waitFor();
    await dialog().waitFor({ state: "detached" });
    expect(changes(suite.service).map((change) => change.path)).toEqual(["/users/u-operator"]);
    expect(sentBodies()).toEqual([JSON.stringify(sent)]);
  });

  it("sends no primary property as null and a changed role", async () => {
    await openUsers(suite);
    await tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Edit" }).click();
    await choose(suite.page, "Primary Property", "No property (global)", dialog());
    await choose(suite.page, "Role", "Client", dialog());

    await dialog().getByRole("button", { name: "Save Changes" }).click();

    await notice(suite.page, "User updated").waitFor();
    expect(sentBodies()).toEqual([JSON.stringify({ email: OPERATOR.email, role: "client", propertyId: null })]);
    await tableRow(suite.page, OPERATOR.email).getByText("client", { exact: true }).waitFor();
  });

  it("shows a primary property beyond the first 100 by its id", async () => {
    const many = Array.from({ length: 100 }, (_, index) => ({ id: "p" + index, name: "Property " + index }));
    await openUsers(suite, { properties: [...many, BEYOND] });
    await tableRow(suite.page, CLIENT_USER.email).getByRole("button", { name: "Edit" }).click();

    expect(await shownChoice("Primary Property")).toBe(BEYOND.id);
    expect(await tableRow(suite.page, CLIENT_USER.email).locator("td").nth(2).textContent()).toBe(
      "prop-beyp-harbou+2 more",
    );
  });

  it("asks for an e-mail, and keeps the dialog with the service's message when refused", async () => {
    await openUsers(suite);
    await tableRow(suite.page, OPERATOR.email).getByRole("button", { name: "Edit" }).click();
    await field("Email").fill("  ");
    await dialog().getByRole("button", { name: "Save Changes" }).click();
    await notice(suite.page, "Email is required").waitFor();
    expect(changes(suite.service)).toEqual([]);

    await field("Email").fill(ADMIN.email);
    await dialog().getByRole("button", { name: "Save Changes" }).click();

    await notice(suite.page, "A user with this email already exists").waitFor();
    expect(await field("Email").inputValue()).toBe(ADMIN.email);
    expect(await dialog().getByRole("button", { name: "Save Changes" }).isEnabled()).toBe(true);
  });
});

describe("user status", () => {
  it("deactivates and reactivates at once, without a question, with the id as one path segment", async () => {
    const { page } = suite;
    const odd = { ...filler(1), id: "team 7/b", email: "odd@tolvarin.test" };
    await openUsers(suite, { users: [ADMIN, odd] });

    await tableRow(suite.page, odd.email).getByRole("button", { name: "Deactivate" }).click();
    await notice(suite.page, "odd@tolvarin.test deactivated").waitFor();
    await tableRow(suite.page, odd.email).getByRole("button", { name: "Reactivate" }).click();
    await notice(suite.page, "odd@tolvarin.test reactivated").waitFor();
    await tableRow(suite.page, odd.email).getByText("Active", { exact: true }).waitFor();

    expect(changes(suite.service)).toEqual([
      { method: "DELETE", path: "/users/team%207%2Fb", body: null },
      { method: "PATCH", path: "/users/team%207%2Fb/reactivate", body: {} },
    ]);
    expect(await shownQuestion(page).count()).toBe(0);
  });

  it("shows the service's message when a status change is refused", async () => {
    await openUsers(suite);

    await tableRow(suite.page, ADMIN.email).getByRole("button", { name: "Deactivate" }).click();

    await notice(suite.page, "You cannot deactivate your own account").waitFor();
    await tableRow(suite.page, ADMIN.email).getByText("Active", { exact: true }).waitFor();
  });
});

describe("property assignments", () => {
  async function openAssignments(email = OPERATOR.email) {
    await tableRow(suite.page, email).getByRole("button", { name: "Properties" }).click();
    await suite.page.getByRole("dialog", { name: "Manage Properties — " + email }).waitFor();
  }

  async function sections() {
    const names = (title: string) =>
      dialog().getByRole("region", { name: title }).locator("li").allTextContents();
    await dialog().locator("li").first().waitFor();
    return { assigned: await names("Assigned Properties"), offered: await names("Add to Property") };
  }

  it("adds and removes a property, each time reloading the assignments and the user list", async () => {
    const { page, service } = suite;
    await openUsers(suite);
    await openAssignments();
    expect(await sections()).toEqual({ assigned: ["Harbour Lights"], offered: ["Maple Rewards", "Cedar Point"] });
    service.clearRequests();

    await dialog().getByRole("button", { name: "Add to Maple Rewards" }).click();
    await notice(suite.page, "Added to Maple Rewards").waitFor();
    await expect.poll(sections).toEqual({ assigned: ["Harbour Lights", "Maple Rewards"], offered: ["Cedar Point"] });
    await tableRow(suite.page, OPERATOR.email).getByText("Maple Rewards").waitFor();

    await dialog().getByRole("button", { name: "Remove from Harbour Lights" }).click();
    await notice(suite.page, "Removed from Harbour Lights").waitFor();
    await expect.poll(sections).toEqual({ assigned: ["Maple Rewards"], offered: ["Harbour Lights", "Cedar Point"] });
    await tableRow(suite.page, OPERATOR.email).getByText("Harbour Lights").waitFor({ state: "detached" });

    const log = service.requests().map((request) => request.method + " " + request.path + request.search);
    expect(log).toEqual([
      "POST /users/u-operator/properties",
      "GET /users/u-operator/properties",
      "GET /users?page=1&limit=10",
      "DELETE /users/u-operator/properties/p-harbour",
      "GET /users/u-operator/properties",
      "GET /users?page=1&limit=10",
    ]);
    expect(changes(suite.service)[0]?.body).toEqual({ propertyId: "p-maple" });
    expect(await shownQuestion(page).count()).toBe(0);
  });

  it("offers nothing more once every property is assigned", async () => {
    const { page } = suite;
    await openUsers(suite);
    await openAssignments();
    await dialog().getByRole("button", { name: "Add to Maple Rewards" }).click();
    await notice(suite.page, "Added to Maple Rewards").waitFor();
    await dialog().getByRole("button", { name: "Add to Cedar Point" }).click();
    await notice(suite.page, "Added to Cedar Point").waitFor();

    await dialog().getByRole("region", { name: "Add to Property" }).waitFor({ state: "detached" });
    expect(await page.getByRole("region", { name: "Assigned Properties" }).locator("li").count()).toBe(3);
  });

  it("shows the service's message and reloads nothing when an assignment is refused", async () => {
    const { service } = suite;
    await openUsers(suite);
    await openAssignments();
    await sections();
    service.answerNext({
      method: "POST",
      path: "/users/u-operator/properties",
      status: 403,
      body: { message: "Property is inactive", statusCode: 403 },
    });
    service.clearRequests();

    await dialog().getByRole("button", { name: "Add to Maple Rewards" }).click();

    await notice(suite.page, "Property is inactive").waitFor();
    expect(await sections()).toEqual({ assigned: ["Harbour Lights"], offered: ["Maple Rewards", "Cedar Point"] });
    expect(service.requests().map((request) => request.method)).toEqual(["POST"]);
  });

  it("reads Loading… and offers every property while the assignments load for the first time", async () => {
    const { page } = suite;
    const { release } = await holdRequests(page, "**/api/v1/users/u-operator/properties");
    await openUsers(suite);
    await openAssignments();

    await dialog().getByText("Loading…").waitFor();
    expect(await dialog().getByRole("region", { name: "Add to Property" }).locator("li").allTextContents()).toEqual([
      "Harbour Lights",
      "Maple Rewards",
      "Cedar Point",
    ]);

    release();
    await expect.poll(sections).toEqual({ assigned: ["Harbour Lights"], offered: ["Maple Rewards", "Cedar Point"] });
  });

  it("offers every property when the assignments cannot be loaded", async () => {
    const path = "/users/u-operator/properties";
    suite.service.answerNext({ path, status: 500, body: { message: "down" }, count: 2 });
    await openUsers(suite);
    await openAssignments();

    await dialog().getByText("No properties assigned.").waitFor();
    expect((await sections()).offered).toEqual(["Harbour Lights", "Maple Rewards", "Cedar Point"]);
  });
});

describe("administration routes", () => {
  it.each(["/properties", "/users"])("sends an operator-only user on %s to /dashboard", async (path) => {
    suite.service.seed({ users: [OPERATOR], properties: [HARBOUR] });
    await signedInAs(suite, OPERATOR, "p-harbour");

    await suite.openApp(path);

    await waitForPath(suite, "/dashboard");
  });

  it.each<{ path: string; title: string; account: Account }>([
    { path: "/properties", title: "Properties", account: LEAD },
    { path: "/users", title: "Users", account: LEAD },
  ])("lets an administrator who is also an operator open $path", async ({ path, title, account }) => {
    suite.service.seed({ users: [account], properties: [HARBOUR] });
    await signedInAs(suite, account);

    await suite.openApp(path);

    await suite.page.getByRole("heading", { name: title, level: 1 }).waitFor();
    expect(new URL(suite.page.url()).hash).toBe("#" + path);
  });
});
