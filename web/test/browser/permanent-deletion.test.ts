// Permanent deletion works the same on both administration screens: a question names the row, Cancel sends
// nothing, a confirmed deletion takes the row and the question away, and a refusal keeps both.
import { describe, expect, it } from "vitest";

import type { AnswerOverride } from "../service/server.mjs";
import { ADMIN, OPERATOR } from "./accounts";
import { fillerProperty, fillerUser, listQueries, MAPLE_PROPERTY, openProperties, openUsers } from "./admin-data";
import { useBrowserSuite } from "./harness";
import { changes, notice, shownQuestion, tableRow } from "./page-parts";

const suite = useBrowserSuite();

interface Screen {
  // What one row is, as the tests' names say it.
  noun: string;
  open(): Promise<void>;
  listPath: string;
  // The row deleted or kept, and what the question and the notice say of it.
  row: string;
  question: string;
  said: string;
  deleted: string;
  deletion: string;
  // A row whose deletion the service refuses, the override that makes it refuse (none where it refuses on its
  // own) and its message.
  refusedRow: string;
  refusal?: AnswerOverride;
  refusalMessage: string;
  // Eleven rows, so the last one sits alone on page 2.
  openElevenRows(): Promise<void>;
  lastRow: string;
}

const SCREENS: Screen[] = [
  {
    noun: "property",
    open: () => openProperties(suite),
    listPath: "/properties",
    row: "Maple Rewards",
    question: "Permanently delete property?",
    said: "This will permanently delete Maple Rewards and all associated data. This action cannot be undone.",
    deleted: "Maple Rewards permanently deleted",
    deletion: "/properties/p2/permanent",
    refusedRow: "Harbour Lights",
    refusal: {
      method: "DELETE",
      path: "/properties/p1/permanent",
      status: 409,
      body: { message: "Property has batches", statusCode: 409 },
    },
    refusalMessage: "Property has batches",
    openElevenRows: () =>
      openProperties(suite, [...Array.from({ length: 10 }, (_, index) => fillerProperty(index)), MAPLE_PROPERTY]),
    lastRow: "Maple Rewards",
  },
  {
    noun: "user",
    open: () => openUsers(suite),
    listPath: "/users",
    row: OPERATOR.email,
    question: "Permanently delete user?",
    said: "This will permanently delete operator@tolvarin.test and all associated data. This action cannot be undone.",
    deleted: "operator@tolvarin.test permanently deleted",
    deletion: "/users/u-operator/permanent",
    // The service refuses to delete the account that asks.
    refusedRow: ADMIN.email,
    refusalMessage: "You cannot delete your own account",
    openElevenRows: () =>
      openUsers(suite, { users: [ADMIN, ...Array.from({ length: 10 }, (_, index) => fillerUser(index))] }),
    lastRow: "filler9@",
  },
];

describe.each(SCREENS)("permanent deletion of a $noun", (screen) => {
  it("deletes nothing when the question is cancelled", async () => {
    const { page } = suite;
    await screen.open();
    await tableRow(page, screen.row).getByRole("button", { name: "Delete" }).click();
    const question = page.getByRole("alertdialog", { name: screen.question });
    expect(await question.textContent()).toContain(screen.said);

    await question.getByRole("button", { name: "Cancel" }).click();

    await question.waitFor({ state: "detached" });
    expect(changes(suite.service)).toEqual([]);
  });

  it(`deletes a confirmed ${screen.noun} and the question goes with its row`, async () => {
    const { page } = suite;
    await screen.open();
    await tableRow(page, screen.row).getByRole("button", { name: "Delete" }).click();

    await page.getByRole("button", { name: "Delete permanently" }).click();

    await notice(page, screen.deleted).waitFor();
    await tableRow(page, screen.row).waitFor({ state: "detached" });
    await shownQuestion(page).waitFor({ state: "detached" });
    expect(changes(suite.service)).toEqual([{ method: "DELETE", path: screen.deletion, body: null }]);
  });

  it("keeps the question and the row when the service refuses the deletion", async () => {
    const { page, service } = suite;
    if (screen.refusal) service.answerNext(screen.refusal);
    await screen.open();
    await tableRow(page, screen.refusedRow).getByRole("button", { name: "Delete" }).click();

    await page.getByRole("button", { name: "Delete permanently" }).click();

    await notice(page, screen.refusalMessage).waitFor();
    expect(await shownQuestion(page).isVisible()).toBe(true);
    expect(await page.getByRole("button", { name: "Delete permanently" }).isEnabled()).toBe(true);
    expect(await tableRow(page, screen.refusedRow).count()).toBe(1);
  });

  it("shows the last page that still has rows after a deletion emptied the last one", async () => {
    const { page } = suite;
    await screen.openElevenRows();
    await page.getByRole("button", { name: "Next" }).click();
    await tableRow(page, screen.lastRow).getByRole("button", { name: "Delete" }).click();

    await page.getByRole("button", { name: "Delete permanently" }).click();

    await page.getByText("1–10 of 10 results").waitFor();
    expect(listQueries(suite, screen.listPath).at(-1)).toBe("?page=1&limit=10");
  });
});
