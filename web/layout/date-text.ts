// Dates are always written the Canadian way, in the web view's own time zone.

// Month, day and time of day.
export const STAMP_FORMAT = new Intl.DateTimeFormat("en-CA", {
  month: "short",
  day: "numeric",
  hour: "2-digit",
  minute: "2-digit",
});

export const DATE_TIME_FORMAT = new Intl.DateTimeFormat("en-CA", { dateStyle: "short", timeStyle: "short" });

// A time the service sent in a form no date reads is shown as sent rather than as "Invalid Date".
export function dateText(sent: string, format: Intl.DateTimeFormat): string {
  const time = new Date(sent);
  return Number.isNaN(time.getTime()) ? sent : format.format(time);
}
