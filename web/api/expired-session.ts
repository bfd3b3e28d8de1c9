import { tokenStorage } from "@/api/token-storage";

// Only the tokens go: the active property and the query cache survive, so the next sign-in on this profile
// picks up where the user left off. The hash router then shows the sign-in screen.
export function endExpiredSession(): void {
  tokenStorage.clear();
  window.location.hash = "/login";
}
