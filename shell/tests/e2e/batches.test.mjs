import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, beforeEach, describe, it } from "node:test";

import { administrator, signInThroughStorage, startServiceDouble } from "./service-double.mjs";
import { byText, makeHome, startProgram, waitUntil } from "./harness.mjs";

const property = { id: "p1", name: "Harbour Lights", isActive: true };
// Settled, so that only announcements reload it, never the interval.
const batch = {
  id: "b1",
  propertyId: "p1",
  propertyName: "Harbour Lights",
  status: "needs_review",
  totalItems: 8,
  processedItems: 2,
  createdAt: "2025-03-01T10:00:00Z",
};

const showsText = (text) => `return document.body.innerText.includes(${JSON.stringify(text)})`;

describe("batches in the program", () => {
  let service;
  let app;
  let folder;

  // Signs in through storage and opens a screen afresh, so every test starts on a page with no socket of before.
  async function open(hashPath) {
    await signInThroughStorage(app, service, hashPath);
    await app.waitFor("return !window.beforeReload && document.querySelector('h1') !== null", {
      message: `the screen at ${hashPath}`,
    });
  }

  const batchLoads = () => service.requests().filter((request) => request.path === "/batches/b1").length;

  before(async () => {
    service = await startServiceDouble();
    folder = await mkdtemp(path.join(os.tmpdir(), "tolvarin-upload-"));
    app = await startProgram({ home: await makeHome() });
  });
  beforeEach(() => {
    service.reset();
    service.seed({ users: [administrator], properties: [property], batches: [batch] });
  });
  after(async () => {
    await app?.stop();
    await service?.close();
    await rm(folder, { recursive: true, force: true });
  });

  it("listens on the channel from its own page, reloads on an announcement and reopens after a close", async () => {
    await open("/batches/b1");
    await app.waitFor(showsText("2 / 8"), { message: "the batch's progress" });
    await waitUntil(() => service.channelStatus().open === 1, { message: "the page's socket" });
    assert.deepEqual(service.channelAttempts(), [{ origin: "tolvarin://localhost", refused: false }]);

    const loaded = batchLoads();
    service.seed({ batches: [{ ...batch, processedItems: 5 }] });
    service.announce({ event: "item_update", data: { batchId: "b1" } });
    await app.waitFor(showsText("5 / 8"), { message: "the reloaded progress" });
    assert.equal(batchLoads(), loaded + 1);

    service.closeChannel();
    await waitUntil(() => service.channelAttempts().length === 2 && service.channelStatus().open === 1, {
      message: "the socket opened again",
    });
    service.seed({ batches: [{ ...batch, processedItems: 7 }] });
    service.announce({ event: "batch_update", data: { batchId: "b1" } });
    await app.waitFor(showsText("7 / 8"), { message: "the progress reloaded through the new socket" });
    assert.equal(service.channelStatus().connections, 2);
  });

  // The service announces every item it works on, often faster than the batch loads: here four announcements to a
  // load. The window's own network stack must end each dropped load at the service, and the screen must move on.
  it("follows the batch while announcements come faster than it loads, one request at a time", async () => {
    const processing = { ...batch, status: "processing", totalItems: 60, processedItems: 1 };
    service.seed({ batches: [processing] });
    await open("/batches/b1");
    await app.waitFor(showsText("1 / 60"), { message: "the batch's progress" });
    await waitUntil(() => service.channelStatus().open === 1, { message: "the page's socket" });
    await app.execute(`
      window.progressShown = new Set();
      new MutationObserver(() => {
        const shown = document.body.innerText.match(/\\b(\\d+) \\/ 60\\b/);
        if (shown) window.progressShown.add(shown[1]);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });`);
    service.holdAnswers({ method: "GET", path: "/batches/b1", ms: 400 });

    const LAST = 31;
    for (let processed = 2; processed <= LAST; processed++) {
      service.seed({ batches: [{ ...processing, processedItems: processed }] });
      service.announce({ event: "item_update", data: { batchId: "b1" } });
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    // Any change of the page records what it shows then, the state from before the announcements too.
    const shown = await app.execute("return [...window.progressShown]");
    const shownWhileAnnounced = shown.filter((processed) => processed !== "1");

    await app.waitFor(showsText(LAST + " / 60"), { message: "the state after the last announcement" });
    assert.ok(shownWhileAnnounced.length > 0, "progress shown while announced: " + (shown.join(", ") || "(none)"));
    const loads = () => service.requests().filter((request) => request.path === "/batches/b1");
    await waitUntil(() => loads().every((request) => request.ended !== null), { message: "every load ended" });
    // The page ends a dropped load before it sends the next, but the two travel on two connections, which nobody
    // orders: the close may reach the service a moment after the next request. Nothing else may overlap.
    const all = loads();
    const crossing = all.flatMap((earlier, index) =>
      all.slice(index + 1).flatMap((later, gap) => (later.received < earlier.ended ? [{ earlier, gap }] : [])),
    );
    assert.deepEqual(
      crossing.filter(({ earlier, gap }) => gap > 0 || !earlier.closedBeforeAnswer),
      [],
      "loads under way at the service at once",
    );
    assert.ok(all.some((load) => load.closedBeforeAnswer), "a dropped load closed before its answer");
  });

  it("sends the files chosen in the file input with their exact bytes and opens the new batch", async () => {
    const files = [
      { name: "scan one.pdf", bytes: Buffer.from([0x25, 0x50, 0x44, 0x46, 0x00, 0xff, 0x0d, 0x0a, 0x2d, 0x2d]) },
      { name: "photo.PNG", bytes: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]) },
    ];
    for (const file of files) await writeFile(path.join(folder, file.name), file.bytes);

    await open("/batches");
    await app.press(byText("button", "Upload Batch"), "the Upload Batch button");
    await app.press("document.getElementById('upload-batch-property')", "the property choice");
    await app.press(byText("[role=option]", property.name), "the property's option");
    // The files picker itself, which the "Select Files" button opens; WebDriver fills it as a user's choice would.
    const input = await app.findElement("[role=dialog] input[type=file][multiple]");
    await app.sendKeys(input, files.map((file) => path.join(folder, file.name)).join("\n"));
    await app.waitFor(showsText("2 files selected — scan one.pdf, photo.PNG"), { message: "the chosen files" });
    await app.press(byText("[role=dialog] button", "Upload"), "the Upload button");

    await app.waitFor(`return /^#\\/batches\\/batch-/.test(location.hash)`, { message: "the new batch's screen" });
    const [created] = service.records("batches");
    assert.equal(await app.execute("return location.hash"), `#/batches/${created.id}`);
    const upload = service.requests().find((request) => request.path === `/batches/${created.id}/items`);
    assert.deepEqual(
      upload.body.map((part) => [part.name, part.filename, Buffer.from(part.base64, "base64")]),
      files.map((file) => ["files", file.name, file.bytes]),
    );
    await app.waitFor(showsText("Batch created — 2 image(s) queued for processing"), { message: "the notice" });
  });
});
