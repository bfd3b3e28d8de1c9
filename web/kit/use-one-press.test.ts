import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import {
  useOnePress,
  useOnePressPerOpening,
  useOnePressPerRow,
  useOnePressPerTarget,
  type Reloads,
} from "@/kit/use-one-press";

describe("useOnePress", () => {
  it.each(["succeeds", "fails"])("starts one action per press until the running one %s", async (outcome) => {
    const press = renderHook(() => useOnePress()).result.current;
    let settle = () => {};
    const running = new Promise<void>((resolve, reject) => {
      settle = outcome === "succeeds" ? resolve : () => reject(new Error("refused"));
    });
    const action = vi.fn(() => running);

    press(action);
    press(action);
    expect(action).toHaveBeenCalledTimes(1);

    settle();
    await running.catch(() => undefined);
    await Promise.resolve();
    press(action);
    expect(action).toHaveBeenCalledTimes(2);
  });

  it("lets the next press through after an action that threw before it started", () => {
    const press = renderHook(() => useOnePress()).result.current;
    expect(() =>
      press(() => {
        throw new Error("no request");
      }),
    ).toThrow("no request");

    const action = vi.fn(() => Promise.resolve());
    press(action);
    expect(action).toHaveBeenCalledTimes(1);
  });

  it("keeps its guard across renders", () => {
    const hook = renderHook(() => useOnePress());
    const first = hook.result.current;
    first(() => new Promise(() => {}));
    hook.rerender();

    const action = vi.fn(() => Promise.resolve());
    hook.result.current(action);
    expect(hook.result.current).toBe(first);
    expect(action).not.toHaveBeenCalled();
  });
});

describe("useOnePressPerTarget", () => {
  it("holds back a second press on the running target only", async () => {
    const press = renderHook(() => useOnePressPerTarget()).result.current;
    let finish = () => {};
    const running = new Promise<void>((resolve) => (finish = resolve));
    const first = vi.fn(() => running);
    const other = vi.fn(() => new Promise(() => {}));

    press("row 1", first);
    press("row 2", other);
    press("row 1", first);
    expect(first).toHaveBeenCalledTimes(1);
    expect(other).toHaveBeenCalledTimes(1);

    finish();
    await running;
    await Promise.resolve();
    press("row 1", first);
    press("row 2", other);
    expect(first).toHaveBeenCalledTimes(2);
    expect(other).toHaveBeenCalledTimes(1);
  });
});

describe("a guard that spends its presses", () => {
  // Presses once, lets the action answer, and tells whether a second press is then taken.
  async function secondPressTaken(
    answer: unknown,
    renewalAtAnswer: (renewal: string) => string,
    target: (index: number) => string = () => "row 1",
  ) {
    const hook = renderHook(({ renewal }) => useOnePressPerTarget({ renewedBy: renewal }), {
      initialProps: { renewal: "first" },
    });
    let finish: (answer: unknown) => void = () => {};
    const running = new Promise<unknown>((resolve) => (finish = resolve));
    hook.result.current(target(0), () => running);
    hook.rerender({ renewal: renewalAtAnswer("first") });
    finish(answer);
    await running;
    await Promise.resolve();
    const second = vi.fn(() => Promise.resolve());
    hook.result.current(target(1), second);
    return second.mock.calls.length === 1;
  }

  it.each([
    { case: "a spent press, until nothing renews it", answer: true, renewal: "first", taken: false },
    { case: "a spent press, once it is renewed", answer: true, renewal: "second", taken: true },
    { case: "a press whose change was not made", answer: false, renewal: "first", taken: true },
    { case: "a press that tells nothing", answer: undefined, renewal: "first", taken: true },
  ])("takes the next press after $case: $taken", async ({ answer, renewal, taken }) => {
    expect(await secondPressTaken(answer, () => renewal)).toBe(taken);
  });

  it("holds back only the spent target", async () => {
    expect(await secondPressTaken(true, (renewal) => renewal, (index) => "row " + index)).toBe(true);
  });

  it("is renewed by what was there at the press, not at the answer", async () => {
    // The question asked about another row while the first deletion ran is a new opening: it takes its press.
    const hook = renderHook(({ renewal }) => useOnePress({ renewedBy: renewal }), {
      initialProps: { renewal: "first question" },
    });
    let finish = () => {};
    const running = new Promise<boolean>((resolve) => (finish = () => resolve(true)));
    hook.result.current(() => running);
    hook.rerender({ renewal: "second question" });
    finish();
    await running;
    await Promise.resolve();

    const second = vi.fn(() => Promise.resolve());
    hook.result.current(second);
    expect(second).toHaveBeenCalledTimes(1);
  });
});

