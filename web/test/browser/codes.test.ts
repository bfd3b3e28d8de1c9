import { beforeEach, describe, expect, it } from "vitest";

import { ADMIN, signedInAs } from "./accounts";
import { useBrowserSuite } from "./harness";
import { cellTexts, notice } from "./page-parts";

const suite = useBrowserSuite();

// A step that cannot happen fails with its locator instead of running into the test's own time limit.
beforeEach(() => {
  suite.page.setDefaultTimeout(10_000);
});

const PROPERTIES = [
  { id: "p1", name: "Harbour Lights", isActive: true },
  { id: "p2", name: "Maple Rewards", isActive: true },
];

// Twelve codes, so that page 2 exists at a page size of 10; the first four carry the cases worth seeing.
const CODES = [
  { id: "c1", code: "ABC-001", propertyId: "p1", timesUsed: 0, createdAt: "2025-01-06T15:00:00" },
  { id: "c2", code: "ABC-002", propertyId: "p2", timesUsed: 1, createdAt: "2025-01-06T15:00:00" },
  { id: "c3", code: "XYZ-003", propertyId: "p1", timesUsed: 2, createdAt: "2025-02-10T09:00:00" },
  { id: "c4", code: "XYZ-004", propertyId: "p-elsewhere", timesUsed: 5, createdAt: "2025-02-10T09:00:00" },
  ...Array.from({ length: 8 }, (_, index) => ({
    id: "c" + (index + 5),
    code: "FILL-" + (index + 5),
    propertyId: "p1",
    timesUsed: 0,
    createdAt: "2025-03-01T09:00:00",
  })),
];

async function openCodes() {
  const { page, service } = suite;
  service.seed({ users: [ADMIN], properties: PROPERTIES, codes: CODES });
  await signedInAs(suite, ADMIN);
  await suite.openApp("/codes");
  await page.getByRole("heading", { name: "Codes", level: 1 }).waitFor();
  await page.getByText("1–10 of 12 results").waitFor();
}

function listSearches() {
  return suite.service
    .requests()
    .filter((request) => request.method === "GET" && request.path === "/codes")
    .map((request) => request.search);
}

describe("the code list", () => {
  it("asks for page and size only, and shows names, use counts and dates", async () => {
    await openCodes();

    expect(listSearches()).toEqual(["?page=1&limit=10"]);
    expect((await cellTexts(suite.page)).slice(0, 4)).toEqual([
      ["ABC-001", "Harbour Lights", "Unused", "2025-01-06", "Delete"],
      ["ABC-002", "Maple Rewards", "1", "2025-01-06", "Delete"],
      ["XYZ-003", "Harbour Lights", "2 (dup)", "2025-02-10", "Delete"],
      ["XYZ-004", "p-elsewhere", "5 (dup)", "2025-02-10", "Delete"],
    ]);
  });

  it("sends one request per typed letter, each on page 1, and a lone space as it is", async () => {
    const { page } = suite;
    await openCodes();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–12 of 12 results").waitFor();

    await page.getByPlaceholder("Search codes…").pressSequentially("abc");
    await page.getByText("1–2 of 2 results").waitFor();
    await page.getByPlaceholder("Search codes…").fill(" ");
    await expect.poll(() => listSearches().at(-1)).toBe("?page=1&limit=10&search=+");

    expect(listSearches()).toEqual([
      "?page=1&limit=10",
      "?page=2&limit=10",
      "?page=1&limit=10&search=a",
      "?page=1&limit=10&search=ab",
      "?page=1&limit=10&search=abc",
      "?page=1&limit=10&search=+",
    ]);
  });

  it.each([
    {
      change: "the property filter",
      act: async () => {
        await suite.page.getByRole("combobox", { name: "Property filter" }).click();
        await suite.page.getByRole("option", { name: "Harbour Lights" }).click();
      },
      search: "?page=1&limit=10&propertyId=p1",
    },
    {
      change: "the page size",
      act: async () => {
        await suite.page.getByRole("combobox", { name: "Rows per page" }).click();
        await suite.page.getByRole("option", { name: "20" }).click();
      },
      search: "?page=1&limit=20",
    },
  ])("goes back to page 1 on a change of $change", async ({ act, search }) => {
    const { page } = suite;
    await openCodes();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("11–12 of 12 results").waitFor();

    await act();

    await expect.poll(() => listSearches().at(-1)).toBe(search);
    expect(listSearches()).toEqual(["?page=1&limit=10", "?page=2&limit=10", search]);
  });

  it("deletes a code at once, and keeps the row when the service refuses", async () => {
    const { page, service } = suite;
    await openCodes();
    const deleteButtons = page.getByRole("button", { name: "Delete" });

    await deleteButtons.first().click();
    await notice(suite.page, "Code deleted").waitFor();
    await page.getByText("1–10 of 11 results").waitFor();

    service.answerNext({ method: "DELETE", status: 409, body: { message: "Code is in use" } });
    await deleteButtons.first().click();
    await notice(suite.page, "Code is in use").waitFor();

    expect(
      service
        .requests()
        .filter((request) => request.method === "DELETE")
        .map((request) => [request.path, request.status]),
    ).toEqual([
      ["/codes/c1", 200],
      ["/codes/c2", 409],
    ]);
    expect((await cellTexts(suite.page))[0]?.[0]).toBe("ABC-002");
  });
});

