import type { Route } from "playwright-core";
import { describe, expect, it } from "vitest";

import { ADMIN, waitForPath } from "./accounts";
import { useBrowserSuite } from "./harness";
import { notice, notices } from "./page-parts";

const suite = useBrowserSuite();

// Threshold 80, sent as text. Low: the full name (79.6), the postal code (50) and the e-mail (no score). The
// province is empty but below the threshold, so it goes out as null; the city sits exactly on the threshold.
const ITEM = {
  id: "m1",
  status: "needs_review",
  createdAt: "2025-01-05T19:07:00Z",
  originalFilename: "entry-0001.png",
  s3Key: "uploads/p1/entry-0001.png",
  confidenceThreshold: "80",
  batchId: "b1",
  propertyId: "p1",
  extractedData: {
    fullName: "Ana Roy",
    address: null,
    city: "Laval",
    province: "",
    postalCode: "H7N 1A1",
    email: "ana@x.test",
    phone: "450-555-0101",
    entryCode: "HL-1",
    entryDate: "2025-03-01",
    minConfidence: 49.5,
    confidenceScores: {
      fullName: 79.6,
      city: 80,
      province: 10,
      postalCode: 50,
      phone: 99,
      entryCode: 97,
      entryDate: 90,
    },
  },
};

const OTHER = { ...ITEM, id: "m2", extractedData: { ...ITEM.extractedData, fullName: "Bo Lee" } };

async function openItem(item: Record<string, unknown> = ITEM) {
  const { page, service } = suite;
  service.seed({ users: [ADMIN], "mail-items": [item, OTHER] });
  await suite.storeTokens(service.tokensFor(ADMIN.email));
  await suite.openApp("/review/" + String(item.id));
  await page.getByRole("heading", { name: "Review Item", level: 1 }).waitFor();
}

function field(label: string) {
  return suite.page.getByLabel(label, { exact: true });
}

async function correct(label: string, text: string) {
  await field(label).fill(text);
}

function decisions() {
  return suite.service
    .requests()
    .filter((request) => request.method === "POST" && request.path === "/review/m1/decision");
}

function countRequests() {
  return suite.service.requests().filter((request) => request.path === "/review" && request.search === "?limit=1");
}

// Holds the decision in the browser until the test lets it through (or cuts it off).
async function holdDecision() {
  let held: Route | undefined;
  await suite.page.route("**/review/*/decision", (route) => {
    held = route;
  });
  return {
    arrived: () => held !== undefined,
    release: () => held?.continue(),
    cut: () => held?.abort("connectionrefused"),
  };
}

