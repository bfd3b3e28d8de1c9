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
  },
});
