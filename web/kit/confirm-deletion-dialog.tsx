import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/kit/alert-dialog";

export interface ConfirmDeletionDialogProps {
  open: boolean;
  title: string;
  description: string;
  actionLabel?: string;
  // The deletion is running: its button waits, so one question sends one request.
  pending: boolean;
  onConfirm: () => void;
  // Cancel or any other dismissal.
  onDismiss: () => void;
}

// Stays open, its action disabled, until the service has answered; the caller closes it then.
export function ConfirmDeletionDialog({
  open,
  title,
  description,
  actionLabel = "Delete",
  pending,
  onConfirm,
  onDismiss,
}: ConfirmDeletionDialogProps) {
  return (
    <AlertDialog
      open={open}
      onOpenChange={(next) => {
        if (!next) onDismiss();
      }}
    >
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>{description}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction variant="destructive" disabled={pending} onClick={onConfirm}>
            {actionLabel}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