describe("review item screen", () => {
  it("shows the document beside the fields and asks only for the low ones", async () => {
    const { page } = suite;
    await openItem();

    await field("Full Name").waitFor();
    const facts = await page.locator('[data-slot="card"]').first().innerText();
    expect(facts.split("\n")).toEqual([
      "Confidence threshold",
      "80%",
      "Min confidence",
      "50%",
      "File",
      "entry-0001.png",
    ]);
    const rows = await page.locator("[data-slot=review-field]").evaluateAll((elements) =>
      elements.map((row) => ({
        text: (row as HTMLElement).innerText.replace(/\n/g, " | "),
        input: row.querySelector("input")?.getAttribute("placeholder") ?? null,
      })),
    );
    expect(rows).toEqual([
      { text: "Full Name | 80%", input: "Fix full name…" },
      { text: "Address | Not found", input: null },
      { text: "City | 80% | Laval", input: null },
      { text: "Province | Not found", input: null },
      { text: "Postal Code | 50%", input: "Fix postal code…" },
      { text: "Email | 0%", input: "Fix email…" },
      { text: "Phone | 99% | 450-555-0101", input: null },
      { text: "Entry Code | 97% | HL-1", input: null },
      { text: "Entry Date | 90% | 2025-03-01", input: null },
    ]);
    expect(await field("Postal Code").inputValue()).toBe("H7N 1A1");
    // The empty province is counted although it has no input.
    expect(await page.getByText("4 field(s) will be updated on approve").isVisible()).toBe(true);
    await page.locator("[data-slot=mail-document-viewer] img[alt=Mail]").waitFor();
    expect(await page.locator('[data-slot="breadcrumb"] li').allTextContents()).toEqual([
      "Home",
      "",
      "Review Queue",
      "",
      "Item",
    ]);
  });

  it.each([
    {
      button: "Approve",
      body: {
        decision: "approve",
        notes: "  ",
        updatedFields: { fullName: "Ana Roi", province: null, postalCode: null, email: "ana@x.test" },
      },
      notice: "Item approved",
      kind: "success",
      description: null,
    },
    {
      button: "Reject",
      body: { decision: "reject", notes: "  " },
      notice: "Item rejected",
      kind: "error",
      description: "Item marked as rejected",
    },
  ])("$button sends exactly its body, notifies and returns to the queue", async (c) => {
    const { page } = suite;
    await openItem();
    await correct("Full Name", "Ana Roi");
    await correct("Postal Code", "");
    await page.getByLabel("Notes (optional)").fill("  ");
    await expect.poll(() => countRequests().length).toBe(1);

    await page.getByRole("button", { name: c.button }).click();

    await notice(suite.page, c.notice).waitFor();
    await waitForPath(suite, "/review");
    await page.getByRole("heading", { name: "Review Queue", level: 1 }).waitFor();
    expect(decisions().map((request) => JSON.stringify(request.body))).toEqual([JSON.stringify(c.body)]);
    expect(await notice(suite.page, c.notice).getAttribute("data-type")).toBe(c.kind);
    if (c.description) expect(await notice(suite.page, c.notice).getByText(c.description).isVisible()).toBe(true);
    // The count in the navigation is asked again, and the queue shows the one item still waiting.
    await expect.poll(() => countRequests().length).toBe(2);
    await page.getByText("1–1 of 1 results").waitFor();
    expect(await page.locator("[data-slot=sidebar-menu-badge]").textContent()).toBe("1");
  });

  it("keeps what was typed through a refused decision and a lost connection, then sends it again", async () => {
    const { page, service } = suite;
    await openItem();
    await correct("Full Name", "Ana Roi");
    await page.getByLabel("Notes (optional)").fill("second look");
    await expect.poll(() => countRequests().length).toBe(1);
    service.answerNext({
      method: "POST",
      path: "/review/m1/decision",
      status: 400,
      body: { message: ["notes must be shorter than 5 characters", "notes must be a word"], statusCode: 400 },
    });

    await page.getByRole("button", { name: "Approve" }).click();
    await notice(suite.page, "notes must be shorter than 5 characters").waitFor();
    expect(await notice(suite.page, "notes must be shorter than 5 characters").getAttribute("data-type")).toBe("error");

    const held = await holdDecision();
    await page.getByRole("button", { name: "Approve" }).click();
    await expect.poll(held.arrived).toBe(true);
    await held.cut();
    await notice(suite.page, "Cannot connect to server. Check your connection.").waitFor();
    await page.unrouteAll();

    expect(await field("Full Name").inputValue()).toBe("Ana Roi");
    expect(await page.getByLabel("Notes (optional)").inputValue()).toBe("second look");
    expect(await page.getByRole("button", { name: "Approve" }).isEnabled()).toBe(true);
    expect(page.url().endsWith("#/review/m1")).toBe(true);
    // A failure marks nothing stale.
    expect(countRequests()).toHaveLength(1);

    await page.getByRole("button", { name: "Approve" }).click();

    await notice(suite.page, "Item approved").waitFor();
    await waitForPath(suite, "/review");
    const sent = decisions().map((request) => JSON.stringify(request.body));
    expect(sent).toHaveLength(2);
    expect(sent[1]).toBe(sent[0]);
    expect(sent[1]).toBe(
      '{"decision":"approve","notes":"second look",' +
        '"updatedFields":{"fullName":"Ana Roi","province":null,"postalCode":"H7N 1A1","email":"ana@x.test"}}',
    );
  });

  it("completes a decision after the reviewer has left, without a notice or a move", async () => {
    const { page, service } = suite;
    await openItem();
    await expect.poll(() => countRequests().length).toBe(1);
    const held = await holdDecision();

    await page.getByRole("button", { name: "Reject" }).click();
    await expect.poll(held.arrived).toBe(true);
    // The request can reach the service before the screen has drawn its pending state.
    await expect.poll(() => page.getByRole("button", { name: "Approve" }).isDisabled()).toBe(true);
    expect(await page.getByLabel("Notes (optional)").isDisabled()).toBe(true);
    expect(await field("Full Name").isDisabled()).toBe(true);
    await page.getByRole("link", { name: "Exports" }).click();
    await page.getByRole("heading", { name: "Exports", level: 1 }).waitFor();
    await held.release();

    // Once the service has taken it, the queue's count is asked again although nobody waits on the screen.
    await expect.poll(() => countRequests().length).toBe(2);
    expect(decisions()).toHaveLength(1);
    expect(service.records("mail-items")[0]?.status).toBe("rejected");
    expect(page.url().endsWith("#/exports")).toBe(true);
    expect(await notices(page).count()).toBe(0);
  });

  it("keeps typed corrections when the item reloads with changed data; untouched fields follow", async () => {
    const { page, service, context } = suite;
    await page.clock.install();
    await openItem();
    await correct("Full Name", "Ana Roi");
    const itemRequests = () => service.requests().filter((request) => request.path === "/mail-items/m1");
    expect(itemRequests()).toHaveLength(1);
    service.seed({
      "mail-items": [
        {
          ...ITEM,
          extractedData: { ...ITEM.extractedData, fullName: "Anna Roy", postalCode: "H7N 1A2", phone: "450-555-0199" },
        },
      ],
    });

    // Past the item's freshness, the network comes back: the item is asked again.
    await page.clock.fastForward("00:31");
    await context.setOffline(true);
    await context.setOffline(false);

    await expect.poll(() => itemRequests().length).toBe(2);
    await page.getByText("450-555-0199").waitFor();
    expect(await field("Postal Code").inputValue()).toBe("H7N 1A2");
    expect(await field("Full Name").inputValue()).toBe("Ana Roi");
  });

  it("offers no decision for an item that could not be loaded", async () => {
    const { page, service } = suite;
    // The item's request and its one retry fail, and so does its file.
    service.answerNext({ path: "/mail-items/m1", status: 500, body: { message: "down" }, count: 3 });
    await openItem();

    await expect.poll(() => page.getByText("Not found").count(), { timeout: 5000 }).toBe(9);
    const facts = await page.locator('[data-slot="card"]').first().innerText();
    expect(facts.split("\n")).toEqual(["Confidence threshold", "96%", "Min confidence", "—", "File", "—"]);
    expect(await page.getByText("Image unavailable").isVisible()).toBe(true);
    expect(await page.locator("[data-slot=review-field] input").count()).toBe(0);
    expect(await page.getByRole("button", { name: "Approve" }).isDisabled()).toBe(true);
    expect(await page.getByRole("button", { name: "Reject" }).isDisabled()).toBe(true);
    expect(await notices(page).count()).toBe(0);
  });
});
