import { hashKey, useQueryClient, type Query, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { useLayoutEffect, useMemo, useRef } from "react";

// What a list's query tells of its loads as the screen renders it: when its latest answer came, and how many of
// them failed. A screen's guard reads both as it renders, so that the screen renders again when either changes.
export interface Loads {
  readonly dataUpdatedAt: number;
  readonly errorUpdateCount: number;
}

// The presses of a list's row buttons, kept for every copy of the list (another filter, search or page, the same
// list on a screen opened again) as long as the cache lives: the shape of the one-press guard's record of presses.
export interface RowPresses {
  // Takes a press of `target` when none of it is under way and no change of it is still spent; gives what settles
  // the press, told whether its change was made, or nothing when the press is held back.
  take(target: string): ((made: boolean) => void) | undefined;
}

interface ListPresses {
  key: QueryKey;
  running: Set<string>;
  // Each row whose change was made, with how many loads each copy of the list in the cache had landed at its answer.
  spent: Map<string, WeakMap<Query, number>>;
}

const pressesByCache = new WeakMap<QueryClient, Map<string, ListPresses>>();

function pressesOf(client: QueryClient, key: QueryKey): ListPresses {
  let lists = pressesByCache.get(client);
  if (!lists) {
    lists = new Map();
    pressesByCache.set(client, lists);
  }
  let presses = lists.get(hashKey(key));
  if (!presses) {
    presses = { key, running: new Set(), spent: new Map() };
    lists.set(hashKey(key), presses);
  }
  return presses;
}

// Answers and failures count alike: a failed load leaves the row as the screen last knew it, and a press goes to
// the service, which tells.
function landed(query: Query | undefined): number {
  return query ? query.state.dataUpdateCount + query.state.errorUpdateCount : 0;
}

// A changed row shows its old state until its list has reloaded, its button enabled again: pressed there, it would
// send the change once more. So a row whose change was made takes a press again only once the copy of the list on
// screen shows a load that began after the change answered, answered or failed, whichever copy it is. The cache
// drops every load of the list under way at the answer (see `markStaleAfter`), so a load that lands after the answer
// began after it: the row is renewed by a copy that has landed more loads than it had at the answer, or any load at
// all when the cache had no such copy then. What the screen shows is read as it renders, not from the cache at the
// press: a load may have landed that the screen has not rendered yet (renders are slowed in a hidden window), still
// showing the row as it was.
export function useRowPresses(listKey: QueryKey, shownKey: QueryKey, shown: Loads): RowPresses {
  const client = useQueryClient();
  const presses = pressesOf(client, listKey);
  const copy = client.getQueryCache().get(hashKey(shownKey));
  const landedNow = landed(copy);
  const onScreen = useRef({ copy, landed: landedNow });
  // The screen's own figures of its loads are read, so that a landed load renders it again even when it brought the
  // same rows.
  useLayoutEffect(() => {
    onScreen.current = { copy, landed: landedNow };
  }, [copy, landedNow, shown.dataUpdatedAt, shown.errorUpdateCount]);

  return useMemo(() => {
    const renewed = (atAnswer: WeakMap<Query, number>) => {
      const { copy, landed } = onScreen.current;
      return landed > ((copy && atAnswer.get(copy)) ?? 0);
    };
    return {
      take(target) {
        const atAnswer = presses.spent.get(target);
        if (presses.running.has(target) || (atAnswer && !renewed(atAnswer))) return undefined;
        presses.running.add(target);
        return (made) => {
          presses.running.delete(target);
          if (!made) return;
          const loads = new WeakMap<Query, number>();
          for (const query of client.getQueryCache().findAll({ queryKey: presses.key })) loads.set(query, landed(query));
          presses.spent.set(target, loads);
        };
      },
    };
  }, [client, presses]);
}
