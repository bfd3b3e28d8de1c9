import type { UseMutationResult } from "@tanstack/react-query";
import { useCallback, useState } from "react";

import { useOnePress } from "@/kit/use-one-press";
import { saveWithNotice } from "@/layout/save-with-notice";

// The question keeps its ids while it closes, so its text does not change during the closing animation.
interface SingleDeletion {
  id: string;
  open: boolean;
}

// The ids are captured when the question opens, so a selection changed behind the dialog changes nothing.
interface BulkDeletion {
  ids: string[];
  clearSelection: () => void;
  open: boolean;
}

export interface RowDeletionNotices {
  // "Batch deleted"
  one: string;
  // "3 batch(es) deleted"
  many: (count: number) => string;
}

// A list screen's two deletion questions: one row from its menu, or the selected rows. Either question closes once
// the service has answered, with a notification of the outcome that is told even after the screen is left; a bulk
// deletion that succeeded clears the selection.
export function useRowDeletions(
  deleteOne: UseMutationResult<unknown, Error, string>,
  deleteMany: UseMutationResult<unknown, Error, readonly string[]>,
  notices: RowDeletionNotices,
) {
  const [single, setSingle] = useState<SingleDeletion | null>(null);
  const [bulk, setBulk] = useState<BulkDeletion | null>(null);
  const pressSingle = useOnePress();
  const pressBulk = useOnePress();

  const closeSingle = () => setSingle((current) => current && { ...current, open: false });
  const closeBulk = () => setBulk((current) => current && { ...current, open: false });

  function confirmSingle() {
    if (!single) return;
    const { id } = single;
    pressSingle(() =>
      saveWithNotice(deleteOne, id, { success: notices.one, onSuccess: closeSingle, onError: closeSingle }),
    );
  }

  function confirmBulk() {
    if (!bulk) return;
    const { ids, clearSelection } = bulk;
    pressBulk(() =>
      saveWithNotice(deleteMany, ids, {
        success: notices.many(ids.length),
        onSuccess: () => {
          clearSelection();
          closeBulk();
        },
        onError: closeBulk,
      }),
    );
  }

  // Stable, so the rows that reach it through their screen's commands need not render again with every change.
  const askOne = useCallback((id: string) => setSingle({ id, open: true }), []);

  return {
    askOne,
    askMany: (ids: string[], clearSelection: () => void) => setBulk({ ids, clearSelection, open: true }),
    bulkCount: bulk?.ids.length ?? 0,
    singleQuestion: {
      open: single?.open ?? false,
      pending: deleteOne.isPending,
      onConfirm: confirmSingle,
      onDismiss: closeSingle,
    },
    bulkQuestion: {
      open: bulk?.open ?? false,
      pending: deleteMany.isPending,
      onConfirm: confirmBulk,
      onDismiss: closeBulk,
    },
  };
}
