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

// A time as the service sends it: a text that the web view's date reading understands (ISO 8601 above all), or a
// number of milliseconds since 1970, which is what a time sent as a number means in JavaScript and JSON.
export type SentTime = string | number | null | undefined;

// A time the service left out, sent as null, or sent in a form no date reads shows as missing: read as it comes,
// null would be the first of January 1970 and anything else "Invalid Date", which no format writes.
export function dateText(sent: SentTime, format: Intl.DateTimeFormat): string {
  const readable = typeof sent === "number" || (typeof sent === "string" && sent.trim() !== "");
  const time = readable ? new Date(sent) : null;
  return time === null || Number.isNaN(time.getTime()) ? MISSING_DATE : format.format(time);
}
