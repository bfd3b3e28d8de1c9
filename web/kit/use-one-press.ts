import { useCallback, useRef } from "react";

// A button disabled from a pending state is disabled only once the next render is on screen, and two presses
// delivered in one task (a double click, a double Enter) both arrive before it. This flag is read and set at the
// moment of the press instead, so the second press starts nothing while the first one's action is still running.
export function useOnePress(): (action: () => Promise<unknown>) => void {
  const running = useRef(false);
  return useCallback((action: () => Promise<unknown>) => {
    if (running.current) return;
    running.current = true;
    const release = () => {
      running.current = false;
    };
    let started: Promise<unknown>;
    try {
      started = action();
    } catch (error) {
      release();
      throw error;
    }
    started.then(release, release);
  }, []);
}
