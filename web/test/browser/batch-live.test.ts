import { setTimeout as sleep } from "node:timers/promises";

import { beforeEach, describe, expect, it } from "vitest";

import type { LoggedRequest } from "../service/server.mjs";
import { ADMIN, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";
import { cellTexts } from "./page-parts";

const suite = useBrowserSuite();

const BATCH = {
  id: "b1",
  propertyId: "p1",
  propertyName: "Harbour Lights",
  status: "processing",
  totalItems: 8,
  processedItems: 1,
  createdAt: "2025-03-01T10:00:00Z",
};

const ITEMS = [
  {
    id: "m1",
    batchId: "b1",
    status: "needs_review",
    s3Key: "b1/m1.png",
    updatedAt: "2025-03-01T10:05:00",
    extractedData: { fullName: "Ada Moreau", entryCode: "HX-12", city: "Halifax", minConfidence: 69.5 },
  },
  { id: "m2", batchId: "b1", status: "uploaded", extractedData: null, updatedAt: null },
];

function seedBatch(changes: Partial<typeof BATCH> = {}) {
  suite.service.seed({ batches: [{ ...BATCH, ...changes }], "mail-items": ITEMS });
}

beforeEach(() => {
  suite.service.seed({ users: [ADMIN] });
  seedBatch();
});

const requestsFor = (id: string): LoggedRequest[] =>
  suite.service.requests().filter((request) => request.method === "GET" && request.path === "/batches/" + id);
const loadsOf = (id: string) => requestsFor(id).length;

// Pairs of the batch's requests that were under way at the service at the same time, as the double saw them.
function overlapping(requests: LoggedRequest[]): [number, number][] {
  const pairs: [number, number][] = [];
  requests.forEach((earlier, first) =>
    requests.slice(first + 1).forEach((later, offset) => {
      if (earlier.ended === null || earlier.ended > later.received) pairs.push([first, first + offset + 1]);
    }),
  );
  return pairs;
}

// Opens the batch screen; with `clock`, the test can move the page's timers ahead of the real time.
async function openBatch(id: string, { clock = false } = {}) {
  await signedInAs(suite, ADMIN);
  if (clock) await suite.page.clock.install();
  await suite.openApp("/batches/" + id);
  await suite.page.getByRole("heading", { name: "Batch " + id, level: 1 }).waitFor();
  await expect.poll(() => suite.service.channelStatus().open).toBe(1);
}

async function figure(title: string) {
  const card = suite.page.locator("[data-slot=card]").filter({ has: suite.page.getByText(title, { exact: true }) });
  return (await card.locator("[data-slot=card-content]").textContent())?.trim();
}

function announce(batchId: unknown, event = "batch_update") {
  suite.service.announce({ event, data: { batchId } });
}

describe("batch screen", () => {
  it("shows the batch's figures, progress and item rows", async () => {
    const { page } = suite;
    await openBatch("b1");
    await page.getByText("Ada Moreau").waitFor();

    expect([await figure("Total Items"), await figure("Processed"), await figure("Property")]).toEqual([
      "8",
      "1",
      "Harbour Lights",
    ]);
    expect(await figure("Status")).toBe("Processing");
    expect(await page.getByText("1 / 8").isVisible()).toBe(true);
    expect(await page.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("13");
    expect(await cellTexts(page)).toEqual([
      ["", "Ada Moreau", "HX-12", "Halifax", "70%", "Needs Review", "Mar 1, 10:05 a.m."],
      ["", "—", "—", "—", "—", "Uploaded", "—"],
    ]);
  });

  it("shows zeros and no rows when the batch cannot be loaded, and loads it again on an announcement", async () => {
    const { page, service } = suite;
    service.answerNext({ method: "GET", path: "/batches/b1", status: 500, count: 2 });
    await openBatch("b1");
    await page.getByText("No mail items for this batch.").waitFor();
    expect([await figure("Total Items"), await figure("Property"), await figure("Status")]).toEqual(["0", "—", ""]);

    announce("b1");

    await page.getByText("Ada Moreau").waitFor();
    expect(await figure("Total Items")).toBe("8");
  });
});

describe("update channel", () => {
  it("holds one socket from the page's origin and reloads only on announcements for this batch", async () => {
    const { page, service } = suite;
    await openBatch("b1");
    await page.getByText("1 / 8").waitFor();
    const before = loadsOf("b1");
    seedBatch({ processedItems: 5 });

    service.announce("not json");
    service.announce({ event: "batch_update" });
    announce("b2");
    announce(1);
    announce("b1", "batch_created");
    announce("b1", "item_update");

    await page.getByText("5 / 8").waitFor();
    expect(loadsOf("b1")).toBe(before + 1);
    expect(service.channelStatus()).toEqual({ open: 1, connections: 1 });
    expect(service.channelAttempts()).toEqual([{ origin: suite.appUrl, refused: false }]);
  });

  it("opens the channel again after every close, also after a refused attempt", async () => {
    const { page, service } = suite;
    let closedInPage = 0;
    page.on("websocket", (socket) => socket.on("close", () => closedInPage++));
    await openBatch("b1", { clock: true });
    // The delay starts when the page sees the close, which may come after the double has let go.
    const closesAndReopens = async (attempts: number) => {
      await expect.poll(() => closedInPage).toBe(attempts - 1);
      await page.clock.runFor(3000);
      await expect.poll(() => service.channelAttempts()).toHaveLength(attempts);
    };

    service.refuseChannel(1);
    service.closeChannel();
    await closesAndReopens(2);
    await closesAndReopens(3);
    await expect.poll(() => service.channelStatus().open).toBe(1);
    service.closeChannel();
    await closesAndReopens(4);

    await expect.poll(() => service.channelStatus().open).toBe(1);
    expect(service.channelAttempts().map((attempt) => attempt.refused)).toEqual([false, true, false, false]);
    announce("b1");
    await expect.poll(() => loadsOf("b1")).toBeGreaterThan(1);
  });

  it.each([
    { case: "with the socket open", dropFirst: false },
    { case: "while a reopen is pending", dropFirst: true },
  ])("leaves no socket behind and opens none after the screen is left $case", async ({ dropFirst }) => {
    const { page, service } = suite;
    await openBatch("b1", { clock: true });
    if (dropFirst) {
      service.closeChannel();
      await expect.poll(() => service.channelStatus().open).toBe(0);
    }

    await page.getByRole("link", { name: "Batches" }).first().click();
    await page.getByRole("heading", { name: "Batches", level: 1 }).waitFor();
    await expect.poll(() => service.channelStatus().open).toBe(0);
    await page.clock.runFor(10_000);

    expect(service.channelStatus()).toEqual({ open: 0, connections: 1 });
    expect(service.channelAttempts()).toHaveLength(1);
  });

  it("moves to a new socket when the screen shows another batch", async () => {
    const { page, service } = suite;
    service.seed({ batches: [BATCH, { ...BATCH, id: "b2", propertyName: "Maple Rewards" }] });
    await openBatch("b1");

    await page.evaluate(() => (window.location.hash = "/batches/b2"));
    await page.getByText("Maple Rewards").waitFor();

    await expect.poll(() => service.channelStatus()).toEqual({ open: 1, connections: 2 });
  });
});

describe("interval reload", () => {
  it("reloads every 4000 ms while processing, stops when settled and resumes after an announcement", async () => {
    const { page } = suite;
    await openBatch("b1", { clock: true });
    await page.getByText("1 / 8").waitFor();

    await page.clock.runFor(4000);
    await expect.poll(() => loadsOf("b1")).toBe(2);

    seedBatch({ status: "needs_review", processedItems: 8 });
    await page.clock.runFor(4000);
    await page.getByText("8 / 8").waitFor();
    await page.clock.runFor(20_000);
    expect(loadsOf("b1")).toBe(3);

    seedBatch({ status: "uploading" });
    announce("b1");
    await expect.poll(() => loadsOf("b1")).toBe(4);
    await page.getByText("Uploading").waitFor();
    await page.clock.runFor(4000);
    await expect.poll(() => loadsOf("b1")).toBe(5);
  });

  it("sends nothing while the page is hidden and goes on when it is shown again", async () => {
    const { page } = suite;
    await openBatch("b1", { clock: true });
    await page.getByText("1 / 8").waitFor();
    const setVisibility = (state: string) =>
      page.evaluate((value) => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => value });
        document.dispatchEvent(new Event("visibilitychange"));
      }, state);

    await setVisibility("hidden");
    await page.clock.runFor(12_000);
    expect(loadsOf("b1")).toBe(1);

    await setVisibility("visible");
    await page.clock.runFor(4000);
    await expect.poll(() => loadsOf("b1")).toBe(2);
  });

  it("never has two loads of the batch under way: a tick during a load adds none", async () => {
    const { page, service } = suite;
    await openBatch("b1", { clock: true });
    await page.getByText("1 / 8").waitFor();
    await page.route("**/api/v1/batches/b1", async (route) => {
      await page.clock.runFor(8000);
      await route.continue();
    });

    await page.clock.runFor(4000);

    await expect.poll(() => loadsOf("b1")).toBe(2);
    await page.unroute("**/api/v1/batches/b1");
    expect(service.requests().filter((request) => request.path === "/batches/b1")).toHaveLength(2);
  });
});

