import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { administrator, signInScript, startServiceDouble } from "./service-double.mjs";
import { makeHome, startProgram } from "./harness.mjs";

const origin = "tolvarin://localhost";
const onSignInScreen = "return location.hash === '#/login' && document.getElementById('email') !== null";
// The web view decodes a large image apart from loading it; a picture taken before that shows an empty box.
const brandImagePainted = `
  const done = arguments[0];
  document.querySelector("img[alt=Tolvarin]").decode().then(() => requestAnimationFrame(() => done(true)), done);
`;
const sidebarShows = (email) =>
  `return document.querySelector('[data-slot=sidebar-footer]')?.textContent.includes(${JSON.stringify(email)})`;

describe("signing in inside the program", () => {
  let service;
  let home;
  let app;
  before(async () => {
    service = await startServiceDouble();
    service.seed({
      users: [administrator],
      "mail-items": Array.from({ length: 3 }, (_, index) => ({ id: `m${index}`, status: "needs_review" })),
    });
    home = await makeHome();
    // Launched by the test, so that it can be closed the way a user closes it and seen to end.
    app = await startProgram({ home, launch: "self" });
  });
  after(async () => {
    await app?.stop();
    await service?.close();
  });

  it("starts a fresh profile on the sign-in screen", async () => {
    await app.waitFor(onSignInScreen, { message: "the sign-in screen" });
    assert.equal(await app.executeAsync(brandImagePainted), true);
    await app.screenshot("sign-in");
  });

  it("signs in against the service from the private scheme's origin and lands in the frame", async () => {
    await app.execute(signInScript, administrator.email, administrator.password);
    await app.waitFor("return location.hash === '#/dashboard'", { message: "the move to the dashboard" });

    const requests = service.requests();
    const calls = requests
      .filter((request) => request.path.startsWith("/auth/"))
      .map((request) => `${request.method} ${request.path} ${request.status}`);
    const signIn = calls.indexOf("POST /auth/token 200");
    // Before it, the frame's guard and then the sign-in screen looked for a user without a token.
    assert.ok(signIn > 0 && calls.slice(0, signIn).every((call) => call === "GET /auth/me 401"), calls.join(", "));
    assert.deepEqual(calls.slice(signIn), ["POST /auth/token 200", "GET /auth/me 200", "GET /auth/me 200"]);
    assert.ok(requests.every((request) => request.headers.origin === origin));
    const stored = await app.execute("return localStorage.getItem('tolvar_access_token')");
    assert.equal(requests.at(-1).headers.authorization, `Bearer ${stored}`);

    // The dashboard has no screen yet; the export history is a screen of the frame.
    await app.execute("location.hash = '/exports'");
    await app.waitFor(sidebarShows(administrator.email), { message: "the frame's sidebar" });
    await app.waitFor("return document.querySelector('[data-slot=sidebar-menu-badge]')?.textContent === '3'", {
      message: "the review count",
    });
    assert.equal(await app.executeAsync(brandImagePainted), true);
    await app.screenshot("frame");
  });

  it("is still signed in when the program starts again on the same profile", async () => {
    await app.closeWindow();
    await app.exited;
    await app.stop();
    app = await startProgram({ home });

    await app.execute("location.hash = '/exports'");
    await app.waitFor(sidebarShows(administrator.email), { message: "the frame after a restart" });
    assert.equal(await app.execute("return location.hash"), "#/exports");
  });
});
