import path from "node:path";

import { describe, expect, it } from "vitest";

import { ADMIN } from "./accounts";
import { useBrowserSuite } from "./harness";
import { holdRequests, notices } from "./page-parts";

const suite = useBrowserSuite();

const today = new Date();
today.setHours(12, 0, 0, 0);

function batch(index: number, fields: Record<string, unknown> = {}) {
  return {
    id: "batch-" + String(index).padStart(4, "0") + "-0000-0000-000000000000",
    propertyId: "p-harbour",
    propertyName: "Harbour Lights",
    status: "complete",
    totalItems: 10,
    processedItems: 10,
    reviewItems: 0,
    createdAt: today.toISOString(),
    ...fields,
  };
}

async function openDashboard(batches: Record<string, unknown>[]) {
  suite.service.seed({ users: [ADMIN], batches });
  await suite.storeTokens(suite.service.tokensFor(ADMIN.email));
  await suite.openApp("/dashboard");
  await suite.page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();
}

async function figure(label: string): Promise<string> {
  const card = suite.page.locator('[data-slot="card"]').filter({ hasText: label });
  return (await card.locator('[data-slot="card-content"] > div').first().textContent()) ?? "";
}

function batchRequests() {
  return suite.service
    .requests()
    .filter((request) => request.path === "/batches")
    .map((request) => request.search)
    .sort();
}

describe("dashboard", () => {
  it("asks for two batch lists and nothing else, and opens no update channel", async () => {
    const { page, service } = suite;
    await openDashboard([batch(1, { status: "processing", totalItems: 10, processedItems: 4 })]);
    await page.getByRole("cell", { name: "Harbour Lights" }).waitFor();

    expect(batchRequests()).toEqual(["?limit=100", "?limit=50"]);
    const others = service
      .requests()
      .map((request) => request.path)
      .filter((path) => !["/batches", "/auth/me", "/review"].includes(path));
    expect(others).toEqual([]);
    expect(service.channelStatus().connections).toBe(0);
    expect(await figure("Queue Depth")).toBe("6");
    expect(await figure("Accuracy Rate")).toBe("—");
  });

  it("shows placeholders while the lists load", async () => {
    const { page } = suite;
    const { release } = await holdRequests(page, "**/api/v1/batches?**");
    await openDashboard([batch(1)]);

    const skeletons = page.locator('[data-slot="skeleton"]');
    await skeletons.first().waitFor();
    // Four figures, the two charts and five rows.
    expect(await skeletons.count()).toBe(11);

    release();
    await page.getByRole("cell", { name: "Harbour Lights" }).waitFor();
    expect(await skeletons.count()).toBe(0);
  });

  it("falls back to the empty state without a notification when both lists fail", async () => {
    const { page, service } = suite;
    // Each list is asked twice: its first try and its one retry.
    service.answerNext({ status: 500, body: { message: "Database unavailable" }, path: "/batches", count: 4 });
    await openDashboard([batch(1)]);

    await expect.poll(() => page.getByText("No batches yet").count(), { timeout: 10_000 }).toBe(2);
    for (const label of ["Queue Depth", "Processing Rate", "Accuracy Rate", "Pending Review"]) {
      expect(await figure(label)).toBe("—");
    }
    expect(batchRequests()).toEqual(["?limit=100", "?limit=100", "?limit=50", "?limit=50"]);
    expect(await notices(page).count()).toBe(0);
  });

  it("reads the figures from the first 50 batches and the charts and table from the first 100", async () => {
    const { page } = suite;
    // Batches 51 to 70 are still processing: only the larger list sees them.
    const batches = Array.from({ length: 70 }, (_, index) =>
      index < 50 ? batch(index + 1) : batch(index + 1, { status: "processing", processedItems: 5 }),
    );
    await openDashboard(batches);
    await page.getByRole("cell", { name: "Harbour Lights" }).first().waitFor();

    expect(await figure("Queue Depth")).toBe("0");
    expect(await figure("Processing Rate")).toBe("100%");

    const breakdown = page.locator('[data-slot="card"]').filter({ hasText: "Queue Breakdown" }).locator("li");
    expect(await breakdown.allTextContents()).toEqual(["Complete50", "Processing20"]);

    const rows = page.locator("tbody tr");
    expect(await rows.count()).toBe(5);
    expect(await rows.first().locator("td").first().textContent()).toBe("batch-00…");
    await page.setViewportSize({ width: 1280, height: 1000 });
    await page.locator(".recharts-pie-sector").first().waitFor();
    // Lets the charts finish drawing in.
    await page.waitForTimeout(2000);
    await page.screenshot({ path: path.join(import.meta.dirname, "..", "..", "test-results", "dashboard.png") });
  });

  it("is where a signed-in user lands from the root", async () => {
    const { page } = suite;
    suite.service.seed({ users: [ADMIN], batches: [] });
    await suite.storeTokens(suite.service.tokensFor(ADMIN.email));
    await suite.openApp("/");
    await page.getByRole("heading", { name: "Dashboard", level: 1 }).waitFor();
    expect(new URL(page.url()).hash).toBe("#/dashboard");
    await expect.poll(() => page.getByText("No batches yet").count()).toBe(2);
  });
});
