import { describe, expect, it } from "vitest";

import { DATE_TIME_FORMAT, STAMP_FORMAT, dateText } from "@/layout/date-text";

describe("dateText", () => {
  it.each([
    ["the day and time", DATE_TIME_FORMAT, /^2026-03-04, 9:30/],
    ["the month and day", STAMP_FORMAT, /^Mar 4/],
  ])("writes %s the service sent", (_case, format, expected) => {
    expect(dateText("2026-03-04T09:30:00", format)).toMatch(expected);
  });

  it.each([null, undefined, "", "  ", "next Tuesday", 8.64e15 + 1, -8.64e15 - 1])(
    "shows %j, which no date reads, as missing",
    (sent) => {
      expect(dateText(sent, STAMP_FORMAT)).toBe("—");
    },
  );

  it("reads a number as milliseconds since 1970", () => {
    const sent = "2026-03-04T09:30:00";
    expect(dateText(new Date(sent).getTime(), DATE_TIME_FORMAT)).toBe(dateText(sent, DATE_TIME_FORMAT));
  });
});
