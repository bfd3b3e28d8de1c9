import type { UseMutationResult } from "@tanstack/react-query";

import { useQuestion } from "@/kit/use-question";
import { saveWithNotice } from "@/layout/save-with-notice";

// The ids are captured when the question opens, so a selection changed behind the dialog changes nothing.
interface BulkDeletion {
  ids: string[];
  clearSelection: () => void;
}

export interface RowDeletionNotices {
  // "Batch deleted"
  one: string;
  // "3 batch(es) deleted"
  many: (count: number) => string;
}

// A list screen's two deletion questions: one row from its menu, or the selected rows. Either question closes once
// the service has answered (see `useQuestion`), with a notification of the outcome that is told even after the
// screen is left; a bulk deletion that succeeded clears the selection.
export function useRowDeletions(
  deleteOne: UseMutationResult<unknown, Error, string>,
  deleteMany: UseMutationResult<unknown, Error, readonly string[]>,
  notices: RowDeletionNotices,
) {
  const single = useQuestion<string>();
  const bulk = useQuestion<BulkDeletion>();

  return {
    // Stable, so the rows that reach it through their screen's commands need not render again with every change.
    askOne: single.ask,
    askMany: (ids: string[], clearSelection: () => void) => bulk.ask({ ids, clearSelection }),
    bulkCount: bulk.record?.ids.length ?? 0,
    singleQuestion: {
      open: single.open,
      pending: deleteOne.isPending,
      onConfirm: () =>
        single.confirm((id, done) =>
          saveWithNotice(deleteOne, id, { success: notices.one, onSuccess: done, onError: done }),
        ),
      onDismiss: single.dismiss,
    },
    bulkQuestion: {
      open: bulk.open,
      pending: deleteMany.isPending,
      onConfirm: () =>
        bulk.confirm(({ ids, clearSelection }, done) =>
          saveWithNotice(deleteMany, ids, {
            success: notices.many(ids.length),
            onSuccess: () => {
              clearSelection();
              done();
            },
            onError: done,
          }),
        ),
      onDismiss: bulk.dismiss,
    },
  };
}
