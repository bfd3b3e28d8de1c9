import assert from "node:assert/strict";
import { mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, beforeEach, describe, it } from "node:test";

import { startFakeFileManager } from "./desktop-doubles.mjs";
import { administrator, signInThroughStorage, startServiceDouble } from "./service-double.mjs";
import { byText, centreOf, makeHome, startProgram, waitUntil } from "./harness.mjs";

const property = { id: "p1", name: "Harbour Lights", isActive: true };
const fileName = `${property.name} entries.xlsx`;

// The texts of the notices on screen, newest first, once every one of `texts` is among them.
const noticesShowing = (texts) => `
  const shown = [...document.querySelectorAll("[data-sonner-toast]")].map((toast) => toast.textContent.trim());
  return ${JSON.stringify(texts)}.every((text) => shown.includes(text)) && shown;`;

describe("saving an export from the Exports screen in the program", () => {
  let service;
  let home;
  let downloads;
  let app;

  async function exportProperty() {
    await app.press(byText("button", "Export Now"), "the Export Now button");
    await app.press("document.getElementById('export-property')", "the property choice");
    await app.press(byText("[role=option]", property.name), "the property's option");
    await app.waitFor(
      `return document.querySelector("#export-property [data-slot=select-value]")?.textContent ===
         ${JSON.stringify(property.name)}`,
      { message: "the chosen property" },
    );
    await app.press(byText("[role=dialog] button", "Download"), "the Download button");
  }

  const waitForNotices = (...texts) =>
    app.waitFor(noticesShowing(texts), { message: `the notices ${texts.join(", ")}` });

  const downloadRequests = () => service.requests().filter((request) => request.path === "/exports/download");

  before(async () => {
    service = await startServiceDouble();
    home = await makeHome();
    downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    app = await startProgram({ home });
  });
  beforeEach(async () => {
    service.reset();
    service.seed({ users: [administrator], properties: [property], exports: [] });
    await signInThroughStorage(app, service, "/exports");
    await app.waitFor(`if (window.beforeReload) return null; ${centreOf(byText("button", "Export Now"))}`, {
      message: "the Exports screen",
    });
  });
  after(async () => {
    await app?.stop();
    await service?.close();
  });

  it("writes the file into Downloads, shows it in the file manager and says so", async () => {
    const fileManager = await startFakeFileManager(home);
    try {
      await exportProperty();
      const shown = await waitForNotices(`Saved to Downloads: ${fileName}`, "Export downloaded");
      // The notification area lists the newest first: the screen's own notice came after the flow's.
      const [screenNotice, flowNotice] = ["Export downloaded", `Saved to Downloads: ${fileName}`];
      assert.ok(shown.indexOf(screenNotice) < shown.indexOf(flowNotice), shown.join(" | "));

      const [request] = downloadRequests();
      const saved = path.join(downloads, fileName);
      assert.equal(await readFile(saved, "utf8"), JSON.stringify(request.body));
      const calls = await waitUntil(async () => {
        const recorded = await fileManager.showItemsCalls();
        return recorded.length > 0 && recorded;
      });
      assert.deepEqual(calls.map((call) => call.uris), [[pathToFileURL(saved).href]]);
    } finally {
      await fileManager.stop();
    }
  });

  it("still saves the file when no file manager answers on the bus", async () => {
    await exportProperty();
    await waitForNotices(`Saved to Downloads: ${fileName}`, "Export downloaded");
    assert.equal(await readFile(path.join(downloads, fileName), "utf8"), JSON.stringify(downloadRequests()[0].body));
  });

  it("shows the service's failure and writes nothing", async () => {
    const before = await readdir(downloads);
    service.answerNext({ path: "/exports/download", status: 503, statusText: "Export queue is full" });
    await exportProperty();
    await waitForNotices("Export queue is full");
    assert.deepEqual(await readdir(downloads), before);
  });

  it("signs out when the service refuses the download as unauthorised", async () => {
    service.answerNext({ path: "/exports/download", status: 401, statusText: "Unauthorized" });
    await exportProperty();
    await app.waitFor("return location.hash === '#/login'", { message: "the sign-in screen" });
    assert.equal(await app.execute("return localStorage.getItem('tolvar_access_token')"), null);
  });
});
