import path from "node:path";
import { defineConfig } from "vitest/config";

// Browser tests: Node drives Chromium against the built client (TOLVARIN_WEB_DIST) and the service test double.
// Files run one after another: each starts its own Chromium and the double on its fixed port.
export default defineConfig({
  resolve: { alias: { "@": path.resolve(import.meta.dirname) } },
  test: {
    environment: "node",
    include: ["test/browser/**/*.test.ts"],
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 60_000,
    restoreMocks: true,
    // A poll waits for what the page does next, never for how soon: a busy machine may take longer than a second.
    expect: { poll: { timeout: 10_000 } },
  },
});
