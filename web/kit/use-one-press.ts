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
}

// What a press gives back: the promise of the action it started, or nothing when the guard held it back.
export type Pressed = Promise<unknown> | undefined;

// How a spending guard learns what renews it: `shown` is what renews it as the screen shows it now, and
// `atAnswer`, when given, tells at the change's answer what already stood then, so the starting point is taken there
// instead of at the press.
interface Renewal {
  shown: unknown;
  atAnswer?: () => unknown;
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
  return useGuard(spending && { shown: spending.renewedBy });
}

function useGuard(renewal: Renewal | undefined): (target: string, action: PressAction) => Pressed {
  const running = useRef(new Set<string>());
  // Each spent target, with what renewed the guard at its starting point: a press is taken again only once the
  // screen shows something else.
  const spent = useRef(new Map<string, unknown[]>());
  const latest = useRef(renewal);
  useLayoutEffect(() => {
    latest.current = renewal;
  });
  return useCallback((target: string, action: PressAction) => {
    if (running.current.has(target)) return undefined;
    const shown = latest.current?.shown;
    if (spent.current.get(target)?.some((start) => Object.is(start, shown))) return undefined;
    spent.current.delete(target);
    running.current.add(target);
    const settle = (answer?: unknown) => {
      running.current.delete(target);
      const renewal = latest.current;
      if (!renewal || answer !== true) return;
      // A row starts from what its list held at the answer, and also from what the screen still shows then,
      // which may be older.
      spent.current.set(target, renewal.atAnswer ? [renewal.atAnswer(), renewal.shown] : [shown]);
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

// What a list query tells of its loads: when its latest answer came, and how many of them failed.
export interface Reloads {
  readonly dataUpdatedAt: number;
  readonly errorUpdateCount: number;
}

const loadsSeen = (list: Reloads) => list.dataUpdatedAt + " " + list.errorUpdateCount;

// The guard of a list's row buttons. A changed row shows its old state until the list has reloaded, its button
// enabled again: pressed there, it sends nothing. Only a load that began after the change answered renews the
// row, once the screen shows it. So the starting point is what the list had loaded at the answer, which `cached`
// reads from the cache at that moment: a render copies it later, and a load may land in between (timers, and with
// them renders, are slowed in a hidden window) or may have landed unrendered before the answer (set off by another
// row's change), still showing the row as it was. A load under way at the answer never lands, for the cache drops
// it for one that begins after the answer. A failed load renews the row too, for the row is then as the screen
// last knew it, and a press goes to the service, which tells. `list` is the list as the screen renders it; without
// `cached` the starting point is the list as last rendered at the answer.
export function useOnePressPerRow(
  list: Reloads,
  cached?: () => Reloads,
): (target: string, action: PressAction) => Pressed {
  return useGuard({ shown: loadsSeen(list), atAnswer: () => loadsSeen(cached ? cached() : list) });
}
