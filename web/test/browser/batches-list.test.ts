import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";

import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";

import type { FormPart } from "../service/server.mjs";
import { ADMIN, OPERATOR, signedInAs, storedKeys, waitForPath, type Account } from "./accounts";
import { batch } from "./batches-data";
import { useBrowserSuite } from "./harness";
import {
  cellTexts,
  choose,
  holdRequests,
  notices,
  shownDialog,
  shownQuestion,
  tableLoaded,
  tableRow,
} from "./page-parts";

const suite = useBrowserSuite();

const PROPERTIES = [
  { id: "p-harbour", name: "Harbour Lights", isActive: true },
  { id: "p-north", name: "Northgate Draw", isActive: true },
];

beforeEach(() => {
  suite.service.seed({ users: [ADMIN, OPERATOR], properties: PROPERTIES });
});

async function openBatches(account: Account = ADMIN) {
  await signedInAs(suite, account, account.propertyId ?? undefined);
  await suite.openApp("/batches");
  await suite.page.getByRole("heading", { name: "Batches", level: 1 }).waitFor();
}

// Each row's property, status, counts and creation time.
async function rowTexts() {
  await tableLoaded(suite.page);
  return (await cellTexts(suite.page)).map((row) => row.slice(1, 5));
}

const footer = () => suite.page.locator("[data-slot=data-table-footer]").innerText();
const listRequests = () =>
  suite.service.requests().filter((request) => request.method === "GET" && request.path === "/batches");
const writes = () => suite.service.requests().filter((request) => request.method !== "GET");

describe("batch list", () => {
  it("shows each batch's property, status, counts and creation time", async () => {
    suite.service.seed({
      batches: [
        batch("b1", { status: "processing", processedItems: 1 }),
        batch("b2", { propertyName: undefined, propertyId: "p-north", status: "archived" }),
      ],
    });
    await openBatches();

    expect(await rowTexts()).toEqual([
      ["Harbour Lights", "Processing", "1/8", "Dec 10, 2026, 02:05 p.m."],
      ["p-north", "archived", "8/8", "Dec 10, 2026, 02:05 p.m."],
    ]);
    expect(listRequests().map((request) => request.search)).toEqual(["?page=1&limit=10"]);
  });

  it("asks the service for one status and searches only the page on screen, in lower case", async () => {
    const batches = Array.from({ length: 12 }, (_, index) =>
      batch("b" + index, index === 11 ? { propertyName: undefined, propertyId: "p-north" } : {}),
    );
    batches[0] = batch("b0", { propertyName: "Northgate Draw", status: "processing" });
    suite.service.seed({ batches });
    await openBatches();
    await suite.page.getByRole("button", { name: "Next" }).click();
    await suite.page.getByText("Page 2 of 2").waitFor();

    await suite.page.getByRole("textbox", { name: "Search by property" }).fill("NORTH");

    // Back on page 1, which holds the named Northgate batch but not the one known only by its id.
    await expect.poll(rowTexts).toEqual([["Northgate Draw", "Processing", "8/8", "Dec 10, 2026, 02:05 p.m."]]);
    expect(await footer()).toContain("1–10 of 12 results");
    await suite.page.getByRole("button", { name: "Next" }).click();
    await expect.poll(rowTexts).toEqual([["p-north", "Complete", "8/8", "Dec 10, 2026, 02:05 p.m."]]);

    await suite.page.getByRole("textbox", { name: "Search by property" }).fill("nothing like it");
    await suite.page.getByText("No results found.").waitFor();
    expect(await footer()).toContain("1–10 of 12 results");

    await suite.page.getByRole("textbox", { name: "Search by property" }).fill("");
    await choose(suite.page, "Status", "Processing");
    await expect.poll(rowTexts).toEqual([["Northgate Draw", "Processing", "8/8", "Dec 10, 2026, 02:05 p.m."]]);
    expect(listRequests().at(-1)?.search).toBe("?page=1&limit=10&status=processing");
    await choose(suite.page, "Status", "All statuses");
    await expect.poll(async () => (await rowTexts()).length).toBe(10);
  });
});

