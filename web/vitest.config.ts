import path from "node:path";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [react()],
  resolve: { alias: { "@": path.resolve(import.meta.dirname) } },
  define: { __TOLVARIN_API_BASE_URL__: JSON.stringify("http://service.test/api/v1") },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**", "test/browser/**"],
    setupFiles: ["test/setup.ts"],
    css: false,
    unstubGlobals: true,
    restoreMocks: true,
    // A limit for a test that hangs, not a measure of speed: on a busy machine a screen's first render alone can
    // take seconds.
    testTimeout: 20_000,
    hookTimeout: 20_000,
  },
});
