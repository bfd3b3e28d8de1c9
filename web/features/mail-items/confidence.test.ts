import { describe, expect, it } from "vitest";

import {
  fieldConfidence,
  listConfidence,
  minConfidenceText,
  thresholdOf,
} from "@/features/mail-items/confidence";

describe("the list's confidence", () => {
  it.each([
    { value: 95.5, shown: { text: "96%", tone: "green" } },
    { value: 96, shown: { text: "96%", tone: "green" } },
    { value: 100, shown: { text: "100%", tone: "green" } },
    { value: 95.4, shown: { text: "95%", tone: "yellow" } },
    { value: 79.5, shown: { text: "80%", tone: "yellow" } },
    { value: 79.4, shown: { text: "79%", tone: "red" } },
    { value: 0.4, shown: { text: "0%", tone: "red" } },
    { value: "88.2", shown: { text: "88%", tone: "yellow" } },
    { value: 0, shown: null },
    { value: "0", shown: null },
    { value: null, shown: null },
    { value: undefined, shown: null },
    { value: "", shown: null },
    { value: "n/a", shown: null },
  ])("$value → $shown", ({ value, shown }) => {
    expect(listConfidence(value)).toEqual(shown);
  });
});

describe("an item's lowest confidence as text", () => {
  it.each([
    { value: 82.5, text: "83%" },
    { value: "71.49", text: "71%" },
    { value: 0, text: "—" },
    { value: null, text: "—" },
    { value: undefined, text: "—" },
  ])("$value → $text", ({ value, text }) => {
    expect(minConfidenceText(value)).toBe(text);
  });
});

describe("an item's threshold", () => {
  it.each([
    { item: undefined, threshold: 96 },
    { item: {}, threshold: 96 },
    { item: { confidenceThreshold: null }, threshold: 96 },
    { item: { confidenceThreshold: 90 }, threshold: 90 },
    { item: { confidenceThreshold: "92.5" }, threshold: 92.5 },
    { item: { confidenceThreshold: 0 }, threshold: 0 },
    { item: { confidenceThreshold: "0" }, threshold: 0 },
  ])("$item → $threshold", ({ item, threshold }) => {
    expect(thresholdOf(item)).toBe(threshold);
  });
});

describe("a field's confidence against the threshold", () => {
  it.each([
    { score: 95.6, threshold: 96, result: { confident: false, shown: 96 } },
    { score: "97.2", threshold: 96, result: { confident: true, shown: 97 } },
    { score: "95.6", threshold: 96, result: { confident: false, shown: 96 } },
    { score: null, threshold: 96, result: { confident: false, shown: 0 } },
    { score: "n/a", threshold: 96, result: { confident: false, shown: 0 } },
    { score: 96, threshold: 96, result: { confident: true, shown: 96 } },
    { score: 104, threshold: 96, result: { confident: true, shown: 100 } },
    { score: 0, threshold: 96, result: { confident: false, shown: 0 } },
    { score: undefined, threshold: 96, result: { confident: false, shown: 0 } },
    { score: 0, threshold: 0, result: { confident: true, shown: 0 } },
  ])("$score against $threshold", ({ score, threshold, result }) => {
    expect(fieldConfidence(score, threshold)).toEqual(result);
  });
});