describe("uploading codes", () => {
  async function openDialog() {
    await suite.page.getByRole("button", { name: "Upload Codes" }).click();
    const dialog = suite.page.getByRole("dialog", { name: "Upload Codes" });
    await dialog.waitFor();
    return dialog;
  }

  async function chooseProperty(name: string) {
    await suite.page.getByRole("combobox", { name: "Property", exact: true }).click();
    await suite.page.getByRole("option", { name }).click();
  }

  const uploads = () => suite.service.requests().filter((request) => request.path === "/codes/upload");

  it("asks for a property first, then for at least one code, before sending anything", async () => {
    const { page } = suite;
    await openCodes();
    await page.getByRole("combobox", { name: "Property filter" }).click();
    await page.getByRole("option", { name: "Harbour Lights" }).click();
    const dialog = await openDialog();
    // The dialog's choice is its own, not the list's filter.
    expect(await dialog.getByRole("combobox", { name: "Property" }).textContent()).toBe("Select property");

    await dialog.getByRole("button", { name: "Import" }).click();
    await notice(suite.page, "Please select a property").waitFor();
    expect(await notice(suite.page, "Please enter at least one code").count()).toBe(0);

    await chooseProperty("Maple Rewards");
    await dialog.getByLabel("Codes (one per line)").fill(" \n\t\n");
    await dialog.getByRole("button", { name: "Import" }).click();
    await notice(suite.page, "Please enter at least one code").waitFor();

    expect(uploads()).toEqual([]);
  });

  it("sends every non-blank line trimmed, repeats included, counts them and reopens empty", async () => {
    const { page } = suite;
    await openCodes();
    let dialog = await openDialog();
    await chooseProperty("Harbour Lights");
    await dialog.getByLabel("Codes (one per line)").fill("NEW-1\r\n\r\n  NEW-2  \r\nNEW-1\r\nnew-3\r\n");

    await dialog.getByRole("button", { name: "Import" }).click();

    await notice(suite.page, "4 code(s) uploaded").waitFor();
    await dialog.waitFor({ state: "hidden" });
    expect(uploads().map((request) => Object.entries(request.body as object))).toEqual([
      [
        ["propertyId", "p1"],
        ["codes", ["NEW-1", "NEW-2", "NEW-1", "new-3"]],
      ],
    ]);
    await page.getByText("1–10 of 15 results").waitFor();

    dialog = await openDialog();
    expect(await dialog.getByLabel("Codes (one per line)").inputValue()).toBe("");
    expect(await dialog.getByRole("combobox", { name: "Property" }).textContent()).toBe("Select property");
  });

  it("keeps the text and property after a refusal and after a dismissal", async () => {
    const { page, service } = suite;
    service.answerNext({ path: "/codes/upload", status: 400, body: { message: ["codes must be unique"] } });
    await openCodes();
    let dialog = await openDialog();
    await chooseProperty("Maple Rewards");
    await dialog.getByLabel("Codes (one per line)").fill("A-1\nA-2");

    await dialog.getByRole("button", { name: "Import" }).click();
    await notice(suite.page, "codes must be unique").waitFor();
    expect(await dialog.isVisible()).toBe(true);
    expect(await dialog.getByLabel("Codes (one per line)").inputValue()).toBe("A-1\nA-2");

    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "hidden" });
    dialog = await openDialog();
    expect(await dialog.getByLabel("Codes (one per line)").inputValue()).toBe("A-1\nA-2");
    expect(await dialog.getByRole("combobox", { name: "Property" }).textContent()).toBe("Maple Rewards");
  });
});
