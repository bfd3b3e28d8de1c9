import { useCallback, useState } from "react";

// One opening of a dialog, with the record it was opened for.
export interface Opening<T> {
  readonly record: T;
}

// A dialog's openings. The record stays while the dialog closes, so its text does not change during the closing
// animation and its action works on what it was opened for, never on what a closing clears. Every opening is a new
// one, also for the same record, so that a guard spent in one (see `useOnePress`) is renewed by the next.
export function useOpening<T>() {
  const [state, setState] = useState<{ opening: Opening<T>; open: boolean } | null>(null);
  const openFor = useCallback((record: T) => setState({ opening: { record }, open: true }), []);
  // Given an opening, closes the dialog only while it still shows that one: the answer to a change sent from an
  // earlier opening never closes a later one.
  const close = useCallback(
    (opening?: Opening<T>) =>
      setState((current) =>
        current && (opening === undefined || current.opening === opening) ? { ...current, open: false } : current,
      ),
    [],
  );
  return { opening: state?.opening ?? null, open: state?.open ?? false, openFor, close };
}
