import { PencilIcon, PowerIcon, PowerOffIcon } from "lucide-react";

import { useDeletePropertyPermanently, type Property } from "@/api/properties";
import { PermanentDeletion } from "@/features/admin/permanent-deletion";
import { Button } from "@/kit/button";

export interface PropertyActionsProps {
  property: Property;
  onEdit: (property: Property) => void;
  // The status changes are the page's, so that one running change holds back the same button on every row.
  onDeactivate: (property: Property) => void;
  onReactivate: (property: Property) => void;
  deactivating: boolean;
  reactivating: boolean;
}

export function PropertyActions({
  property,
  onEdit,
  onDeactivate,
  onReactivate,
  deactivating,
  reactivating,
}: PropertyActionsProps) {
  const deletion = useDeletePropertyPermanently();
  return (
    <div className="flex items-center gap-1">
      <Button variant="ghost" size="sm" onClick={() => onEdit(property)}>
        <PencilIcon className="size-3.5" />
        Edit
      </Button>
      {property.isActive ? (
        <Button variant="ghost" size="sm" disabled={deactivating} onClick={() => onDeactivate(property)}>
          <PowerOffIcon className="size-3.5 text-destructive" />
          Deactivate
        </Button>
      ) : (
        <Button variant="ghost" size="sm" disabled={reactivating} onClick={() => onReactivate(property)}>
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
