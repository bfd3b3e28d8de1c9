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
      "no-restricted-imports": ["error", { patterns: [{ group: screenModules, message: screenMessage }] }],
      "no-restricted-syntax": [
        "error",
        {
          selector: "ImportExpression[source.value=/(-page|\\/app-frame|\\/property-selector)$/]",
          message: screenMessage,
        },
      ],
    },
  },
  {
    // The service double, the browser tests and the build configuration run in Node, not in the page.
    files: ["test/service/**", "test/browser/**", "*.config.{js,ts}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
