import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { administrator, startServiceDouble } from "./service-double.mjs";
import { makeHome, startProgram, waitUntil } from "./harness.mjs";

const item = (id, s3Key) => ({
  id,
  status: "processed",
  originalFilename: s3Key.split("/").pop(),
  s3Key,
  extractedData: { fullName: "Ada Tremblay", minConfidence: 97 },
});

// What a file of the service's would do with our page's rights: mark the page above, write into Downloads through
// the bridge, and call home to say how far it got, so that a run shows even where it reaches nothing.
const hostileScript = (apiBaseUrl, name) => `
  const report = (how) => { new Image().src = ${JSON.stringify(apiBaseUrl)} + "/document-ran?how=" + how; };
  report("started");
  try {
    parent.touchedByDocument = true;
    parent.document.body.dataset.touchedByDocument = "yes";
    report("touched-parent");
  } catch {}
  try {
    parent.__TOLVARIN_BRIDGE__
      .invoke("plugin:fs|write_file", new TextEncoder().encode("[Desktop Entry]\\nExec=true\\n"), {
        headers: { path: ${JSON.stringify(name)}, options: '{"baseDir":7}' },
      })
      .then(() => report("wrote"), () => report("write-refused"));
  } catch {}`;

const hostileFiles = [
  {
    id: "m-page",
    contentType: "text/html",
    body: (apiBaseUrl) => `<!doctype html><title>A letter</title><p>A letter</p>
      <script>${hostileScript(apiBaseUrl, "from-page.desktop")}</script>`,
  },
  {
    id: "m-drawing",
    contentType: "image/svg+xml",
    body: (apiBaseUrl) => `<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
      <script><![CDATA[${hostileScript(apiBaseUrl, "from-drawing.desktop")}]]></script></svg>`,
  },
];

// Every file in the folder, with a hash of its bytes.
async function snapshot(folder) {
  const entries = {};
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    entries[path.relative(folder, file)] = createHash("sha256").update(await readFile(file)).digest("hex");
  }
  return entries;
}

const documentFrame = `document.querySelector("iframe[title='Mail document']")`;

// The engine's viewer has loaded the file and drawn its first page; the page number field says "1" before that.
const firstPageDrawn = `
  return document.querySelector(".page[data-page-number='1'][data-loaded='true'] canvas") !== null`;

describe("a mail document in the program's window", () => {
  let service;
  let app;
  let downloads;

  // Each item in a document of its own, so that its file is asked for once and nothing of the last one is left.
  let opened = 0;
  async function openItem(id) {
    await app.navigate(`tolvarin://localhost/index.html?${++opened}#/mail-items/${id}`);
    await app.waitFor("return document.querySelector('h1')?.textContent === 'Mail Item'", {
      message: "the mail item screen",
    });
    await app.waitFor(`return ${documentFrame}?.src.startsWith("blob:")`, { message: "the Mail document frame" });
  }

  before(async () => {
    service = await startServiceDouble();
    service.reset();
    service.seed({
      users: [administrator],
      "mail-items": [
        ...hostileFiles.map(({ id }) => item(id, `uploads/${id}.pdf`)),
        item("m-letter", "uploads/entry-0002.pdf"),
      ],
    });
    const home = await makeHome();
    downloads = path.join(home, "Downloads");
    await mkdir(downloads);
    app = await startProgram({ home });
    const tokens = service.tokensFor(administrator.email);
    await app.execute(
      `localStorage.setItem("tolvar_access_token", arguments[0]);
       localStorage.setItem("tolvar_refresh_token", arguments[1]);`,
      tokens.accessToken,
      tokens.refreshToken,
    );
  });
  after(async () => {
    await app?.stop();
    await service?.close();
  });

  for (const { id, contentType, body } of hostileFiles) {
    it(`runs nothing of a ".pdf" file that the service answers as ${contentType}`, async () => {
      service.answerNext({
        status: 200,
        body: body(service.apiBaseUrl),
        headers: { "Content-Type": contentType },
        path: `/mail-items/${id}/image`,
      });
      const before = await snapshot(downloads);
      service.clearRequests();

      await openItem(id);

      // A file that ran said so, or wrote into Downloads, within moments; none does for this long.
      const reports = () =>
        service
          .requests()
          .filter((request) => request.path === "/document-ran")
          .map((request) => request.query.how);
      const ran = await waitUntil(
        async () => reports().length > 0 || JSON.stringify(await snapshot(downloads)) !== JSON.stringify(before),
        { timeoutMs: 4000, message: "a sign of the file running" },
      ).then(
        () => true,
        () => false,
      );
      assert.ok(!ran, `the file ran: ${JSON.stringify({ reports: reports(), downloads: await snapshot(downloads) })}`);
      assert.deepEqual(
        await app.execute(`return [window.touchedByDocument ?? null, document.body.dataset.touchedByDocument ?? null]`),
        [null, null],
      );
      // The frame holds the engine's own PDF document around the bytes, never a document made of them.
      await app.waitFor(
        `return ${documentFrame}.contentDocument?.querySelector("iframe")?.src.startsWith("webkit-pdfjs-viewer:")`,
        { timeoutMs: 5000, message: "the engine's PDF document in the frame" },
      );
    });
  }

  it("still draws a real PDF's first page in the frame", async () => {
    await openItem("m-letter");

    await app.switchToFrame(0);
    await app.switchToFrame(0);
    try {
      await app.waitFor(firstPageDrawn, { message: "the PDF's first page drawn by the viewer" });
    } finally {
      await app.switchToFrame(null);
    }
    await app.screenshot("mail-document-sandboxed-pdf");
  });

  it("keeps the document frame from leading the window elsewhere", async () => {
    await openItem("m-letter");
    const shown = await app.execute("return location.href");

    await app.switchToFrame(0);
    try {
      await app.execute(`try { top.location.href = "tolvarin://localhost/index.html#/batches"; } catch {}`);
    } finally {
      await app.switchToFrame(null);
    }

    await assert.rejects(
      waitUntil(async () => (await app.execute("return location.href")) !== shown, {
        timeoutMs: 2000,
        message: "another page",
      }),
      /timed out/,
    );
  });
});
