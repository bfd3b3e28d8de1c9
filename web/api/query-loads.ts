import { hashKey, useQueryClient, type QueryKey } from "@tanstack/react-query";

// What the cache holds of the loads of one entry: when its latest answer came, and how many loads failed.
export interface Loads {
  readonly dataUpdatedAt: number;
  readonly errorUpdateCount: number;
}

// Reads the loads of the entry under `queryKey` from the cache at the moment it is called, not as a render copied
// them: a row's guard reads them as its change answers, and a load may have landed by then that the screen has
// not rendered yet (see `useOnePressPerRow`).
export function useCachedLoads(queryKey: QueryKey): () => Loads {
  const client = useQueryClient();
  const hash = hashKey(queryKey);
  return () => {
    const state = client.getQueryCache().get(hash)?.state;
    return { dataUpdatedAt: state?.dataUpdatedAt ?? 0, errorUpdateCount: state?.errorUpdateCount ?? 0 };
  };
}
