import { PencilIcon, PowerIcon, PowerOffIcon } from "lucide-react";

import { useDeletePropertyPermanently, type Property } from "@/api/properties";
import { PermanentDeletion } from "@/features/admin/permanent-deletion";
import { PropertyRowCommandsContext } from "@/features/admin/row-commands";
import { Button } from "@/kit/button";
import { useRowCommands } from "@/kit/row-commands";

export function PropertyActions({ property }: { property: Property }) {
  const commands = useRowCommands(PropertyRowCommandsContext);
  const deletion = useDeletePropertyPermanently();
  return (
    <div className="flex items-center gap-1">
      <Button variant="ghost" size="sm" onClick={() => commands.edit(property)}>
        <PencilIcon className="size-3.5" />
        Edit
      </Button>
      {property.isActive ? (
        <Button
          variant="ghost"
          size="sm"
          disabled={commands.deactivating}
          onClick={() => commands.deactivate(property)}
        >
          <PowerOffIcon className="size-3.5 text-destructive" />
          Deactivate
        </Button>
      ) : (
        <Button
          variant="ghost"
          size="sm"
          disabled={commands.reactivating}
          onClick={() => commands.reactivate(property)}
        >
          <PowerIcon className="size-3.5 text-green-600" />
          Reactivate
        </Button>
      )}
      <PermanentDeletion
        title="Permanently delete property?"
        id={property.id}
        name={property.name}
        deletion={deletion}
      />
    </div>
  );
}
