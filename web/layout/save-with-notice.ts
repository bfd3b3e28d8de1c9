import type { UseMutationResult } from "@tanstack/react-query";

import { toast } from "@/layout/toast";

export interface OutcomeNotice<D> {
  // The notification of a success: a text, or one made from the answer. None where a success tells nothing.
  success?: string | ((data: D) => string);
  // The failure's text when the failure carries no message of its own; the error's message otherwise.
  failureWithoutMessage?: string;
}

export interface SaveNotice<D> extends OutcomeNotice<D> {
  // What the screen does after the outcome while it is still shown: close a dialog, empty a form, move on.
  onSuccess?: (data: D) => unknown;
  onError?: (error: Error) => unknown;
}

function failureText(reason: unknown, fallback: string | undefined): string {
  if (reason instanceof Error && reason.message !== "") return reason.message;
  return fallback ?? (reason instanceof Error ? reason.message : String(reason));
}

// The one way a change tells its outcome: the notifications hang off the request's own promise, so they belong to
// the request and not to the screen that started it. Leaving the screen, closing its dialog or switching its
// property while the request runs hides nothing: a refusal told only while its screen is shown would let the
// user believe the change was made. The promise it gives back settles once the outcome is told, with whether the
// request succeeded, and never rejects.
export function tellOutcome<D>(request: Promise<D>, notice: OutcomeNotice<D>): Promise<boolean> {
  const { success, failureWithoutMessage } = notice;
  return request.then(
    (data) => {
      if (success !== undefined) toast.success(typeof success === "string" ? success : success(data));
      return true;
    },
    (reason: unknown) => {
      toast.error(failureText(reason, failureWithoutMessage));
      return false;
    },
  );
}

// Runs a change through its mutation and tells its outcome (see `tellOutcome`). The screen's own follow-ups go
// with the call, because the callbacks handed to `mutateAsync` are dropped with the component that holds the
// mutation: they run only while that screen is still there, unlike the notifications. A screen that keeps its row
// commands stable passes its mutation's stable `mutateAsync` alone. The promise tells whether the service made the
// change, which spends the button that sent it (see `useOnePress`).
export function saveWithNotice<D, V>(
  mutation: Pick<UseMutationResult<D, Error, V>, "mutateAsync">,
  variables: V,
  notice: SaveNotice<D>,
): Promise<boolean> {
  const { onSuccess, onError, ...outcome } = notice;
  return tellOutcome(
    mutation.mutateAsync(variables, {
      onSuccess: (data) => onSuccess?.(data),
      onError: (error) => onError?.(error),
    }),
    outcome,
  );
}
