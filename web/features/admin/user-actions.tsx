import { PencilIcon, ShieldCheckIcon, ShieldOffIcon } from "lucide-react";

import { useDeleteUserPermanently, type User } from "@/features/admin/api";
import { PermanentDeletion } from "@/features/admin/permanent-deletion";
import { Button } from "@/kit/button";

export interface UserActionsProps {
  user: User;
  onEdit: (user: User) => void;
  onManageProperties: (user: User) => void;
  // The status changes are the page's, so that one running change holds back the same button on every row.
  onDeactivate: (user: User) => void;
  onReactivate: (user: User) => void;
  deactivating: boolean;
  reactivating: boolean;
}

export function UserActions({
  user,
  onEdit,
  onManageProperties,
  onDeactivate,
  onReactivate,
  deactivating,
  reactivating,
}: UserActionsProps) {
  const deletion = useDeleteUserPermanently();
  return (
    <div className="flex items-center gap-1">
      <Button variant="ghost" size="sm" onClick={() => onEdit(user)}>
        <PencilIcon className="size-3.5" />
        Edit
      </Button>
      <Button variant="ghost" size="sm" className="text-muted-foreground" onClick={() => onManageProperties(user)}>
        Properties
      </Button>
      {user.isActive ? (
        <Button
          variant="ghost"
          size="sm"
          aria-label="Deactivate"
          disabled={deactivating}
          onClick={() => onDeactivate(user)}
        >
          <ShieldOffIcon className="size-3.5 text-destructive" />
        </Button>
      ) : (
        <Button
          variant="ghost"
          size="sm"
          aria-label="Reactivate"
          disabled={reactivating}
          onClick={() => onReactivate(user)}
        >
          <ShieldCheckIcon className="size-3.5 text-green-600" />
        </Button>
      )}
      <PermanentDeletion title="Permanently delete user?" id={user.id} name={user.email} deletion={deletion} />
    </div>
  );
}
