import { CirclePlusIcon, XIcon } from "lucide-react";

import { PROPERTY_PICKER_PARAMS, useProperties, type Property } from "@/api/properties";
import {
  useAssignUserProperty,
  useUnassignUserProperty,
  useUserProperties,
  useUserPropertyPresses,
  type User,
} from "@/features/admin/users-api";
import { AssignmentRow } from "@/features/admin/assignment-row";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/kit/dialog";
import { useOnePressPerRow } from "@/kit/use-one-press";
import { saveWithNotice } from "@/layout/save-with-notice";

export interface UserPropertiesDialogProps {
  user: User;
  // The page drops the dialog when it closes.
  onClose: () => void;
}

// The user's assignments beside the first 100 properties that are not yet among them. The lists move only once
// the service's answer has reloaded them.
export function UserPropertiesDialog({ user, onClose }: UserPropertiesDialogProps) {
  const assignedQuery = useUserProperties(user.id);
  const picker = useProperties(PROPERTY_PICKER_PARAMS);
  const assignment = useAssignUserProperty();
  const removal = useUnassignUserProperty();
  // A property moves between the lists only once the assignments have reloaded.
  const pressFor = useOnePressPerRow(useUserPropertyPresses(user.id, assignedQuery));

  const assigned = assignedQuery.data ?? [];
  const assignedIds = new Set(assigned.map((property) => property.id));
  const offered = (picker.data?.data ?? []).filter((property) => !assignedIds.has(property.id));

  const remove = (property: Property) => {
    const change = { userId: user.id, propertyId: property.id };
    pressFor("remove " + property.id, () =>
      saveWithNotice(removal, change, { success: "Removed from " + property.name }),
    );
  };

  const add = (property: Property) => {
    const change = { userId: user.id, propertyId: property.id };
    pressFor("add " + property.id, () => saveWithNotice(assignment, change, { success: "Added to " + property.name }));
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      {/* A user may be offered up to 100 properties: the dialog scrolls rather than leave the window. */}
      <DialogContent className="max-h-[85vh] overflow-y-auto">
        <DialogHeader>
          <DialogTitle>Manage Properties — {user.email}</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col gap-4">
          <section className="flex flex-col gap-2" aria-label="Assigned Properties">
            <h3 className="text-sm font-medium">Assigned Properties</h3>
            {assignedQuery.isLoading ? (
              <p className="text-sm text-muted-foreground">Loading…</p>
            ) : assigned.length === 0 ? (
              <p className="text-sm text-muted-foreground">No properties assigned.</p>
            ) : (
              <ul className="flex flex-col gap-1">
                {assigned.map((property) => (
                  <AssignmentRow key={property.id} name={property.name}>
                    <Button
                      variant="ghost"
                      size="sm"
                      className="h-6 px-1"
                      aria-label={"Remove from " + property.name}
                      disabled={removal.isPending}
                      onClick={() => remove(property)}
                    >
                      <XIcon className="size-3 text-destructive" />
                    </Button>
                  </AssignmentRow>
                ))}
              </ul>
            )}
          </section>
          {offered.length > 0 && (
            <section className="flex flex-col gap-2" aria-label="Add to Property">
              <h3 className="text-sm font-medium">Add to Property</h3>
              <ul className="flex flex-col gap-1">
                {offered.map((property) => (
                  <AssignmentRow key={property.id} name={property.name}>
                    <Button
                      variant="ghost"
                      size="sm"
                      className="h-6 px-1"
                      aria-label={"Add to " + property.name}
                      disabled={assignment.isPending}
                      onClick={() => add(property)}
                    >
                      <CirclePlusIcon className="size-3.5 text-green-600" />
                    </Button>
                  </AssignmentRow>
                ))}
              </ul>
            </section>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
