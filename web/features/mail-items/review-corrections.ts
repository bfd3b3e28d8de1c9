import { useState } from "react";

import { EXTRACTED_FIELDS, type ExtractedData, type ExtractedFieldKey } from "@/features/mail-items/mail-items-api";
import { percentValue } from "@/features/mail-items/confidence";
import type { ReviewDecision } from "@/features/mail-items/review-api";

// The texts an approval sends per field, in the order of EXTRACTED_FIELDS.
export type Corrections = Partial<Record<ExtractedFieldKey, string>>;

type FieldValue = string | null | undefined;

// An empty text is as good as nothing to look at.
export function isFound(value: FieldValue): value is string {
  return value !== null && value !== undefined && value !== "";
}

// A field without a score was not read with any confidence at all.
export function fieldScore(data: ExtractedData | null | undefined, key: ExtractedFieldKey): number {
  return percentValue(data?.confidenceScores?.[key]) ?? 0;
}

// Low fields are the ones the reviewer is shown an input for. The exact score decides, not the rounded one shown.
export function isLowField(data: ExtractedData | null | undefined, key: ExtractedFieldKey, threshold: number): boolean {
  return isFound(data?.[key]) && fieldScore(data, key) < threshold;
}

// Every field below the threshold is confirmed or corrected by an approval, an empty one included: the service
// then records that it stays empty.
export function takeCorrections(data: ExtractedData | null | undefined, threshold: number): Corrections {
  const corrections: Corrections = {};
  for (const { key } of EXTRACTED_FIELDS) {
    const value = data?.[key];
    if (value !== null && value !== undefined && fieldScore(data, key) < threshold) corrections[key] = value;
  }
  return corrections;
}

// After the item reloads, what the reviewer typed stands, even where the new data no longer asks for it; every
// field the reviewer left alone follows the new data.
export function keepTyped(
  fresh: Corrections,
  previous: Corrections,
  typed: ReadonlySet<ExtractedFieldKey>,
): Corrections {
  const corrections: Corrections = {};
  for (const { key } of EXTRACTED_FIELDS) {
    const text = typed.has(key) ? previous[key] : fresh[key];
    if (text !== undefined) corrections[key] = text;
  }
  return corrections;
}

function withNotes(notes: string): { notes?: string } {
  return notes === "" ? {} : { notes };
}

// Every correction is sent, changed or not; an emptied one says the field has no value.
export function approvalBody(notes: string, corrections: Corrections): ReviewDecision {
  const entries = Object.entries(corrections).map(([key, text]) => [key, text === "" ? null : text]);
  return {
    decision: "approve",
    ...withNotes(notes),
    ...(entries.length > 0 ? { updatedFields: Object.fromEntries(entries) } : {}),
  };
}

// A rejection never carries corrections.
export function rejectionBody(notes: string): ReviewDecision {
  return { decision: "reject", ...withNotes(notes) };
}

interface CorrectionsState {
  data: ExtractedData | null | undefined;
  threshold: number;
  corrections: Corrections;
  typed: ReadonlySet<ExtractedFieldKey>;
}

export interface ReviewCorrections {
  corrections: Corrections;
  // The fields the reviewer has typed in.
  typed: ReadonlySet<ExtractedFieldKey>;
  type(key: ExtractedFieldKey, text: string): void;
}

// The corrections of one item on screen. They follow the item's data as it loads and reloads, in the same
// render, so an input never shows a value older than the data beside it.
export function useReviewCorrections(data: ExtractedData | null | undefined, threshold: number): ReviewCorrections {
  const [state, setState] = useState<CorrectionsState>(() => ({
    data,
    threshold,
    corrections: takeCorrections(data, threshold),
    typed: new Set(),
  }));

  let current = state;
  if (state.data !== data || state.threshold !== threshold) {
    current = {
      data,
      threshold,
      corrections: keepTyped(takeCorrections(data, threshold), state.corrections, state.typed),
      typed: state.typed,
    };
    setState(current);
  }

  return {
    corrections: current.corrections,
    typed: current.typed,
    type(key, text) {
      setState((previous) => ({
        ...previous,
        // Only a field already among the corrections has an input, so the order of the fields stays.
        corrections: { ...previous.corrections, [key]: text },
        typed: new Set(previous.typed).add(key),
      }));
    },
  };
}
