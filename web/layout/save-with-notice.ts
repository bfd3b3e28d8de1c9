import type { UseMutationResult } from "@tanstack/react-query";

import { toast } from "@/layout/toast";

export interface SaveNotice<D> {
  // The notification of a success.
  success: string;
  // What the dialog does after a success while it is still shown: close itself, empty its form.
  onSuccess?: (data: D) => void;
}

// Runs a change started from a dialog and tells its outcome: the success text, or the error's message. The
// notifications follow the request's own promise, because the callbacks handed to `mutate` are dropped with the
// component that holds the mutation: a dialog closed (Escape) while its save runs would otherwise never show the
// outcome. Only the dialog's own follow-up depends on the dialog still being there. The promise it gives back
// settles once the outcome is told, and never rejects.
export function saveWithNotice<D, V>(
  mutation: UseMutationResult<D, Error, V>,
  variables: V,
  notice: SaveNotice<D>,
): Promise<void> {
  const { success, onSuccess } = notice;
  return mutation.mutateAsync(variables, onSuccess && { onSuccess: (data) => onSuccess(data) }).then(
    () => {
      toast.success(success);
    },
    (error: unknown) => {
      toast.error(error instanceof Error ? error.message : String(error));
    },
  );
}
