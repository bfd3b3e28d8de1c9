import {
  defaultScheduler,
  hashKey,
  notifyManager,
  QueryClient,
  QueryObserver,
  type QueryKey,
  type QueryObserverResult,
} from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";

import { markStaleAfter, queryKeys, type CacheChange } from "@/api/cache-keys";

// One cached entry of every key family of the client.
const ENTRIES: Record<string, QueryKey> = {
  me: queryKeys.currentUser,
  propertyPicker: queryKeys.properties.list({ limit: 100 }),
  propertyPage: queryKeys.properties.list({ page: 2, limit: 10, search: "north" }),
  property: queryKeys.properties.one("p1"),
  mailItems: queryKeys.mailItems.list({ page: 1, limit: 20 }),
  mailItem: queryKeys.mailItems.one("m1"),
  review: queryKeys.review.list({ page: 1, limit: 10 }),
  reviewCount: queryKeys.review.list({ limit: 1 }),
  batches: queryKeys.batches.list({ page: 1, limit: 10 }),
  batch: queryKeys.batches.one("b1"),
  otherBatch: queryKeys.batches.one("b2"),
  schema: queryKeys.schema("p1"),
  otherSchema: queryKeys.schema("p2"),
  codes: queryKeys.codes.list({ propertyId: "p1" }),
  entries: queryKeys.entries.list({ page: 1 }),
  exports: queryKeys.exports.list({ page: 1, limit: 10 }),
  users: queryKeys.users.list({ page: 1, limit: 10 }),
  assignments: queryKeys.userProperties("u1"),
  otherAssignments: queryKeys.userProperties("u2"),
  dashboardStats: queryKeys.dashboard.stats,
  dashboardBatches: queryKeys.dashboard.batches(5),
};

async function staleAfter(change: CacheChange): Promise<string[]> {
  const client = new QueryClient();
  for (const key of Object.values(ENTRIES)) client.setQueryData(key, "cached");
  await markStaleAfter(client, change);
  return Object.entries(ENTRIES)
    .filter(([, key]) => client.getQueryState(key)?.isInvalidated)
    .map(([name]) => name);
}

describe("what each change marks stale", () => {
  it.each<{ change: CacheChange; stale: string[] }>([
    { change: { kind: "sign-in" }, stale: ["me"] },
    { change: { kind: "property-change" }, stale: ["propertyPicker", "propertyPage", "property"] },
    { change: { kind: "mail-items-deletion" }, stale: ["mailItems", "mailItem"] },
    {
      change: { kind: "review-decision" },
      stale: ["mailItems", "mailItem", "review", "reviewCount", "batches", "batch", "otherBatch"],
    },
    { change: { kind: "batch-change" }, stale: ["batches", "batch", "otherBatch"] },
    { change: { kind: "batch-files-upload" }, stale: [] },
    { change: { kind: "batch-update-event", batchId: "b1" }, stale: ["batch"] },
    { change: { kind: "schema-change", propertyId: "p1" }, stale: ["schema"] },
    { change: { kind: "code-change" }, stale: ["codes"] },
    { change: { kind: "user-change" }, stale: ["users"] },
    { change: { kind: "assignment-change", userId: "u1" }, stale: ["users", "assignments"] },
    { change: { kind: "export-download" }, stale: [] },
  ])("$change.kind", async ({ change, stale }) => {
    expect((await staleAfter(change)).sort()).toEqual([...stale].sort());
  });
});

describe("cache keys", () => {
  it("compare parameter records by value, in any field order, with an absent value counting as absent", () => {
    expect(hashKey(queryKeys.properties.list({ limit: 100, search: undefined }))).toBe(
      hashKey(queryKeys.properties.list({ limit: 100 })),
    );
    expect(hashKey(queryKeys.properties.list({ page: 1, limit: 10 }))).toBe(
      hashKey(queryKeys.properties.list({ limit: 10, page: 1 })),
    );
    expect(hashKey(queryKeys.properties.list({ page: 1, limit: 10 }))).not.toBe(
      hashKey(queryKeys.properties.list({ limit: 100 })),
    );
  });
});

