// The double's in-memory state. Every resource module keeps its records in a named collection, so a test can
// seed any resource the same way and a new resource needs no change here.

/**
 * @typedef {{ id: string, email: string, password: string, roles: string[], propertyId: string | null,
 *   isActive?: boolean }} ServiceUser
 */

export function createStore() {
  return {
    /** @type {Map<string, Record<string, unknown>[]>} */
    collections: new Map(),
    /** access token -> user id */
    accessTokens: new Map(),
    /** refresh token -> user id */
    refreshTokens: new Map(),
    /** @type {object[]} */
    log: [],
    /** @type {{ remaining: number, status: number, body?: unknown, statusText?: string,
     *   headers?: Record<string, string>, method?: string, path?: string }[]} */
    overrides: [],
    /** @type {{ method?: string, path?: string, ms?: number }[]} */
    holds: [],
    /** @type {Set<() => void>} the releases of the answers held now, which `releaseAnswers` sends */
    held: new Set(),
    /** counts the double's request events (arrivals and ends), so a test can order them */
    events: 0,
    nextId: 1,
  };
}

/** @typedef {ReturnType<typeof createStore>} Store */

/** The records of one resource; created empty on first use. */
export function collection(/** @type {Store} */ store, /** @type {string} */ name) {
  let records = store.collections.get(name);
  if (!records) {
    records = [];
    store.collections.set(name, records);
  }
  return records;
}

/** A fresh id with the resource's prefix ("prop-7"); ids stay unique across a reset. */
export function newId(/** @type {Store} */ store, /** @type {string} */ prefix) {
  return prefix + "-" + store.nextId++;
}

/** Empties everything but the id counter. */
export function resetStore(/** @type {Store} */ store) {
  store.collections.clear();
  store.accessTokens.clear();
  store.refreshTokens.clear();
  store.log.length = 0;
  store.overrides.length = 0;
  store.holds.length = 0;
  for (const release of [...store.held]) release();
}
