import path from "node:path";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// The service's address is fixed when the client is built; the shell reads no configuration at run time.
const apiBaseUrl = process.env.TOLVARIN_API_BASE_URL || "https://api.tolvarin.ca/api/v1";

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: { alias: { "@": path.resolve(import.meta.dirname) } },
  define: { __TOLVARIN_API_BASE_URL__: JSON.stringify(apiBaseUrl) },
  build: {
    outDir: process.env.TOLVARIN_WEB_OUT_DIR || "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
});
