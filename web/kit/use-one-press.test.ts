import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { useOnePress, useOnePressPerTarget } from "@/kit/use-one-press";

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