// A load under way when a change answers may have been read by the service before the change was made.
describe("a change answered while its list loads", () => {
  const KEY = queryKeys.users.list({ page: 1, limit: 10 });
  const EARLIER = "read before the change";
  const LATER = "read after the change";

  interface Loading {
    // Whether the list has an answer from before, a screen watches it, and how its load after the answer ends.
    loaded: boolean;
    watched: boolean;
    fails?: boolean;
  }

  // Starts a load of the list, marks it stale as a change answers, then answers every load in the order begun.
  async function answerWhileLoading({ loaded, watched, fails = false }: Loading) {
    notifyManager.setScheduler((notify) => notify());
    const client = new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } });
    const loads: { resolve: (data: string) => void; reject: (error: Error) => void }[] = [];
    const queryFn = () => new Promise<string>((resolve, reject) => loads.push({ resolve, reject }));
    if (loaded) await client.prefetchQuery({ queryKey: KEY, queryFn: () => Promise.resolve("loaded at first") });
    // Every state the screen is told of.
    const shown: QueryObserverResult<string>[] = [];
    const observer = new QueryObserver(client, { queryKey: KEY, queryFn });
    const stop = watched ? observer.subscribe((result) => shown.push(result)) : undefined;
    if (!watched) void client.prefetchQuery({ queryKey: KEY, queryFn, staleTime: 0 });
    else if (loaded) void observer.refetch();
    expect(loads).toHaveLength(1);

    const marked = markStaleAfter(client, { kind: "user-change" });
    const begunAfterAnswer = loads.length - 1;
    loads[0]!.resolve(EARLIER);
    if (fails) loads[1]?.reject(new Error("Internal server error"));
    else loads[1]?.resolve(LATER);
    await marked;
    stop?.();
    const state = client.getQueryState(KEY)!;
    return { begunAfterAnswer, state, shown };
  }

  afterEach(() => notifyManager.setScheduler(defaultScheduler));

  it.each([
    { list: "a first load a screen waits for", loaded: false },
    { list: "a reload of rows a screen shows", loaded: true },
  ])("drops $list for a load begun after the answer", async ({ loaded }) => {
    const { begunAfterAnswer, state, shown } = await answerWhileLoading({ loaded, watched: true });

    expect(begunAfterAnswer).toBe(1);
    expect(state.data).toBe(LATER);
    expect(state.isInvalidated).toBe(false);
    // The screen never sees the earlier load's rows, an empty list or a failure on the way.
    expect(shown.map((result) => result.data)).not.toContain(EARLIER);
    expect(shown.filter((result) => result.isError || (result.data === undefined && !result.isLoading))).toEqual([]);
  });

  it("counts a failed load begun after the answer, keeping the rows shown", async () => {
    const { begunAfterAnswer, state, shown } = await answerWhileLoading({ loaded: true, watched: true, fails: true });

    expect(begunAfterAnswer).toBe(1);
    expect(state.errorUpdateCount).toBe(1);
    expect(state.data).toBe("loaded at first");
    expect(shown.every((result) => result.data === "loaded at first")).toBe(true);
  });

  it.each([
    { list: "a first load", loaded: false, held: undefined },
    { list: "a reload", loaded: true, held: "loaded at first" },
  ])("leaves an unwatched list stale after $list under way, for its next screen to load", async ({ loaded, held }) => {
    const { begunAfterAnswer, state } = await answerWhileLoading({ loaded, watched: false });

    expect(begunAfterAnswer).toBe(0);
    expect(state.data).toBe(held);
    expect(state.isInvalidated).toBe(true);
    expect(state.fetchStatus).toBe("idle");
  });
});

