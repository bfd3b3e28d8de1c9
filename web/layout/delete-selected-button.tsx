import { Trash2Icon } from "lucide-react";

import { Button } from "@/kit/button";

export interface DeleteSelectedButtonProps {
  // A bulk deletion under way holds back the next one.
  pending: boolean;
  onClick: () => void;
}

// The bulk action of a list whose selected rows can be deleted; it asks first (see `useRowDeletions`).
export function DeleteSelectedButton({ pending, onClick }: DeleteSelectedButtonProps) {
  return (
    <Button variant="destructive" size="sm" disabled={pending} onClick={onClick}>
      <Trash2Icon data-icon="inline-start" />
      Delete selected
    </Button>
  );
}
