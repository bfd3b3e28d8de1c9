import { describe, expect, it } from "vitest";

import { userInitials } from "@/layout/user-initials";

describe("avatar initials", () => {
  it.each([
    { email: "jo@x.ca", initials: "JO" },
    { email: "Jo@x.ca", initials: "JO" },
    { email: "7a@x.ca", initials: "7A" },
    { email: "a.b@x.ca", initials: "A." },
    { email: "é@x.ca", initials: "É@" },
    { email: "😀z@x.ca", initials: "😀Z" },
    { email: undefined, initials: "??" },
  ])("shows $initials for $email", ({ email, initials }) => {
    expect(userInitials(email)).toBe(initials);
  });
});
