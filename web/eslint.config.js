import js from "@eslint/js";
import { defineConfig } from "eslint/config";
import jsxA11y from "eslint-plugin-jsx-a11y";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

import { folderRules } from "./lint/folder-rules.js";

// The folders build on each other in this order, and none imports from a folder after it. The request layer and
// the kit stand side by side: the kit knows nothing of the service.
const folderOrder = {
  order: ["api", "kit", "layout", "features", "app"],
  apart: [{ folder: "kit", from: "api", reason: "the kit knows nothing of the service" }],
  // What a folder imports from a later one all the same: the sidebar shows the review queue's count.
  exceptions: [{ folder: "layout", module: "features/mail-items/review-api" }],
};
// Tests of any folder may also build the app's query client, whose cache defaults they check; the helpers in
// test/ stand outside the order.
const testFolderOrder = { ...folderOrder, exceptions: [...folderOrder.exceptions, { module: "app/query-client" }] };

// Which modules of other features each feature may import: a feature builds only on the features that come before
// it (no-import-cycle keeps that one way), and takes from them only what they share. The mail items screen and
// the validation results save exports through the export download as a screen starts it; the rule configuration
// reads a property's schema; the batch screen shows mail item thumbnails and review badges; the dashboard counts
// the batch list. A feature folder missing here may use no other feature.
const featureUses = {
  batches: ["mail-items/mail-items-api", "mail-items/mail-thumbnail", "mail-items/review-status-badge"],
  dashboard: ["batches/batches-api"],
  "mail-items": ["exports/use-screen-export", "exports/export-request"],
  "rule-engine": ["exports/use-screen-export", "exports/export-request", "schemas/schema-api"],
};

// A screen is the module that a route row loads lazily: the sign-in and property choice screens, the frame, and
// every feature's `*-page` module. Only the route table may import one; anything else that did would pull the
// screen's code into its own chunk and out of the lazy split.
const screenModules = ["-page$", "/app-frame$", "/property-selector$"];

const layered = ["{api,kit,layout,features,app}/**/*.{ts,tsx}"];
const layeredTests = ["{api,kit,layout,features,app}/**/*.test.{ts,tsx}"];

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
  // Each folder's rules hold for its tests too, but for the query client above and the screens they render.
  {
    files: layered,
    plugins: { tolvarin: folderRules },
    rules: {
      "tolvarin/import-path": "error",
      "tolvarin/folder-order": ["error", folderOrder],
      "tolvarin/feature-uses": ["error", featureUses],
      "tolvarin/no-import-cycle": "error",
    },
  },
  { files: layeredTests, rules: { "tolvarin/folder-order": ["error", testFolderOrder] } },
  {
    files: layered,
    ignores: ["app/route-table.tsx", "**/*.test.{ts,tsx}"],
    rules: { "tolvarin/screen-imports": ["error", screenModules] },
  },
  {
    // The service double, the browser tests and the build configuration run in Node, not in the page.
    files: ["test/service/**", "test/browser/**", "lint/**", "*.config.{js,ts}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
