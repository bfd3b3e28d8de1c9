import { describe, expect, it } from "vitest";

import { pathSegment } from "@/api/path-segment";

describe("pathSegment", () => {
  it.each([
    ["p1", "p1"],
    [42, "42"],
    ["a/b", "a%2Fb"],
    ["a?b=1", "a%3Fb%3D1"],
    ["a#b", "a%23b"],
    ["100%", "100%25"],
    ["..", ".."],
    ["é ü", "%C3%A9%20%C3%BC"],
  ])("%s → %s", (id, segment) => {
    expect(pathSegment(id)).toBe(segment);
  });
});
