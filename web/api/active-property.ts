const ACTIVE_PROPERTY_KEY = "tolvarin_active_property_id";

// The property an operator works for. No request carries it: it only steers where the sign-in screen and the
// frame guard let an operator-only user go. The id is never checked against the property list.
export const activePropertyStore = {
  get(): string | null {
    return localStorage.getItem(ACTIVE_PROPERTY_KEY);
  },
  set(id: string): void {
    localStorage.setItem(ACTIVE_PROPERTY_KEY, id);
  },
  clear(): void {
    localStorage.removeItem(ACTIVE_PROPERTY_KEY);
  },
};
