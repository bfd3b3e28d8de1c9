import { useCallback, useEffect, useRef } from "react";

// Whether the component that asks is still on screen. Work that outlives its screen (a request under way) takes
// that screen's own follow-ups, such as closing a dialog or moving on, only while this holds.
export function useStillShown(): () => boolean {
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return useCallback(() => shown.current, []);
}
