// A small data set for running the double by hand; tests seed their own.
export const demoSeed = {
  users: [
    { id: "user-admin", email: "admin@tolvarin.test", password: "admin-pass", roles: ["admin"], propertyId: null },
    {
      id: "user-operator",
      email: "operator@tolvarin.test",
      password: "operator-pass",
      roles: ["operator"],
      propertyId: "prop-harbour",
      propertyIds: ["prop-harbour"],
      lastLogin: "2025-03-03T14:20:00Z",
    },
  ],
  properties: [
    {
      id: "prop-harbour",
      name: "Harbour Lights Sweepstakes",
      contactEmail: "contest@harbour.test",
      campaignStart: "2025-01-01",
      campaignEnd: "2025-12-31",
      multiEntryLimit: 1,
      confidenceThreshold: 96,
      exportSchedule: "0 6 * * 1",
      isActive: true,
      customRules: [],
    },
    {
      id: "prop-maple",
      name: "Maple Rewards",
      contactEmail: "rewards@maple.test",
      campaignStart: null,
      campaignEnd: null,
      multiEntryLimit: 3,
      confidenceThreshold: 90,
      exportSchedule: null,
      isActive: false,
      customRules: [],
    },
  ],
};
