import { readdirSync } from "node:fs";

import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import jsxA11y from "eslint-plugin-jsx-a11y";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// A screen is the module that a route row loads lazily: the sign-in and property choice screens, the frame, and
// every feature's `*-page` module. Only the route table may import one; anything else that did would pull the
// screen's code into its own chunk and out of the lazy split.
const screenModules = ["**/*-page", "**/app-frame", "**/property-selector"];
const screenMessage = "Screens are loaded by the route table in app/ only; move what you need out of the screen.";
const screenPattern = { group: screenModules, message: screenMessage };

// Which modules of other features each feature may import: a feature builds only on the features that come before
// it, and takes from them only what they share. The mail items screen and the validation results save exports
// through the export download as a screen starts it; the rule configuration reads a property's schema; the batch
// screen shows mail item thumbnails and review badges; the dashboard counts the batch list. A feature folder
// missing here may use no other feature.
const featureUses = {
  batches: ["mail-items/mail-items-api", "mail-items/mail-thumbnail", "mail-items/review-status-badge"],
  dashboard: ["batches/batches-api"],
  "mail-items": ["exports/use-screen-export", "exports/export-request"],
  "rule-engine": ["exports/use-screen-export", "exports/export-request", "schemas/schema-api"],
};
const features = readdirSync(new URL("features", import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// Forbids every import of a feature module but those in `allowed` ("feature/module") and the folder's own.
function featureBoundary(own, allowed, message) {
  const except = [...(own ? [own + "/"] : []), ...allowed.map((module) => module + "$")];
  return { regex: "^@/features/" + except.map((part) => "(?!" + part + ")").join(""), message };
}

// A relative path out of the folder would slip past the boundaries, which read the "@/" form.
const aliasOnly = { regex: "^\\.\\./", message: "Import from another folder through its @/ path." };

const allowedText = (allowed) =>
  allowed.length ? "only @/features/" + allowed.join(", @/features/") : "none of their modules";

const boundaries = [
  {
    files: ["api/**", "kit/**"],
    patterns: [
      featureBoundary(undefined, [], "The request layer and the kit come before every feature and import none."),
    ],
  },
  {
    files: ["layout/**"],
    patterns: [
      featureBoundary(
        undefined,
        ["mail-items/review-api"],
        "The frame reads only the review queue's count from the features (@/features/mail-items/review-api).",
      ),
    ],
  },
  ...features.map((feature) => {
    const allowed = featureUses[feature] ?? [];
    return {
      files: ["features/" + feature + "/**"],
      patterns: [
        featureBoundary(
          feature,
          allowed,
          "features/" + feature + " may use from other features " + allowedText(allowed) + ": a feature builds " +
            "only on those that come before it, through what they share.",
        ),
      ],
    };
  }),
].map((boundary) => ({ ...boundary, patterns: [...boundary.patterns, aliasOnly] }));

export default defineConfig(
  { ignores: ["dist/", "test-results/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: "error" },
    languageOptions: { globals: { ...globals.browser } },
    rules: { "@typescript-eslint/consistent-type-imports": ["error", { fixStyle: "inline-type-imports" }] },
  },
  {
    ...reactHooks.configs.flat.recommended,
    files: ["**/*.{ts,tsx}"],
    // Node code without React, whose `use…` helpers are suite set-ups, not hooks.
    ignores: ["test/browser/**", "test/service/**"],
  },
  { ...jsxA11y.flatConfigs.recommended, files: ["**/*.tsx"] },
  {
    files: ["**/*.tsx"],
    rules: { "jsx-a11y/label-has-associated-control": ["error", { labelComponents: ["Label"] }] },
  },
  {
    files: ["**/*.{ts,tsx}"],
    ignores: ["app/**", "test/**", "**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": ["error", { patterns: [screenPattern] }],
      "no-restricted-syntax": [
        "error",
        {
          selector: "ImportExpression[source.value=/(-page|\\/app-frame|\\/property-selector)$/]",
          message: screenMessage,
        },
      ],
    },
  },
  // Each folder's boundary holds for its tests too; its other files also keep the screen rule above, which a
  // later setting of the same rule would otherwise replace.
  ...boundaries.flatMap(({ files, patterns }) => [
    { files, rules: { "no-restricted-imports": ["error", { patterns }] } },
    {
      files,
      ignores: ["**/*.test.{ts,tsx}"],
      rules: { "no-restricted-imports": ["error", { patterns: [screenPattern, ...patterns] }] },
    },
  ]),
  {
    // The service double, the browser tests and the build configuration run in Node, not in the page.
    files: ["test/service/**", "test/browser/**", "*.config.{js,ts}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
