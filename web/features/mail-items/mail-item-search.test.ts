import { describe, expect, it } from "vitest";

import type { MailItem } from "@/features/mail-items/mail-items-api";
import { matchesSearch } from "@/features/mail-items/mail-item-search";

const item: MailItem = {
  id: "m1",
  status: "processed",
  originalFilename: "Scan-0042.PNG",
  extractedFullName: "Ada Tremblay",
  extractedEntryCode: "HL-4821",
  extractedCity: "Gatineau",
  extractedEmail: "ada@harbour.test",
};

describe("the search over the rows on screen", () => {
  it.each([
    { search: "", keeps: true },
    { search: "scan-0042", keeps: true },
    { search: "TREMBLAY", keeps: true },
    { search: "hl-48", keeps: true },
    { search: "harbour.test", keeps: true },
    { search: "gatineau", keeps: false },
    { search: " ada", keeps: false },
    { search: "tremblay ", keeps: false },
    { search: "Ada T", keeps: true },
  ])("'$search' keeps the row: $keeps", ({ search, keeps }) => {
    expect(matchesSearch(item, search)).toBe(keeps);
  });

  it("counts missing values as empty texts", () => {
    const bare: MailItem = { id: "m2", status: "uploaded", extractedFullName: null };
    expect(matchesSearch(bare, "a")).toBe(false);
    expect(matchesSearch(bare, "")).toBe(true);
  });
});
