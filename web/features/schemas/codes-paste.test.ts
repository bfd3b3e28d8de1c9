import { describe, expect, it } from "vitest";

import { pastedCodes } from "@/features/schemas/codes-paste";

describe("pastedCodes", () => {
  it.each([
    { text: "", codes: [] },
    { text: "\n  \n\t\r\n", codes: [] },
    { text: "CODE001\r\n\r\n  CODE002 \r\nCODE001\r\n", codes: ["CODE001", "CODE002", "CODE001"] },
    { text: "\tab-1\t\nAB-1", codes: ["ab-1", "AB-1"] },
    { text: "two words\nsemi;colon,comma", codes: ["two words", "semi;colon,comma"] },
  ])("$text → $codes", ({ text, codes }) => {
    expect(pastedCodes(text)).toEqual(codes);
  });
});
