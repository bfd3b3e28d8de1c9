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

export interface ConfirmDeleteDialogProps {
  open: boolean;
  title: string;
  description: string;
  actionLabel: string;
  // The deletion is running: its button waits, so one question sends one request.
  pending: boolean;
  onConfirm: () => void;
  // Cancel or any other dismissal.
  onDismiss: () => void;
}

export function ConfirmDeleteDialog({
  open,
  title,
  description,
  actionLabel,
  pending,
  onConfirm,
  onDismiss,
}: ConfirmDeleteDialogProps) {
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && onDismiss()}>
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
