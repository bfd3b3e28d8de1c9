import { describe, expect, it } from "vitest";

import { reorderedFieldIds } from "@/features/schemas/field-order";

describe("reorderedFieldIds", () => {
  it.each([
    { ids: ["a", "b", "c", "d"], dragged: "a", target: "c", sent: ["b", "c", "a", "d"] },
    { ids: ["a", "b", "c"], dragged: "a", target: "c", sent: ["b", "c", "a"] },
    { ids: ["a", "b", "c"], dragged: "c", target: "a", sent: ["c", "a", "b"] },
    { ids: ["a", "b", "c"], dragged: "b", target: "c", sent: ["a", "c", "b"] },
    { ids: ["a", "b", "c"], dragged: "b", target: "a", sent: ["b", "a", "c"] },
    { ids: ["a", "b", "c"], dragged: "b", target: "b", sent: null },
    { ids: ["a", "b"], dragged: "gone", target: "a", sent: null },
    { ids: ["a", "b"], dragged: "a", target: "gone", sent: null },
  ])("$dragged onto $target in $ids sends $sent", ({ ids, dragged, target, sent }) => {
    expect(reorderedFieldIds(ids, dragged, target)).toEqual(sent);
  });
});
