import { describe, expect, it } from "vitest";

import { ADMIN } from "./accounts";
import { useBrowserSuite } from "./harness";
import {
  countObjectUrls,
  imageRequests,
  liveObjectUrls,
  mailItems,
  openMailItems,
} from "./mail-items-data";
import { shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();

// A page of files takes a while to arrive and be drawn on a busy machine.
const LOADED = { timeout: 20_000 };

// What each row's thumbnail shows: "image" (drawn, with its natural width), "broken" (an image element that could
// not draw its file), "placeholder" or "loading".
function thumbnails() {
  return suite.page.locator("tbody [data-slot=mail-thumbnail]").evaluateAll((elements) =>
    elements.map((element) => {
      if (element instanceof HTMLImageElement) {
        if (!element.complete) return "loading";
        return element.naturalWidth > 0 ? "image" : "broken";
      }
      return element.getAttribute("data-state") === "loading" ? "loading" : "placeholder";
    }),
  );
}

describe("thumbnails", () => {
  it("load each row's file with the bearer token alone", async () => {
    await openMailItems(
      suite,
      mailItems(4, (index) => (index === 2 ? { s3Key: "uploads/entry-3.JPG" } : {})),
    );

    await expect.poll(thumbnails, LOADED).toEqual(["image", "image", "image", "image"]);
    const token = await suite.page.evaluate(() => localStorage.getItem("tolvar_access_token"));
    const requests = imageRequests(suite);
    expect(requests.map((request) => request.path).sort()).toEqual([
      "/mail-items/m1/image",
      "/mail-items/m2/image",
      "/mail-items/m3/image",
      "/mail-items/m4/image",
    ]);
    for (const request of requests) {
      expect(request.headers.authorization).toBe("Bearer " + token);
      expect(request.headers["content-type"]).toBeUndefined();
    }
  });

  it("show the placeholder for a refused or missing file, and a PDF's square stays blank", async () => {
    const { page, service } = suite;
    service.answerNext({
      path: "/mail-items/m1/image",
      status: 401,
      body: { message: "Unauthorized", statusCode: 401 },
    });
    const keys = [{}, { s3Key: null }, { s3Key: "uploads/entry-3.pdf" }, { s3Key: "entry-4.tiff" }];
    await openMailItems(suite, mailItems(4, (index) => keys[index] ?? {}));

    await expect.poll(thumbnails, LOADED).toEqual(["placeholder", "placeholder", "broken", "placeholder"]);
    // A refused file is not a refused session: no renewal, no sign-out.
    expect(await page.evaluate(() => location.hash)).toBe("#/mail-items");
    expect(await page.evaluate(() => localStorage.getItem("tolvar_refresh_token"))).not.toBeNull();
    expect(service.requests().filter((request) => request.path.startsWith("/auth/token"))).toEqual([]);
    expect(await tableRow(suite.page, "Entrant 1").isVisible()).toBe(true);
  });
});

describe("object URLs", () => {
  it("are released when the list moves to another page", async () => {
    const { page } = suite;
    await countObjectUrls(suite);
    await openMailItems(suite, mailItems(25));
    await expect.poll(async () => (await liveObjectUrls(suite)).length, LOADED).toBe(20);
    const firstPage = await liveObjectUrls(suite);

    await page.getByRole("button", { name: "Next" }).click();

    await expect.poll(thumbnails, LOADED).toEqual(Array(5).fill("image"));
    const secondPage = await liveObjectUrls(suite);
    expect(secondPage).toHaveLength(5);
    expect(secondPage.filter((url) => firstPage.includes(url))).toEqual([]);
  });

  it("stay with the rows that stay on screen across a search keystroke and a cancelled deletion", async () => {
    const { page } = suite;
    await countObjectUrls(suite);
    await openMailItems(suite, mailItems(20));
    await expect.poll(thumbnails, LOADED).toEqual(Array(20).fill("image"));
    const shown = await liveObjectUrls(suite);
    expect(shown).toHaveLength(20);
    expect(imageRequests(suite)).toHaveLength(20);

    // Every row's file name holds an "e", so the search keeps all 20 rows.
    await page.getByPlaceholder("Search by name, code, file…").press("e");
    await page.getByRole("button", { name: "Row actions" }).first().click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    await shownQuestion(page).getByRole("button", { name: "Cancel" }).click();
    await shownQuestion(page).waitFor({ state: "detached" });

    await expect.poll(thumbnails, LOADED).toEqual(Array(20).fill("image"));
    expect(imageRequests(suite)).toHaveLength(20);
    expect((await liveObjectUrls(suite)).sort()).toEqual(shown.sort());
  });

  it("are made only for the rows that appear anew when the search narrows and widens", async () => {
    const { page } = suite;
    await countObjectUrls(suite);
    await openMailItems(suite, mailItems(12));
    await expect.poll(thumbnails, LOADED).toEqual(Array(12).fill("image"));
    const search = page.getByPlaceholder("Search by name, code, file…");

    // "entry-1" keeps entry-1, entry-10, entry-11 and entry-12.
    await search.fill("entry-1");
    await expect.poll(thumbnails, LOADED).toEqual(Array(4).fill("image"));
    expect(imageRequests(suite)).toHaveLength(12);
    const kept = await liveObjectUrls(suite);
    expect(kept).toHaveLength(4);

    await search.fill("");
    await expect.poll(thumbnails, LOADED).toEqual(Array(12).fill("image"));
    const paths = imageRequests(suite).map((request) => request.path);
    expect(paths.slice(12).sort()).toEqual(
      ["m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9"].map((id) => "/mail-items/" + id + "/image"),
    );
    const live = await liveObjectUrls(suite);
    expect(live).toHaveLength(12);
    expect(kept.every((url) => live.includes(url))).toBe(true);
  });

  it("are released when the mail item screen changes item and when it is left", async () => {
    const { page } = suite;
    await countObjectUrls(suite);
    await openMailItems(suite, mailItems(2), ADMIN, "/mail-items/m1");
    const documentDrawn = () =>
      page
        .getByRole("img", { name: "Mail" })
        .evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth);
    await expect.poll(documentDrawn).toBeGreaterThan(0);
    const first = await liveObjectUrls(suite);
    expect(first).toHaveLength(1);

    await page.evaluate(() => {
      location.hash = "/mail-items/m2";
    });
    await page.getByText("entry-2.png", { exact: true }).first().waitFor();
    await expect.poll(documentDrawn).toBeGreaterThan(0);
    const second = await liveObjectUrls(suite);
    expect(second).toHaveLength(1);
    expect(second).not.toEqual(first);

    await page.evaluate(() => {
      location.hash = "/exports";
    });
    await page.getByRole("heading", { name: "Exports" }).waitFor();
    expect(await liveObjectUrls(suite)).toEqual([]);
  });
});
