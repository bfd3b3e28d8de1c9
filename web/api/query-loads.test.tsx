import { defaultScheduler, notifyManager, useQuery, type QueryKey } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { queryKeys } from "@/api/cache-keys";
import { useRowPresses } from "@/api/query-loads";
import { createTestQueryClient, withQueryClient } from "@/test/render-app";

const ACTIVE = queryKeys.properties.list({ page: 1, isActive: true });
const ALL = queryKeys.properties.list({ page: 1 });
const SEARCHED = queryKeys.properties.list({ page: 1, search: "harbour" });

// A screen that shows one copy of the property list, with the record of its rows' presses. Its list loads only when
// the test lands a load, and the cache's renders go through only while the test lets them.
function propertiesScreen() {
  const client = createTestQueryClient();
  const held: (() => void)[] = [];
  let holding = false;
  notifyManager.setScheduler((render) => (holding ? held.push(render) : defaultScheduler(render)));
  const mount = (shownKey: QueryKey) =>
    renderHook(
      ({ shownKey }) => {
        const list = useQuery({ queryKey: shownKey, queryFn: () => new Promise<string>(() => {}), enabled: false });
        return { presses: useRowPresses(queryKeys.properties.all, shownKey, list), rendered: list };
      },
      { initialProps: { shownKey }, wrapper: withQueryClient(client) },
    );
  let shownKey: QueryKey = ACTIVE;
  let screen = mount(shownKey);
  let answer: ((made: boolean) => void) | undefined;
  const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  // Waits until the screen has rendered its list as the cache holds it now, unless the test holds its renders.
  const rendered = async () => {
    await settle();
    if (holding) return;
    const state = client.getQueryState(shownKey);
    await waitFor(() => {
      expect(screen.result.current.rendered.dataUpdatedAt).toBe(state?.dataUpdatedAt ?? 0);
      expect(screen.result.current.rendered.errorUpdateCount).toBe(state?.errorUpdateCount ?? 0);
    });
  };

  return {
    async land(key: QueryKey) {
      client.setQueryData(key, "rows " + String(client.getQueryState(key)?.dataUpdateCount ?? 0));
      await rendered();
    },
    async fail(key: QueryKey) {
      const down = () => Promise.reject(new Error("Internal server error"));
      await client.fetchQuery({ queryKey: key, queryFn: down, retry: false, staleTime: 0 }).catch(() => undefined);
      await rendered();
    },
    async show(key: QueryKey) {
      shownKey = key;
      screen.rerender({ shownKey });
      await rendered();
    },
    // The screen left, and opened again on its first filter.
    async reopen() {
      screen.unmount();
      shownKey = ACTIVE;
      screen = mount(shownKey);
      await rendered();
    },
    holdRenders() {
      holding = true;
    },
    async letRender() {
      holding = false;
      act(() => held.splice(0).forEach((render) => render()));
      await rendered();
    },
    press() {
      answer = screen.result.current.presses.take("deactivate p1");
      return answer !== undefined;
    },
    // The change of the last press answers: made.
    answer() {
      answer?.(true);
    },
    anotherScreen: () => mount(ALL),
  };
}

type Screen = ReturnType<typeof propertiesScreen>;

afterEach(() => notifyManager.setScheduler(defaultScheduler));

describe("a row whose change was made", () => {
  it.each<{ order: string; before?: (screen: Screen) => Promise<void>; after: (screen: Screen) => Promise<void>; taken: boolean }>([
    { order: "a reload of the list on screen", after: (s) => s.land(ACTIVE), taken: true },
    { order: "a failed reload of the list on screen", after: (s) => s.fail(ACTIVE), taken: true },
    { order: "no load at all", after: async () => {}, taken: false },
    { order: "a reload of another copy only", after: (s) => s.land(ALL), taken: false },
    {
      order: "a reload that landed but is not rendered yet",
      after: async (s) => {
        s.holdRenders();
        await s.land(ACTIVE);
      },
      taken: false,
    },
    {
      order: "another row's reload, landed before the answer and rendered after it",
      before: async (s) => {
        s.holdRenders();
        await s.land(ACTIVE);
      },
      after: (s) => s.letRender(),
      taken: false,
    },
    {
      order: "another row's reload before the answer, then its own",
      before: (s) => s.land(ACTIVE),
      after: (s) => s.land(ACTIVE),
      taken: true,
    },
    { order: "a switch to a filter cached before the change", after: (s) => s.show(ALL), taken: false },
    {
      order: "a switch to a filter cached before the change, and its reload",
      after: async (s) => {
        await s.show(ALL);
        await s.land(ALL);
      },
      taken: true,
    },
    { order: "a switch to a search never loaded, still loading", after: (s) => s.show(SEARCHED), taken: false },
    {
      order: "a switch to a search never loaded, and its first load",
      after: async (s) => {
        await s.show(SEARCHED);
        await s.land(SEARCHED);
      },
      taken: true,
    },
    { order: "the screen left and opened again", after: (s) => s.reopen(), taken: false },
    {
      order: "the screen left and opened again, and its reload",
      after: async (s) => {
        await s.reopen();
        await s.fail(ACTIVE);
      },
      taken: true,
    },
  ])("takes a press again after $order: $taken", async ({ before, after, taken }) => {
    const screen = propertiesScreen();
    await screen.land(ACTIVE);
    await screen.land(ALL);
    expect(screen.press()).toBe(true);

    await before?.(screen);
    screen.answer();
    await after(screen);

    expect(screen.press()).toBe(taken);
  });

  it("takes no press on another screen of the list while one is under way there", async () => {
    const screen = propertiesScreen();
    await screen.land(ACTIVE);
    const other = screen.anotherScreen();

    expect(screen.press()).toBe(true);
    expect(other.result.current.presses.take("deactivate p1")).toBeUndefined();
    expect(other.result.current.presses.take("reactivate p1")).toBeDefined();
  });
});
