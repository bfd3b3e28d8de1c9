// Dates are always written the Canadian way, in the web view's own time zone.

// Month, day and time of day.
export const STAMP_FORMAT = new Intl.DateTimeFormat("en-CA", {
  month: "short",
  day: "numeric",
  hour: "2-digit",
  minute: "2-digit",
});

export const DATE_TIME_FORMAT = new Intl.DateTimeFormat("en-CA", { dateStyle: "short", timeStyle: "short" });

export const MISSING_DATE = "—";

// A time the service left out, sent as null, or sent in a form no date reads shows as missing: read as it comes,
// null would be the first of January 1970 and anything else "Invalid Date".
export function dateText(sent: string | null | undefined, format: Intl.DateTimeFormat): string {
  if (sent === null || sent === undefined || sent.trim() === "") return MISSING_DATE;
  const time = new Date(sent);
  return Number.isNaN(time.getTime()) ? MISSING_DATE : format.format(time);
}