describe("deleting batches", () => {
  async function askToDelete(row: number) {
    await suite.page.getByRole("button", { name: "Row actions" }).nth(row).click();
    await suite.page.getByRole("menuitem", { name: "Delete" }).click();
    return shownQuestion(suite.page);
  }

  it("deletes one batch only after the confirmation, and nothing on Cancel", async () => {
    const { page, service } = suite;
    service.seed({ batches: [batch("b1"), batch("b2", { propertyName: "Second" })] });
    await openBatches();
    await page.getByText("Second").waitFor();

    let question = await askToDelete(0);
    expect(await question.getByRole("heading").textContent()).toBe("Delete batch?");
    await question.getByRole("button", { name: "Cancel" }).click();
    await question.waitFor({ state: "detached" });
    expect(writes()).toEqual([]);

    question = await askToDelete(1);
    await question.getByRole("button", { name: "Delete" }).click();

    await page.getByText("Batch deleted").waitFor();
    await question.waitFor({ state: "detached" });
    expect(writes().map((request) => request.method + " " + request.path)).toEqual(["DELETE /batches/b2"]);
    await expect.poll(rowTexts).toEqual([["Harbour Lights", "Complete", "8/8", "Dec 10, 2026, 02:05 p.m."]]);
  });

  it("keeps a row's open menu open while the list reloads after a deletion", async () => {
    const { page, service } = suite;
    service.seed({ batches: [batch("b1"), batch("b2", { propertyName: "Second" })] });
    await openBatches();
    await page.getByText("Second").waitFor();
    // The reload that follows the deletion waits until the other row's menu is open.
    const reload = await holdRequests(page, "**/api/v1/batches?**");

    const question = await askToDelete(0);
    await question.getByRole("button", { name: "Delete" }).click();
    await page.getByText("Batch deleted").waitFor();
    await question.waitFor({ state: "detached" });
    await tableRow(page, "Second").getByRole("button", { name: "Row actions" }).click();
    const menu = page.getByRole("menu");
    await menu.getByRole("menuitem", { name: "View" }).waitFor();
    reload.release();

    await expect.poll(rowTexts).toEqual([["Second", "Complete", "8/8", "Dec 10, 2026, 02:05 p.m."]]);
    expect(await menu.getByRole("menuitem", { name: "View" }).isVisible()).toBe(true);
  });

  it("reports a failed deletion and closes the question, leaving the row", async () => {
    const { page, service } = suite;
    service.seed({ batches: [batch("b1")] });
    await openBatches();
    await page.getByText("Harbour Lights").waitFor();
    service.answerNext({ method: "DELETE", status: 409, body: { message: "Batch is still processing" } });

    const question = await askToDelete(0);
    await question.getByRole("button", { name: "Delete" }).click();

    await page.getByText("Batch is still processing").waitFor();
    await question.waitFor({ state: "detached" });
    expect(await rowTexts()).toHaveLength(1);
  });

  it("deletes the selected batches together and clears the selection; a failure keeps it", async () => {
    const { page, service } = suite;
    service.seed({ batches: [batch("b1"), batch("b2"), batch("b3", { propertyName: "Kept" })] });
    await openBatches();
    await page.getByText("Kept").waitFor();
    const select = (row: number) => page.getByRole("checkbox", { name: "Select row" }).nth(row).click();
    await select(0);
    await select(1);

    service.answerNext({ method: "DELETE", status: 503, body: { message: "Try again later" } });
    await page.getByRole("button", { name: "Delete selected" }).click();
    let question = shownQuestion(page);
    expect(await question.getByRole("heading").textContent()).toBe("Delete 2 batch(es)?");
    await question.getByRole("button", { name: "Delete" }).click();
    await page.getByText("Try again later").waitFor();
    await question.waitFor({ state: "detached" });
    expect(await page.getByText("2 selected").isVisible()).toBe(true);

    await page.getByRole("button", { name: "Delete selected" }).click();
    question = shownQuestion(page);
    await question.getByRole("button", { name: "Delete" }).click();

    await page.getByText("2 batch(es) deleted").waitFor();
    expect(writes().map((request) => request.body)).toEqual([{ ids: ["b1", "b2"] }, { ids: ["b1", "b2"] }]);
    await expect.poll(rowTexts).toEqual([["Kept", "Complete", "8/8", "Dec 10, 2026, 02:05 p.m."]]);
    await expect.poll(() => page.locator("[data-slot=data-table-bulk-bar]").count()).toBe(0);
  });

  it("shows the last page that still has rows after a deletion empties the last one", async () => {
    const { page, service } = suite;
    service.seed({
      batches: Array.from({ length: 11 }, (_, index) => batch("b" + index, { propertyName: "Batch " + index })),
    });
    await openBatches();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("Batch 10").waitFor();

    const question = await askToDelete(0);
    await question.getByRole("button", { name: "Delete" }).click();

    await page.getByText("Page 1 of 1").waitFor();
    expect(await footer()).toContain("1–10 of 10 results");
    expect(await rowTexts()).toHaveLength(10);
  });
});

