import type { UseMutationResult } from "@tanstack/react-query";
import { TrashIcon } from "lucide-react";
import { useState } from "react";

import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogAction,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/kit/alert-dialog";
import { Button } from "@/kit/button";
import { saveWithNotice } from "@/layout/save-with-notice";
import { useOnePress } from "@/kit/use-one-press";

export interface PermanentDeletionProps {
  // "Permanently delete property?"
  title: string;
  id: string;
  // How the record is named to the user: in the question and in the notifications.
  name: string;
  // This row's own deletion.
  deletion: UseMutationResult<unknown, Error, string>;
}

// A row's delete button and its question. The question belongs to the row: it goes when the reloaded list no
// longer holds the row, and stays after a refusal. Once the deletion is sent, a second press could only remove
// nothing and report a failure after the success, so the action stays disabled from then on.
export function PermanentDeletion({ title, id, name, deletion }: PermanentDeletionProps) {
  const [open, setOpen] = useState(false);
  const sent = deletion.isPending || deletion.isSuccess;
  const press = useOnePress();

  const confirm = () => {
    press(() => saveWithNotice(deletion, id, { success: name + " permanently deleted" }));
  };

  return (
    <AlertDialog open={open} onOpenChange={setOpen}>
      <Button variant="ghost" size="sm" aria-label="Delete" onClick={() => setOpen(true)}>
        <TrashIcon className="size-3.5 text-destructive" />
      </Button>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>
            This will permanently delete <strong>{name}</strong> and all associated data. This action cannot be
            undone.
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction
            className="bg-destructive text-inherit hover:bg-destructive/90"
            disabled={sent}
            onClick={confirm}
          >
            Delete permanently
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
