import { useCallback, useRef } from "react";

// A button disabled from a pending state is disabled only once the next render is on screen, and two presses
// delivered in one task (a double click, a double Enter) both arrive before it. This flag is read and set at the
// moment of the press instead, so the second press starts nothing while the first one's action is still running.
export function useOnePress(): (action: () => Promise<unknown>) => void {
  const pressFor = useOnePressPerTarget();
  return useCallback((action: () => Promise<unknown>) => pressFor("", action), [pressFor]);
}

// The same guard for actions that may run side by side on different targets (one row's export beside another's):
// a press waits only for the running action of its own target.
export function useOnePressPerTarget(): (target: string, action: () => Promise<unknown>) => void {
  const running = useRef(new Set<string>());
  return useCallback((target: string, action: () => Promise<unknown>) => {
    if (running.current.has(target)) return;
    running.current.add(target);
    const release = () => {
      running.current.delete(target);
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