describe("uploading a batch", () => {
  let folder: string;

  beforeAll(async () => {
    folder = await mkdtemp(path.join(os.tmpdir(), "tolvarin-batch-folder-"));
    await mkdir(path.join(folder, "week 2"));
    for (const name of ["a.pdf", "b.PDF", "week 2/c.pdf", "photo.jpg", "week 2/scan.png"]) {
      await writeFile(path.join(folder, name), "%PDF-" + name);
    }
  });
  afterAll(() => rm(folder, { recursive: true, force: true }));

  const dialog = () => shownDialog(suite.page);
  const FILES = [
    { name: "scan.PDF", mimeType: "application/pdf", buffer: Buffer.from([37, 80, 68, 70, 0, 255, 13, 10]) },
    { name: "photo.JPEG", mimeType: "image/jpeg", buffer: Buffer.from([255, 216, 255, 224]) },
    { name: "scan.tif", mimeType: "image/tiff", buffer: Buffer.from("tiff") },
  ];

  async function openDialog(account: Account = ADMIN) {
    await openBatches(account);
    await suite.page.getByRole("button", { name: "Upload Batch" }).click();
    await dialog().getByRole("heading", { name: "Upload Batch" }).waitFor();
  }

  async function chooseProperty(name: string) {
    await dialog().locator("#upload-batch-property").click();
    await suite.page.getByRole("option", { name, exact: true }).click();
  }

  async function pickFiles(files: typeof FILES) {
    const chooser = suite.page.waitForEvent("filechooser");
    await dialog().getByRole("button", { name: "Select Files" }).click();
    await (await chooser).setFiles(files);
  }
  const upload = () => dialog().getByRole("button", { name: "Upload", exact: true }).click();
  const batchWrites = () => writes().filter((request) => request.path.startsWith("/batches"));

  it("creates the batch, sends the kept files as parts under their own names, and opens the new batch", async () => {
    const { page } = suite;
    await openDialog();
    await chooseProperty("Northgate Draw");
    await pickFiles(FILES);
    expect(await dialog().getByText("2 files selected").textContent()).toBe(
      "2 files selected — scan.PDF, photo.JPEG",
    );

    await upload();

    await page.getByRole("heading", { name: /^Batch batch-/, level: 1 }).waitFor();
    const [create, send] = batchWrites();
    expect(create).toMatchObject({ method: "POST", path: "/batches", body: { propertyId: "p-north" } });
    expect(JSON.stringify(create?.body)).toBe('{"propertyId":"p-north"}');
    const batchId = suite.service.records("batches")[0]?.id;
    expect(send?.path).toBe("/batches/" + batchId + "/items");
    expect(send?.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    expect((send?.body as FormPart[]).map(({ name, filename, base64 }) => ({ name, filename, base64 }))).toEqual(
      FILES.slice(0, 2).map((file) => ({ name: "files", filename: file.name, base64: file.buffer.toString("base64") })),
    );
    await waitForPath(suite, "/batches/" + batchId);
    expect(await notices(suite.page).allTextContents()).toContain("Batch created — 2 image(s) queued for processing");
  });

  it("keeps only the PDFs of a picked folder and sends them without their folder path", async () => {
    await openDialog();
    await chooseProperty("Harbour Lights");
    const chooser = suite.page.waitForEvent("filechooser");
    await dialog().getByRole("button", { name: "Select Folder" }).click();
    await (await chooser).setFiles(folder);

    const line = await dialog().getByText("files selected from folder").textContent();
    expect(line).toMatch(/^3 files selected from folder — /);
    await upload();
    await suite.page.getByRole("heading", { name: /^Batch batch-/, level: 1 }).waitFor();

    const parts = batchWrites()[1]?.body as FormPart[];
    expect(parts.map((part) => part.filename).sort()).toEqual(["a.pdf", "b.PDF", "c.pdf"]);
  });

  it.each([
    {
      case: "the create is refused",
      fail: { method: "POST", path: "/batches", status: 400, body: { message: ["propertyId must be a UUID"] } },
      text: "propertyId must be a UUID",
    },
    {
      case: "the files are too large",
      fail: { method: "POST", path: "/batches/", status: 413, statusText: "Payload Too Large" },
      text: "Payload Too Large",
    },
    {
      case: "the session has expired",
      fail: { method: "POST", path: "/batches/", status: 401, body: { message: "Token expired" } },
      text: "Token expired",
    },
  ])("shows why when $case, stays open, and a retry does not leave an empty batch", async ({ fail, text }) => {
    const { page, service } = suite;
    await openDialog();
    await chooseProperty("Harbour Lights");
    await pickFiles(FILES);
    const tokens = await storedKeys(suite);
    service.answerNext(fail);

    await upload();

    await page.getByText(text).waitFor();
    expect(await dialog().getByRole("button", { name: "Upload", exact: true }).isEnabled()).toBe(true);
    expect(await storedKeys(suite)).toEqual(tokens);
    await upload();
    await page.getByRole("heading", { name: /^Batch batch-/, level: 1 }).waitFor();
    expect(service.records("batches")).toHaveLength(1);
    expect(batchWrites().filter((request) => request.path === "/batches" && request.status === 201)).toHaveLength(1);
  });

  it("creates a new batch when the property was changed after a failed upload", async () => {
    const { page, service } = suite;
    await openDialog();
    await chooseProperty("Harbour Lights");
    await pickFiles(FILES);
    service.answerNext({ method: "POST", path: "/batches/", status: 500, body: { message: "Storage unavailable" } });
    await upload();
    await page.getByText("Storage unavailable").waitFor();

    await chooseProperty("Northgate Draw");
    await upload();

    await page.getByRole("heading", { name: /^Batch batch-/, level: 1 }).waitFor();
    expect(service.records("batches").map((record) => record.propertyId)).toEqual(["p-north", "p-harbour"]);
  });

  it("opens a picker only from the pick buttons, never from the Files label", async () => {
    const { page } = suite;
    await openDialog();
    const opened: boolean[] = [];
    page.on("filechooser", (chooser) => opened.push(chooser.isMultiple()));

    await dialog().getByText("Files", { exact: true }).click();
    const chooser = page.waitForEvent("filechooser");
    await dialog().getByRole("button", { name: "Select Folder" }).click();
    await chooser;

    // Only the folder picker, which takes one folder, has opened.
    expect(opened).toEqual([false]);
  });

  it("refuses to send without a property and without files", async () => {
    const { page } = suite;
    await openDialog();
    expect(await dialog().getByRole("button", { name: "Upload", exact: true }).isDisabled()).toBe(true);

    await pickFiles(FILES);
    await upload();

    await page.getByText("Select a property first").waitFor();
    expect(batchWrites()).toEqual([]);
  });

  it("keeps an operator on their own property, also after closing and opening again", async () => {
    const { page } = suite;
    await openDialog(OPERATOR);
    const choice = dialog().locator("#upload-batch-property");
    await expect.poll(() => choice.textContent()).toBe("Harbour Lights");
    expect(await choice.isDisabled()).toBe(true);

    await pickFiles(FILES);
    await dialog().getByRole("button", { name: "Cancel" }).click();
    await dialog().waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Upload Batch" }).click();

    expect(await choice.textContent()).toBe("Harbour Lights");
    expect(await dialog().getByText("selected").count()).toBe(0);
  });
});
