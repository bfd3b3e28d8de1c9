import { useCallback, useEffect, useRef, useState } from "react";

import { useDownloadExport } from "@/features/exports/exports-api";
import { exportRequest, type ExportFormat } from "@/features/exports/export-request";
import { toast } from "@/layout/toast";

// Exports of chosen mail items. Several may run at once (a row's menu stays usable during another export), so
// each start is followed on its own: a failure is told once more by this screen while it is still shown, and
// `running` holds while any of them runs.
export function useMailItemsExport() {
  const download = useDownloadExport();
  const [runs, setRuns] = useState(0);
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const { mutateAsync } = download;
  const start = useCallback(
    (ids: string[], format: ExportFormat) => {
      setRuns((count) => count + 1);
      mutateAsync(exportRequest.mailItems(ids, format))
        .catch((error: unknown) => {
          if (shown.current) toast.error(error instanceof Error ? error.message : String(error));
        })
        .finally(() => setRuns((count) => count - 1));
    },
    [mutateAsync],
  );

  return { start, running: runs > 0 };
}