// The service announces each change of a batch as it works, often faster than the batch loads.
describe("announcements of a batch arriving while it first loads", () => {
  afterEach(() => notifyManager.setScheduler(defaultScheduler));

  it("shows that first load, then the batch as loaded once more after the last of them", async () => {
    notifyManager.setScheduler((notify) => notify());
    const key = queryKeys.batches.one("b1");
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const loads: ((data: string) => void)[] = [];
    const observer = new QueryObserver(client, {
      queryKey: key,
      queryFn: () => new Promise<string>((resolve) => loads.push(resolve)),
    });
    const shown: (string | undefined)[] = [];
    const stop = observer.subscribe((result) => shown.push(result.data));

    const announce = () => markStaleAfter(client, { kind: "batch-update-event", batchId: "b1" });
    const announced = [announce(), announce(), announce()];
    expect(loads).toHaveLength(1);
    loads[0]!("read while announced");
    await vi.waitFor(() => expect(loads).toHaveLength(2));
    expect(client.getQueryData(key)).toBe("read while announced");
    loads[1]!("read after the announcements");
    await Promise.all(announced);
    stop();

    expect(loads).toHaveLength(2);
    // What the screen showed, in order.
    expect([...new Set(shown.filter((data) => data !== undefined))]).toEqual([
      "read while announced",
      "read after the announcements",
    ]);
  });
});

