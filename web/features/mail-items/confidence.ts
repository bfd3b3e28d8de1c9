import type { MailItem, Percent } from "@/features/mail-items/mail-items-api";

// The threshold an item is judged by when it names none. Deliberately not the 95 that a new property's form
// proposes: the two are unrelated.
export const DEFAULT_CONFIDENCE_THRESHOLD = 96;

export const MISSING_VALUE = "—";

// A percentage as a number; null when absent or not a number at all (an empty text included).
export function percentValue(value: Percent | null | undefined): number | null {
  if (value === null || value === undefined) return null;
  if (typeof value === "string" && value.trim() === "") return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

// Whole percent, halves upward.
export function roundPercent(value: number): number {
  return Math.floor(value + 0.5);
}

// An item's lowest field confidence: "—" when the service has none, which it also says with 0.
export function minConfidenceText(value: Percent | null | undefined): string {
  const number = percentValue(value);
  return number === null || number === 0 ? MISSING_VALUE : roundPercent(number) + "%";
}

export function thresholdOf(item: Pick<MailItem, "confidenceThreshold"> | undefined): number {
  return percentValue(item?.confidenceThreshold) ?? DEFAULT_CONFIDENCE_THRESHOLD;
}

// A field's score on its bar: the exact score decides whether it is confident, the bar shows it rounded and
// never beyond full. A score that is missing or no number at all counts as 0.
export function fieldConfidence(score: Percent | null | undefined, threshold: number) {
  const exact = percentValue(score) ?? 0;
  return { confident: exact >= threshold, shown: Math.min(100, roundPercent(exact)) };
}

export type ConfidenceTone = "green" | "yellow" | "red";

// The list's reading of an item's lowest confidence: the rounded value decides the colour, so 95.5 shows as a
// green "96%". Null when there is nothing to show.
export function listConfidence(value: Percent | null | undefined): { text: string; tone: ConfidenceTone } | null {
  const number = percentValue(value);
  if (number === null || number === 0) return null;
  const rounded = roundPercent(number);
  return { text: rounded + "%", tone: rounded >= 96 ? "green" : rounded >= 80 ? "yellow" : "red" };
}
