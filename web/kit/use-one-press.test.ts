import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import {
  useOnePress,
  useOnePressPerOpening,
  useOnePressPerRow,
  useOnePressPerTarget,
  type PressRecord,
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

// The row guard keeps no presses of its own: the record it is given, which the list's screens share, decides.
describe("useOnePressPerRow", () => {
  it.each([
    { outcome: "a change that was made", run: () => Promise.resolve(true), made: [true] },
    { outcome: "a change that was not made", run: () => Promise.resolve(false), made: [false] },
    { outcome: "a failed action", run: () => Promise.reject(new Error("refused")), made: [false] },
    {
      outcome: "an action that throws",
      run: (): Promise<unknown> => {
        throw new Error("form check");
      },
      made: [false],
    },
  ])("asks the record at each press and tells it of $outcome", async ({ run, made }) => {
    const told: boolean[] = [];
    const taken: string[] = [];
    const record: PressRecord = {
      take: (target) => {
        taken.push(target);
        return target === "row 1" ? (wasMade) => void told.push(wasMade) : undefined;
      },
    };
    const pressFor = renderHook(() => useOnePressPerRow(record)).result.current;
    const held = vi.fn(() => Promise.resolve(true));

    expect(pressFor("row 2", held)).toBeUndefined();
    try {
      await pressFor("row 1", run);
    } catch {
      // The guard hands the action's failure on; only what it tells the record matters here.
    }
    await Promise.resolve();

    expect(held).not.toHaveBeenCalled();
    expect(taken).toEqual(["row 2", "row 1"]);
    expect(told).toEqual(made);
  });
});
