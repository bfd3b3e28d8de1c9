import { isCancelledError, notifyManager, type Query, type QueryClient, type QueryKey } from "@tanstack/react-query";

// Every cache key of the client. A key begins with the resource's path segment, followed by the list
// parameters or the record's id; marking a key stale reaches every key that begins with the same elements.
// Parameter records compare by value, and a field without a value counts as absent.
export const queryKeys = {
  currentUser: ["auth", "me"] as const,
  properties: {
    all: ["properties"] as const,
    list: <P extends object>(params: P) => ["properties", params] as const,
    one: (id: string) => ["properties", id] as const,
  },
  mailItems: {
    all: ["mail-items"] as const,
    list: <P extends object>(params: P) => ["mail-items", params] as const,
    one: (id: string) => ["mail-items", id] as const,
  },
  review: {
    all: ["review"] as const,
    list: <P extends object>(params: P) => ["review", params] as const,
  },
  batches: {
    all: ["batches"] as const,
    list: <P extends object>(params: P) => ["batches", params] as const,
    one: (id: string) => ["batches", id] as const,
  },
  schema: (propertyId: string) => ["schema", propertyId] as const,
  codes: {
    all: ["codes"] as const,
    list: <P extends object>(params: P) => ["codes", params] as const,
  },
  entries: {
    all: ["entries"] as const,
    list: <P extends object>(params: P) => ["entries", params] as const,
  },
  exports: {
    list: <P extends object>(params: P) => ["exports", params] as const,
  },
  users: {
    all: ["users"] as const,
    list: <P extends object>(params: P) => ["users", params] as const,
  },
  userProperties: (userId: string) => ["user-properties", userId] as const,
  dashboard: {
    stats: ["dashboard", "stats"] as const,
    batches: (pageSize: number) => ["dashboard", "batches", pageSize] as const,
  },
};

// The changes the service can confirm, each with what it makes stale. Sign-out is not here: it empties the
// whole cache instead.
export type CacheChange =
  | { kind: "sign-in" }
  | { kind: "property-change" }
  | { kind: "mail-items-deletion" }
  | { kind: "review-decision" }
  | { kind: "batch-change" }
  | { kind: "batch-files-upload" }
  | { kind: "batch-update-event"; batchId: string }
  | { kind: "schema-change"; propertyId: string }
  | { kind: "code-change" }
  | { kind: "user-change" }
  | { kind: "assignment-change"; userId: string }
  | { kind: "export-download" };

// No change reaches the "dashboard" or "exports" keys: those reload only when their freshness runs out.
export function staleKeysAfter(change: CacheChange): QueryKey[] {
  switch (change.kind) {
    case "sign-in":
      return [queryKeys.currentUser];
    case "property-change":
      return [queryKeys.properties.all];
    case "mail-items-deletion":
      return [queryKeys.mailItems.all];
    case "review-decision":
      return [queryKeys.review.all, queryKeys.mailItems.all, queryKeys.batches.all];
    case "batch-change":
      return [queryKeys.batches.all];
    case "batch-update-event":
      return [queryKeys.batches.one(change.batchId)];
    case "schema-change":
      return [queryKeys.schema(change.propertyId)];
    case "code-change":
      return [queryKeys.codes.all];
    case "user-change":
      return [queryKeys.users.all];
    case "assignment-change":
      return [queryKeys.userProperties(change.userId), queryKeys.users.all];
    case "batch-files-upload":
    case "export-download":
      return [];
  }
}

// Call only after the service has confirmed the change: nothing is written into the cache ahead of the answer.
// Watched entries reload at once and the promise settles when they have; a mutation returns it from its success
// handler only where the change must wait for the reload (sign-in). Entries no screen watches reload when next
// shown.
//
// A load under way at the answer may have been read by the service before the change: it must not land as the
// entry's new state. The cache would hand a watched entry that has no answer yet that very load instead of
// starting another, and an unwatched one would count as fresh once it landed; so each is dropped here first, and
// its request ended. A watched entry's load is dropped without a trace, as the new load takes its place at once
// (its screen keeps its loading state or its rows meanwhile); an unwatched one goes back to what it held before
// that load.
export function markStaleAfter(client: QueryClient, change: CacheChange): Promise<void> {
  const reload = change.kind === "batch-update-event" ? reloadAfterAnnouncement : reloadAfterChange;
  const reloaded = notifyManager.batch(() =>
    staleKeysAfter(change).flatMap((queryKey) =>
      client
        .getQueryCache()
        .findAll({ queryKey })
        .map((query) => reload(client, query)),
    ),
  );
  return Promise.all(reloaded).then(() => undefined);
}

function reloadAfterChange(client: QueryClient, query: Query): Promise<void> {
  if (query.state.fetchStatus !== "idle") void query.cancel(reloadsAtOnce(query) ? { silent: true } : { revert: true });
  return markStale(client, query);
}

// An announcement is no change of the user's, and the service announces every step of its work, often faster than
// the entry loads. Dropping each load under way for a fresh one would leave the screen on what it showed before for
// as long as the announcements come. So a reload under way is dropped for a fresh one only when it is an ordinary
// reload; the fresh one, and a first load, are kept, and whatever is announced while they run brings exactly one
// more load once they have landed, answered or failed. A new state is so shown at least once every two load times,
// the last one read after the last announcement, and one request at most is under way for the entry.
function reloadAfterAnnouncement(client: QueryClient, query: Query): Promise<void> {
  const loading = query.promise;
  if (query.state.fetchStatus === "idle" || !loading || !reloadsAtOnce(query)) return reloadAfterChange(client, query);
  if (query.state.data === undefined || keptLoads.has(loading)) return followUp(client, query, loading);
  const reloaded = reloadAfterChange(client, query);
  if (query.promise) keptLoads.add(query.promise);
  return reloaded;
}

// The loads an announcement started in place of a dropped one: no later announcement drops them.
const keptLoads = new WeakSet<Promise<unknown>>();

// The one load owed after each kept load, settling once it has landed. It belongs to that load, not to the entry:
// the one owed after a kept load the cache dropped must not answer for the kept load that follows it.
const followUps = new WeakMap<Promise<unknown>, Promise<void>>();

// A kept load that the cache drops instead (a change of the user's started a load of its own, or the screen went)
// owes nothing: whatever replaced it, or the next screen's load, begins after the announcements.
function followUp(client: QueryClient, query: Query, loading: Promise<unknown>): Promise<void> {
  let owed = followUps.get(loading);
  if (!owed) {
    owed = loading
      .then(
        () => true,
        (error: unknown) => !isCancelledError(error),
      )
      .then((landed) => (landed ? markStale(client, query) : undefined));
    followUps.set(loading, owed);
  }
  return owed;
}

// Reloads the entry at once when a screen shows it, and leaves it stale for the next screen otherwise; a reload of
// an entry with data that is under way is dropped for it.
function markStale(client: QueryClient, query: Query): Promise<void> {
  return client.invalidateQueries({ queryKey: query.queryKey, exact: true });
}

// Whether marking the entry stale reloads it at once: the cache's own test for what it reloads.
function reloadsAtOnce(query: Query): boolean {
  return query.isActive() && !query.isDisabled() && !query.isStatic();
}
