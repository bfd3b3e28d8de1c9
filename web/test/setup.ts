import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

// Files that run in Node (the service double's own tests) have no page to tidy.
if (typeof window !== "undefined") {
  // jsdom has no media queries; every screen inside the application frame asks one (the sidebar's narrow-window
  // check). Without a test's own simulation the window is wide.
  if (typeof window.matchMedia !== "function") {
    Object.defineProperty(window, "matchMedia", {
      configurable: true,
      value: (media: string) => ({
        media,
        matches: false,
        addEventListener: () => undefined,
        removeEventListener: () => undefined,
      }),
    });
  }
  afterEach(() => {
    cleanup();
    localStorage.clear();
    window.history.replaceState(null, "", "/");
  });
}