// A batch on screen, loaded once, and the loads that announcements and the screen's interval start after that.
describe("announcements of a batch while it reloads", () => {
  const KEY = queryKeys.batches.one("b1");

  interface Load {
    signal: AbortSignal;
    resolve: (data: string) => void;
    reject: (error: Error) => void;
    settled: boolean;
  }

  async function batchOnScreen() {
    notifyManager.setScheduler((notify) => notify());
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const loads: Load[] = [];
    const observer = new QueryObserver(client, {
      queryKey: KEY,
      queryFn: ({ signal }) =>
        new Promise<string>((resolve, reject) => {
          const load: Load = {
            signal,
            resolve: (data) => ((load.settled = true), resolve(data)),
            reject: (error) => ((load.settled = true), reject(error)),
            settled: false,
          };
          loads.push(load);
        }),
    });
    const shown: string[] = [];
    const stop = observer.subscribe((result) => {
      if (result.data !== undefined && shown.at(-1) !== result.data) shown.push(result.data);
    });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    await settle();
    loads[0]!.resolve("first");
    await settle();
    // Loads neither answered nor abandoned.
    const underWay = () => loads.filter((load) => !load.settled && !load.signal.aborted);
    return {
      client,
      loads,
      shown,
      underWay,
      settle,
      // Each lets the cache act on it before it returns.
      announce: () => {
        void markStaleAfter(client, { kind: "batch-update-event", batchId: "b1" });
        return settle();
      },
      // The interval's tick: the cache joins a load under way.
      tick: () => {
        void observer.refetch({ cancelRefetch: false });
        return settle();
      },
      stop,
    };
  }

  type BatchScreen = Awaited<ReturnType<typeof batchOnScreen>>;

  afterEach(() => notifyManager.setScheduler(defaultScheduler));

  it("abandons a reload for a fresh one, whose answer alone is shown", async () => {
    const screen = await batchOnScreen();
    await screen.tick();
    await screen.announce();

    const [, abandoned, fresh] = screen.loads;
    expect(screen.loads).toHaveLength(3);
    expect(abandoned!.signal.aborted).toBe(true);
    expect(screen.underWay()).toEqual([fresh]);
    abandoned!.resolve("read before the announcement");
    fresh!.resolve("read after the announcement");
    await screen.settle();
    screen.stop();
    expect(screen.shown).toEqual(["first", "read after the announcement"]);
  });

  it.each([
    { end: "answers", finish: (load: Load) => load.resolve("read while announced") },
    { end: "fails", finish: (load: Load) => load.reject(new Error("Internal server error")) },
  ])("keeps the fresh load; what is announced meanwhile brings one load after it $end", async ({ finish }) => {
    const screen = await batchOnScreen();
    await screen.announce();
    await screen.announce();
    const fresh = screen.loads[2]!;

    for (let more = 0; more < 3; more++) {
      await screen.announce();
      await screen.tick();
      // And both in one turn, the cache acting on neither before the other comes.
      await Promise.all([screen.announce(), screen.tick()]);
    }
    expect(screen.loads).toHaveLength(3);
    expect(fresh.signal.aborted).toBe(false);
    finish(fresh);
    await screen.settle();
    expect(screen.loads).toHaveLength(4);
    screen.loads[3]!.resolve("read after the announcements");
    await screen.settle();
    screen.stop();
    expect(screen.shown.at(-1)).toBe("read after the announcements");
  });

  it("owes no load after a kept one that a change of the user's replaced with a load of its own", async () => {
    const screen = await batchOnScreen();
    await screen.announce();
    await screen.announce();
    await screen.announce();
    void markStaleAfter(screen.client, { kind: "batch-change" });
    await screen.settle();

    const [, , kept, afterChange, ...more] = screen.loads;
    expect(kept!.signal.aborted).toBe(true);
    expect(screen.underWay()).toEqual([afterChange]);
    expect(more).toEqual([]);
    afterChange!.resolve("read after the change");
    await screen.settle();
    screen.stop();
    expect(screen.loads).toHaveLength(4);
    expect(screen.shown.at(-1)).toBe("read after the change");
  });

  it("owes a load to announcements that follow a change of the user's in the same turn", async () => {
    const screen = await batchOnScreen();
    await screen.announce();
    await screen.announce();
    await screen.announce();
    void markStaleAfter(screen.client, { kind: "batch-change" });
    await Promise.all([screen.announce(), screen.announce()]);

    const [, , , afterChange, fresh, ...more] = screen.loads;
    expect(afterChange!.signal.aborted).toBe(true);
    expect(screen.underWay()).toEqual([fresh]);
    expect(more).toEqual([]);
    fresh!.resolve("read before the last announcement");
    await screen.settle();
    expect(screen.loads).toHaveLength(6);
    screen.loads[5]!.resolve("read after the announcements");
    await screen.settle();
    screen.stop();
    expect(screen.shown.at(-1)).toBe("read after the announcements");
  });

  it.each([
    {
      turn: "after the cache acted on it",
      follow: async (screen: BatchScreen) => {
        await screen.announce();
        await screen.tick();
      },
    },
    { turn: "in its turn", follow: (screen: BatchScreen) => Promise.all([screen.announce(), screen.tick()]) },
  ])("adds no load for a tick while one is under way, the tick coming $turn", async ({ follow }) => {
    const screen = await batchOnScreen();
    await follow(screen);
    await screen.tick();
    screen.stop();

    expect(screen.loads).toHaveLength(2);
  });

  // Announcements come at every step; a load takes LOAD_STEPS steps at the service.
  it("shows a new state at least once every two load times under a stream that never pauses", async () => {
    const LOAD_STEPS = 3;
    const STEPS = 40;
    const screen = await batchOnScreen();
    const begun = new Map<Load, number>();
    const landed: { step: number; data: string }[] = [];
    let step = 0;
    const advance = async (announcing: boolean) => {
      step++;
      if (announcing) await screen.announce();
      expect(screen.underWay().length).toBeLessThanOrEqual(1);
      for (const load of screen.underWay()) {
        if (!begun.has(load)) begun.set(load, step);
        if (step - begun.get(load)! === LOAD_STEPS) {
          load.resolve("begun at " + begun.get(load));
          landed.push({ step, data: "begun at " + begun.get(load) });
        }
      }
      await screen.settle();
    };

    while (step < STEPS) await advance(true);
    const lastAnnounced = step;
    while (screen.underWay().length > 0) await advance(false);
    screen.stop();

    const landings = [0, ...landed.map((landing) => landing.step)];
    const gaps = landings.slice(1).map((at, index) => at - landings[index]!);
    expect(Math.max(...gaps)).toBeLessThanOrEqual(2 * LOAD_STEPS);
    // The last state shown was read by a load that began after the last announcement.
    const lastShown = screen.shown.at(-1)!;
    expect(Number(lastShown.slice("begun at ".length))).toBeGreaterThanOrEqual(lastAnnounced);
  });
});
