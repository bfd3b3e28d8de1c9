import { useCallback, useState } from "react";

import { useDownloadExport } from "@/features/exports/exports-api";
import type { ExportRequest } from "@/features/exports/export-request";
import { useOnePressPerTarget } from "@/kit/use-one-press";
import { useStillShown } from "@/kit/use-still-shown";
import { toast } from "@/layout/toast";

export interface ScreenExportSteps {
  // The screen's own success notification, told after the flow's.
  success?: string;
  // What the screen does after a success: close its dialog, start its choices afresh.
  onSuccess?: () => void;
}

// Exports started from a screen. The flow tells each export's progress and outcome in its own notification, which
// stays wherever the user goes; on top of it the screen repeats a failure, and tells a success of its own, only
// while it is still shown. Each start is followed through its own promise, because several exports may run at
// once (a row's menu stays usable during another export) and a mutation keeps the callbacks of its latest call
// only. A press waits for the running export of its own target alone, so a double press starts one export while
// other targets' exports go on side by side. `running` holds while any of them runs. A start gives the export's
// promise, which tells whether it succeeded, or nothing when its target's export is still running.
export function useScreenExport() {
  const { mutateAsync } = useDownloadExport();
  const pressFor = useOnePressPerTarget();
  const [runs, setRuns] = useState(0);
  const stillShown = useStillShown();

  const start = useCallback(
    (target: string, request: ExportRequest, steps: ScreenExportSteps = {}) =>
      pressFor(target, () => {
        setRuns((count) => count + 1);
        return mutateAsync(request)
          .then(
            () => {
              if (stillShown()) {
                if (steps.success !== undefined) toast.success(steps.success);
                steps.onSuccess?.();
              }
              return true;
            },
            (error: unknown) => {
              if (stillShown()) toast.error(error instanceof Error ? error.message : String(error));
              return false;
            },
          )
          .finally(() => setRuns((count) => count - 1));
      }),
    [pressFor, mutateAsync, stillShown],
  );

  return { start, running: runs > 0 };
}
