import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { EXTRACTED_FIELDS, type ExtractedData, type MailItem } from "@/features/mail-items/mail-items-api";
import { thresholdOf } from "@/features/mail-items/confidence";
import {
  approvalBody,
  isLowField,
  rejectionBody,
  takeCorrections,
  useReviewCorrections,
  type Corrections,
} from "@/features/mail-items/review-corrections";

const SCORES = { fullName: 79.6, city: 80, address: 95.9 };
const DATA: ExtractedData = {
  fullName: "Ana Roy",
  city: "Laval",
  address: "12 Rue des Pins",
  email: "ana@x.test",
  phone: null,
  confidenceScores: SCORES,
};

function lowFields(item: Pick<MailItem, "confidenceThreshold" | "extractedData">) {
  const threshold = thresholdOf(item);
  return EXTRACTED_FIELDS.filter(({ key }) => isLowField(item.extractedData, key, threshold)).map(({ key }) => key);
}

describe("which fields the reviewer checks", () => {
  it.each<{ case: string; threshold?: MailItem["confidenceThreshold"]; data?: ExtractedData | null; low: string[] }>([
    // The e-mail has no score and counts as 0; the phone has no value and is never asked for.
    { case: "a threshold of 80, the city's score equal to it", threshold: 80, low: ["fullName", "email"] },
    { case: "a threshold sent as text", threshold: "80", low: ["fullName", "email"] },
    { case: "no threshold: 96", low: ["fullName", "address", "city", "email"] },
    { case: "a threshold of null: 96", threshold: null, low: ["fullName", "address", "city", "email"] },
    { case: "a threshold of 0", threshold: 0, low: [] },
    { case: 'a threshold of "0"', threshold: "0", low: [] },
    { case: "no scores at all", threshold: 50, data: { fullName: "Ana", city: "" }, low: ["fullName"] },
    { case: "no data", threshold: 80, data: null, low: [] },
  ])("$case", ({ threshold, data = DATA, low }) => {
    expect(lowFields({ confidenceThreshold: threshold, extractedData: data })).toEqual(low);
  });

  it("also takes an empty field below the threshold as a correction, but never one without a value", () => {
    const data: ExtractedData = {
      ...DATA,
      province: "",
      entryCode: "HL-1",
      confidenceScores: { ...SCORES, entryCode: 99 },
    };

    expect(takeCorrections(data, 80)).toEqual({ fullName: "Ana Roy", province: "", email: "ana@x.test" });
    expect(Object.keys(takeCorrections(data, 80))).toEqual(["fullName", "province", "email"]);
  });
});

describe("the decision body", () => {
  const taken = takeCorrections({ fullName: "Ana Roy", city: "Lavl", province: "", postalCode: "H7N" }, 96);

  it.each<{ case: string; notes: string; corrections: Corrections; sent: string }>([
    { case: "nothing low, no notes", notes: "", corrections: {}, sent: '{"decision":"approve"}' },
    { case: "notes of spaces", notes: "  ", corrections: {}, sent: '{"decision":"approve","notes":"  "}' },
    {
      case: "untouched corrections, an empty field among them",
      notes: "",
      corrections: taken,
      sent:
        '{"decision":"approve",' +
        '"updatedFields":{"fullName":"Ana Roy","city":"Lavl","province":null,"postalCode":"H7N"}}',
    },
    {
      case: "one typed, one emptied",
      notes: "checked twice",
      corrections: { ...taken, city: "Laval", postalCode: "" },
      sent:
        '{"decision":"approve","notes":"checked twice",' +
        '"updatedFields":{"fullName":"Ana Roy","city":"Laval","province":null,"postalCode":null}}',
    },
    {
      case: "a typed text of spaces",
      notes: "",
      corrections: { city: " " },
      sent: '{"decision":"approve","updatedFields":{"city":" "}}',
    },
  ])("approving with $case", ({ notes, corrections, sent }) => {
    expect(JSON.stringify(approvalBody(notes, corrections))).toBe(sent);
  });

  it.each([
    { notes: "", sent: '{"decision":"reject"}' },
    { notes: " ", sent: '{"decision":"reject","notes":" "}' },
  ])("rejecting with notes $notes.length long sends no corrections", ({ notes, sent }) => {
    expect(JSON.stringify(rejectionBody(notes))).toBe(sent);
  });
});

describe("corrections across reloads", () => {
  const first: ExtractedData = {
    fullName: "Ana Roy",
    city: "Lavl",
    postalCode: "H7N",
    confidenceScores: { fullName: 50, city: 50, postalCode: 50 },
  };

  it.each<{ case: string; reloaded: ExtractedData; threshold?: number; corrections: Corrections }>([
    {
      case: "changed values: typed fields stay, the others follow",
      reloaded: { ...first, fullName: "Ana Roi", city: "Laval (QC)", postalCode: "H7N 1A1" },
      corrections: { fullName: "Ana Roi", city: "Laval", postalCode: "" },
    },
    {
      case: "changed scores: a typed field no longer low stays, an untouched one leaves, a new one joins",
      reloaded: {
        ...first,
        email: "ana@x.test",
        confidenceScores: { fullName: 99, city: 99, postalCode: 99 },
      },
      corrections: { city: "Laval", postalCode: "", email: "ana@x.test" },
    },
    {
      case: "a raised threshold",
      reloaded: { ...first, confidenceScores: { fullName: 50, city: 90, postalCode: 50 }, phone: "819" },
      threshold: 95,
      corrections: { fullName: "Ana Roy", city: "Laval", postalCode: "", phone: "819" },
    },
    {
      case: "the same data again",
      reloaded: structuredClone(first),
      corrections: { fullName: "Ana Roy", city: "Laval", postalCode: "" },
    },
  ])("$case", ({ reloaded, threshold = 80, corrections }) => {
    const { result, rerender } = renderHook(({ data, threshold }) => useReviewCorrections(data, threshold), {
      initialProps: { data: first, threshold: 80 },
    });
    act(() => result.current.type("city", "Laval"));
    act(() => result.current.type("postalCode", ""));

    rerender({ data: reloaded, threshold });

    expect(result.current.corrections).toEqual(corrections);
    expect(Object.keys(result.current.corrections)).toEqual(Object.keys(corrections));
    expect([...result.current.typed]).toEqual(["city", "postalCode"]);
  });

  it("takes the corrections from the first answer once the item arrives", () => {
    const { result, rerender } = renderHook(({ data }) => useReviewCorrections(data, 80), {
      initialProps: { data: undefined as ExtractedData | undefined },
    });
    expect(result.current.corrections).toEqual({});

    rerender({ data: first });

    expect(result.current.corrections).toEqual({ fullName: "Ana Roy", city: "Lavl", postalCode: "H7N" });
  });
});