describe("useOnePressPerOpening", () => {
  it("holds a dialog's spent action while it closes and takes the next opening's press", async () => {
    const hook = renderHook(({ open }) => useOnePressPerOpening(open), { initialProps: { open: true } });
    await hook.result.current(() => Promise.resolve(true));
    await Promise.resolve();
    const action = vi.fn(() => Promise.resolve());

    hook.rerender({ open: false });
    hook.result.current(action);
    expect(action).not.toHaveBeenCalled();

    hook.rerender({ open: true });
    hook.result.current(action);
    expect(action).toHaveBeenCalledTimes(1);
  });
});

describe("useOnePressPerRow", () => {
  const LOADED: Reloads = { dataUpdatedAt: 1, errorUpdateCount: 0 };

  // Presses row 1, lets the list stand as `duringChange` while its change runs and as `afterAnswer` once it has
  // answered, and tells whether a second press is then taken.
  async function secondPressTaken(duringChange: Reloads, afterAnswer: Reloads) {
    const hook = renderHook(({ list }) => useOnePressPerRow(list), { initialProps: { list: LOADED } });
    let finish = () => {};
    const running = new Promise<boolean>((resolve) => (finish = () => resolve(true)));
    hook.result.current("row 1", () => running);
    hook.rerender({ list: duringChange });
    finish();
    await running;
    await Promise.resolve();
    hook.rerender({ list: duringChange });
    const held = vi.fn(() => Promise.resolve());
    hook.result.current("row 1", held);
    hook.rerender({ list: afterAnswer });
    const second = vi.fn(() => Promise.resolve());
    hook.result.current("row 1", second);
    return held.mock.calls.length === 0 && second.mock.calls.length === 1;
  }

  it.each([
    { reload: "a reload that answered", after: { dataUpdatedAt: 2, errorUpdateCount: 0 }, taken: true },
    { reload: "a reload that failed", after: { dataUpdatedAt: 1, errorUpdateCount: 1 }, taken: true },
    { reload: "no reload", after: LOADED, taken: false },
  ])("takes the next press after $reload since the answer: $taken", async ({ after, taken }) => {
    expect(await secondPressTaken(LOADED, after)).toBe(taken);
  });

  it("is not renewed by a reload that landed while the change ran", async () => {
    const otherRowsReload = { dataUpdatedAt: 2, errorUpdateCount: 0 };

    expect(await secondPressTaken(otherRowsReload, otherRowsReload)).toBe(false);
    expect(await secondPressTaken(otherRowsReload, { dataUpdatedAt: 3, errorUpdateCount: 0 })).toBe(true);
  });
});

describe("useOnePressPerRow, with loads landing while the screen's render waits", () => {
  const RELOADED: Partial<Reloads> = { dataUpdatedAt: 2 };
  const FAILED: Partial<Reloads> = { errorUpdateCount: 1 };

  // The cache's list, changed in place by a landing load and copied by a render only when `rendered`. Row 1's
  // change answers between the loads `beforeAnswer` and `afterAnswer`; tells whether a press after them is taken.
  async function pressTaken(beforeAnswer: Partial<Reloads>[], afterAnswer: Partial<Reloads>[], rendered: boolean) {
    const cached: Reloads = { dataUpdatedAt: 1, errorUpdateCount: 0 };
    const hook = renderHook(() => useOnePressPerRow({ ...cached }, () => cached));
    let finish = () => {};
    const running = new Promise<boolean>((resolve) => (finish = () => resolve(true)));
    hook.result.current("row 1", () => running);
    for (const landing of beforeAnswer) Object.assign(cached, landing);
    finish();
    await running;
    await Promise.resolve();
    for (const landing of afterAnswer) Object.assign(cached, landing);
    if (rendered) hook.rerender();
    const second = vi.fn(() => Promise.resolve());
    hook.result.current("row 1", second);
    return second.mock.calls.length === 1;
  }

  it.each([
    { order: "a reload, on screen from its first render", before: [], after: [RELOADED], rendered: true, taken: true },
    { order: "a failed reload, from its first render", before: [], after: [FAILED], rendered: true, taken: true },
    { order: "a reload, not yet rendered", before: [], after: [RELOADED], rendered: false, taken: false },
    { order: "nothing but another row's earlier reload", before: [RELOADED], after: [], rendered: true, taken: false },
    { order: "its own reload", before: [RELOADED], after: [{ dataUpdatedAt: 3 }], rendered: true, taken: true },
    { order: "no load at all", before: [], after: [], rendered: true, taken: false },
  ])("takes the next press after $order since the answer: $taken", async ({ before, after, rendered, taken }) => {
    expect(await pressTaken(before, after, rendered)).toBe(taken);
  });
});
