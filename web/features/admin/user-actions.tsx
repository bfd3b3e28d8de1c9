import { PencilIcon, ShieldCheckIcon, ShieldOffIcon } from "lucide-react";

import { useDeleteUserPermanently, type User } from "@/features/admin/users-api";
import { PermanentDeletion } from "@/features/admin/permanent-deletion";
import { UserRowCommandsContext } from "@/features/admin/row-commands";
import { Button } from "@/kit/button";
import { useRowCommands } from "@/kit/row-commands";

export function UserActions({ user }: { user: User }) {
  const commands = useRowCommands(UserRowCommandsContext);
  const deletion = useDeleteUserPermanently();
  return (
    <div className="flex items-center gap-1">
      <Button variant="ghost" size="sm" onClick={() => commands.edit(user)}>
        <PencilIcon className="size-3.5" />
        Edit
      </Button>
      <Button
        variant="ghost"
        size="sm"
        className="text-muted-foreground"
        onClick={() => commands.manageProperties(user)}
      >
        Properties
      </Button>
      {user.isActive ? (
        <Button
          variant="ghost"
          size="sm"
          aria-label="Deactivate"
          disabled={commands.deactivating}
          onClick={() => commands.deactivate(user)}
        >
          <ShieldOffIcon className="size-3.5 text-destructive" />
        </Button>
      ) : (
        <Button
          variant="ghost"
          size="sm"
          aria-label="Reactivate"
          disabled={commands.reactivating}
          onClick={() => commands.reactivate(user)}
        >
          <ShieldCheckIcon className="size-3.5 text-green-600" />
        </Button>
      )}
      <PermanentDeletion title="Permanently delete user?" id={user.id} name={user.email} deletion={deletion} />
    </div>
  );
}