// The service announces every item it works on, often faster than the batch loads.
describe("announcements while the batch reloads", () => {
  const progress = () => suite.page.getByText(/^\d+ \/ \d+$/).textContent();

  it("ends the abandoned reload at the service before the fresh one is sent, which the screen then shows", async () => {
    const { page, service } = suite;
    seedBatch({ status: "needs_review" });
    await openBatch("b1");
    await page.getByText("1 / 8").waitFor();
    service.holdAnswers({ method: "GET", path: "/batches/b1" });

    announce("b1");
    await expect.poll(() => loadsOf("b1")).toBe(2);
    seedBatch({ status: "needs_review", processedItems: 5 });
    announce("b1", "item_update");

    await expect.poll(() => loadsOf("b1")).toBe(3);
    const [, abandoned, fresh] = requestsFor("b1");
    expect(abandoned?.closedBeforeAnswer).toBe(true);
    expect(fresh?.ended).toBeNull();
    service.releaseAnswers();
    await page.getByText("5 / 8").waitFor();
    expect(overlapping(requestsFor("b1"))).toEqual([]);
  });

  it("shows new progress while they keep coming, and the last state once they stop", async () => {
    const { page, service } = suite;
    seedBatch({ totalItems: 60, processedItems: 1 });
    await openBatch("b1");
    await page.getByText("1 / 60").waitFor();
    await page.evaluate(() => {
      const shown = new Set<string>();
      Object.assign(window, { progressShown: shown });
      const look = () => {
        const text = Array.from(document.querySelectorAll("span")).find((span) =>
          /^\d+ \/ 60$/.test(span.textContent ?? ""),
        )?.textContent;
        if (text) shown.add(text);
      };
      new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    const shownSoFar = () =>
      page.evaluate(() => [...(window as unknown as { progressShown: Set<string> }).progressShown]);
    // Each load takes four times as long as the gap between two announcements.
    service.holdAnswers({ method: "GET", path: "/batches/b1", ms: 400 });

    const ANNOUNCEMENTS = 30;
    for (let processed = 2; processed <= ANNOUNCEMENTS + 1; processed++) {
      seedBatch({ totalItems: 60, processedItems: processed });
      announce("b1", "item_update");
      await sleep(100);
    }
    const shownWhileStreaming = await shownSoFar();

    await expect.poll(progress).toBe(ANNOUNCEMENTS + 1 + " / 60");
    expect(shownWhileStreaming.length).toBeGreaterThanOrEqual(3);
    await expect.poll(() => requestsFor("b1").every((request) => request.ended !== null)).toBe(true);
    expect(overlapping(requestsFor("b1"))).toEqual([]);
  });
});
