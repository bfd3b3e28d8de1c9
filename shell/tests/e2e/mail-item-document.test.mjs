import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { administrator, startServiceDouble } from "./service-double.mjs";
import { makeHome, startProgram } from "./harness.mjs";

const item = (id, s3Key) => ({
  id,
  status: "processed",
  originalFilename: s3Key.split("/").pop(),
  s3Key,
  extractedData: { fullName: "Ada Tremblay", minConfidence: 97 },
});

const documentImageDrawn = `
  const image = document.querySelector("img[alt=Mail]");
  return image !== null && image.complete && image.naturalWidth > 0 && image.src;`;

// The web view decodes an image apart from loading it; a picture taken before that shows an empty box.
const documentImagePainted = `
  const done = arguments[0];
  document.querySelector("img[alt=Mail]").decode().then(() => requestAnimationFrame(() => done(true)), done);
`;

// The web view draws a PDF frame with its own viewer and reports no load for it, so only the frame is awaited.
const documentFrameShown = `
  const frame = document.querySelector("iframe[title='Mail document']");
  return frame !== null && frame.src.startsWith("blob:") && frame.getClientRects().length > 0 && frame.src;`;

describe("the mail item screen in the program", () => {
  let service;
  let app;
  let accessToken;

  async function openItem(id) {
    await app.execute(
      `location.hash = arguments[0];
       window.beforeReload = true;
       location.reload();`,
      `/mail-items/${id}`,
    );
    await app.waitFor("return !window.beforeReload && document.querySelector('h1')?.textContent === 'Mail Item'", {
      message: "the mail item screen",
    });
  }

  before(async () => {
    service = await startServiceDouble();
    service.reset();
    service.seed({
      users: [administrator],
      "mail-items": [item("m-scan", "uploads/entry-0001.jpg"), item("m-letter", "uploads/entry-0002.PDF")],
    });
    const tokens = service.tokensFor(administrator.email);
    accessToken = tokens.accessToken;
    app = await startProgram({ home: await makeHome() });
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

  it("draws the item's image, fetched from the service with the bearer token", async () => {
    await openItem("m-scan");

    const source = await app.waitFor(documentImageDrawn, { message: "the drawn document image" });
    assert.match(source, /^blob:/);
    const fileRequests = service.requests().filter((request) => request.path === "/mail-items/m-scan/image");
    assert.equal(fileRequests.length, 1);
    assert.equal(fileRequests[0].headers.authorization, `Bearer ${accessToken}`);
    assert.equal(fileRequests[0].status, 200);
    assert.equal(await app.executeAsync(documentImagePainted), true);
    await app.screenshot("mail-item-image");
  });

  it("shows a PDF item in the document frame", async () => {
    await openItem("m-letter");

    await app.waitFor(documentFrameShown, { message: "the PDF in the Mail document frame" });
    assert.equal(await app.execute("return document.querySelector('img[alt=Mail]')"), null);
    const fileRequests = service.requests().filter((request) => request.path === "/mail-items/m-letter/image");
    assert.equal(fileRequests[0].headers.authorization, `Bearer ${accessToken}`);
    // The engine's viewer sits in a frame of its own inside the blob frame; it numbers the pages it could draw.
    await app.switchToFrame(0);
    await app.switchToFrame(0);
    try {
      await app.waitFor("return document.querySelector('#pageNumber')?.value === '1'", {
        message: "the PDF's first page in the viewer",
      });
    } finally {
      await app.switchToFrame(null);
    }
    await app.screenshot("mail-item-pdf");
  });
});
