import { useCallback, useLayoutEffect, useRef, useState } from "react";

// What a press starts. A guard that spends its presses (see `Spending`) takes an answer of true as "this press has
// spent its button": the change is made and the button is on its way out.
export type PressAction = () => Promise<unknown>;

// A button whose change is made stays on screen a little longer: its dialog plays its closing animation, its row
// waits for the list to reload, its screen waits for the next one's code. A press there would send the change
// again, or turn into another change on the state that the closing has already cleared. So a guard that spends
// takes no press after a spent one until `renewedBy` differs from what it was at the spent press: a dialog's next
// opening, another record. Without it, a guard is free again at every answer.
export interface Spending {
  renewedBy: unknown;
  // Counts only what renews the guard after the change's answer, not since its press (see `useOnePressPerRow`).
  afterAnswer?: boolean;
}

// A target spent after its change's answer, until the screen's next render tells what renewed it then.
const ANSWERED = Symbol("answered");

// What a press gives back: the promise of the action it started, or nothing when the guard held it back.
export type Pressed = Promise<unknown> | undefined;

// A button disabled from a pending state is disabled only once the next render is on screen, and two presses
// delivered in one task (a double click, a double Enter) both arrive before it. This guard is read and set at the
// moment of the press instead, so the second press starts nothing while the first one's action is still running.
export function useOnePress(spending?: Spending): (action: PressAction) => Pressed {
  const pressFor = useOnePressPerTarget(spending);
  return useCallback((action: PressAction) => pressFor("", action), [pressFor]);
}

// The same guard for actions that may run side by side on different targets (one row's export beside another's,
// one row's deletion after another's): a press waits only for the running action of its own target, and a spent
// press holds back its own target only.
export function useOnePressPerTarget(spending?: Spending): (target: string, action: PressAction) => Pressed {
  const running = useRef(new Set<string>());
  // Each spent target, with what renewed the guard at its press.
  const spent = useRef(new Map<string, unknown>());
  const latest = useRef(spending);
  useLayoutEffect(() => {
    latest.current = spending;
    // The first render after the change's answer takes in every reload that came before it, also one not yet on
    // screen at the answer: only what renews the guard after this counts.
    for (const [target, at] of spent.current) if (at === ANSWERED) spent.current.set(target, spending?.renewedBy);
  });
  return useCallback((target: string, action: PressAction) => {
    const renewal = latest.current;
    if (running.current.has(target)) return undefined;
    const at = spent.current.get(target);
    if (renewal && spent.current.has(target) && (at === ANSWERED || Object.is(at, renewal.renewedBy))) {
      return undefined;
    }
    spent.current.delete(target);
    running.current.add(target);
    const settle = (answer?: unknown) => {
      running.current.delete(target);
      if (renewal && answer === true) spent.current.set(target, renewal.afterAnswer ? ANSWERED : renewal.renewedBy);
    };
    let started: Promise<unknown>;
    try {
      started = action();
    } catch (error) {
      settle();
      throw error;
    }
    started.then(settle, () => settle());
    return started;
  }, []);
}

// Counts the openings of a dialog that is told only whether it is open, so that a guard spent in one opening is
// renewed by the next one and not by the closing in between.
function useOpenCount(open: boolean): number {
  const [openings, setOpenings] = useState({ open, count: open ? 1 : 0 });
  if (openings.open !== open) {
    const next = { open, count: openings.count + (open ? 1 : 0) };
    setOpenings(next);
    return next.count;
  }
  return openings.count;
}

// The guard of the action of a dialog that is told only whether it is open: a change that closes the dialog spends
// it, and the dialog's next opening renews it.
export function useOnePressPerOpening(open: boolean): (action: PressAction) => Pressed {
  return useOnePress({ renewedBy: useOpenCount(open) });
}

// What a list query tells of its reloads: when its latest answer came, and how many of them failed.
export interface Reloads {
  dataUpdatedAt: number;
  errorUpdateCount: number;
}

// The guard of a list's row buttons. A changed row shows its old state until the list has reloaded, its button
// enabled again: pressed there, it sends nothing. Only a reload that began after the change answered renews the
// row, since an earlier one (set off by another row's change) may still show it as it was; a failed one renews it
// too, for the row is then as the screen last knew it, and a press goes to the service, which tells.
export function useOnePressPerRow(list: Reloads): (target: string, action: PressAction) => Pressed {
  return useOnePressPerTarget({
    renewedBy: list.dataUpdatedAt + " " + list.errorUpdateCount,
    afterAnswer: true,
  });
}
