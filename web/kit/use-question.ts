import { useOnePress } from "@/kit/use-one-press";
import { useOpening } from "@/kit/use-opening";

// A question that confirms a change about one record (a deletion). It keeps the record it was asked about while it
// closes; its action sends the change for that record once and closes the question after the answer, whichever
// it is, so its press is spent either way until the question is asked again. An answer closes only the asking it
// came from: the user may have dismissed the question meanwhile and asked about another record.
export function useQuestion<T>() {
  const { opening, open, openFor, close } = useOpening<T>();
  const press = useOnePress({ renewedBy: opening });

  // `change` sends the change for the record and calls `done` once it is answered.
  const confirm = (change: (record: T, done: () => void) => Promise<unknown>) => {
    if (!opening || !open) return;
    press(() => change(opening.record, () => close(opening)).then(() => true));
  };

  return { record: opening?.record, open, ask: openFor, dismiss: () => close(), confirm };
}
