import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";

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
}

// What a press gives back: the promise of the action it started, or nothing when the guard held it back.
export type Pressed = Promise<unknown> | undefined;

// A guard's record of presses: which targets have a press under way, and which have spent their button. A guard
// keeps its own, for as long as its screen is shown; a list's row buttons share one that outlives the screen (see
// `useOnePressPerRow`).
export interface PressRecord {
  // Takes a press of `target` when none of it is under way and its button is not spent; gives what settles the
  // press, told whether its change was made, or nothing when the press is held back.
  take(target: string): ((made: boolean) => void) | undefined;
}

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
  return useGuard(useOwnPressRecord(spending));
}

// Each spent target keeps what renewed the guard at its press: a press is taken again only once the screen shows
// something else.
function useOwnPressRecord(spending: Spending | undefined): PressRecord {
  const latest = useRef(spending);
  useLayoutEffect(() => {
    latest.current = spending;
  });
  return useMemo(() => {
    const running = new Set<string>();
    const spent = new Map<string, unknown>();
    return {
      take(target) {
        if (running.has(target)) return undefined;
        const shown = latest.current?.renewedBy;
        if (spent.has(target) && Object.is(spent.get(target), shown)) return undefined;
        spent.delete(target);
        running.add(target);
        return (made) => {
          running.delete(target);
          if (made && latest.current) spent.set(target, shown);
        };
      },
    };
  }, []);
}

function useGuard(record: PressRecord): (target: string, action: PressAction) => Pressed {
  const latest = useRef(record);
  useLayoutEffect(() => {
    latest.current = record;
  });
  return useCallback((target: string, action: PressAction) => {
    const settle = latest.current.take(target);
    if (!settle) return undefined;
    let started: Promise<unknown>;
    try {
      started = action();
    } catch (error) {
      settle(false);
      throw error;
    }
    started.then(
      (answer) => settle(answer === true),
      () => settle(false),
    );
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

// The guard of a list's row buttons, with the record of presses that the list's rows share on every screen that
// shows a copy of the list (`useRowPresses`): a row whose change was made takes no press until the copy on screen
// has reloaded since.
export function useOnePressPerRow(presses: PressRecord): (target: string, action: PressAction) => Pressed {
  return useGuard(presses);
}
