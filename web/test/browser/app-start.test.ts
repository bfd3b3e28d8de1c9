import { describe, expect, it } from "vitest";

import { useBrowserSuite } from "./harness";

const suite = useBrowserSuite();

const ADMIN = { id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null };

// Paths below the frame pass its guard only for a signed-in user; the others go to the sign-in screen.
async function signInAsAdministrator() {
  suite.service.seed({ users: [ADMIN] });
  await suite.storeTokens(suite.service.tokensFor(ADMIN.email));
}

describe("the built client at start", () => {
  it("sends #/ on to /dashboard in place of the history entry, so Back does not return to /", async () => {
    const { page } = suite;
    await signInAsAdministrator();
    await suite.openApp("/before");
    const entries = await page.evaluate(() => history.length);

    await page.evaluate(() => {
      window.location.hash = "/";
    });
    await page.waitForFunction(() => window.location.hash === "#/dashboard");
    expect(await page.evaluate(() => history.length)).toBe(entries + 1);

    await page.goBack();
    expect(new URL(page.url()).hash).toBe("#/before");
  });

  it("shows the router's error display for a hash that names no route", async () => {
    const { page } = suite;
    await signInAsAdministrator();
    await suite.openApp("/no-such-screen");

    await page.getByRole("heading", { name: "Unexpected Application Error!" }).waitFor();
    const status = page.getByRole("heading", { level: 3 });
    expect(await status.textContent()).toBe("404 Not Found");
    expect(await status.evaluate((element) => getComputedStyle(element).fontStyle)).toBe("italic");
  });
});

describe("the service double seen from the client's origin", () => {
  it("lets a JSON call with a bearer token through CORS, logs it and exposes Content-Disposition", async () => {
    const { page, service } = suite;
    service.seed({
      users: [{ id: "u1", email: "admin@tolvarin.test", password: "pw", roles: ["admin"], propertyId: null }],
    });
    const { accessToken, refreshToken } = service.tokensFor("admin@tolvarin.test");
    service.answerNext({
      path: "/exports/download",
      status: 200,
      body: "PK",
      headers: { "Content-Disposition": 'attachment; filename="entries.xlsx"' },
    });
    // Stays on a page of the origin that loads none of the client, so the calls below are the only ones.
    await suite.storeTokens({ accessToken, refreshToken });

    const answer = await page.evaluate(async (url) => {
      const response = await fetch(url, {
        headers: {
          "Content-Type": "application/json",
          Authorization: "Bearer " + localStorage.getItem("tolvar_access_token"),
        },
      });
      return { status: response.status, body: await response.json() };
    }, service.apiBaseUrl + "/auth/me");
    const download = await page.evaluate(async (url) => {
      const response = await fetch(url, { method: "POST", headers: { "Content-Type": "application/json" } });
      return response.headers.get("Content-Disposition");
    }, service.apiBaseUrl + "/exports/download");

    expect(answer).toEqual({
      status: 200,
      body: { id: "u1", email: "admin@tolvarin.test", roles: ["admin"], propertyId: null },
    });
    const [logged] = service.requests();
    expect(logged).toMatchObject({ method: "GET", path: "/auth/me", status: 200 });
    expect(logged?.headers["content-type"]).toBe("application/json");
    expect(logged?.headers.authorization).toBe("Bearer " + accessToken);
    expect(logged?.headers.origin).toBe(suite.appUrl);
    expect(download).toBe('attachment; filename="entries.xlsx"');
  });
});
