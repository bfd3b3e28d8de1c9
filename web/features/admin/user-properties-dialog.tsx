import { CirclePlusIcon, XIcon } from "lucide-react";
import type { ReactNode } from "react";

import { PROPERTY_PICKER_PARAMS, useProperties, type Property } from "@/api/properties";
import {
  useAssignUserProperty,
  useUnassignUserProperty,
  useUserProperties,
  type User,
} from "@/features/admin/api";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/kit/dialog";
import { toast } from "@/layout/toast";

export interface UserPropertiesDialogProps {
  user: User;
  // The page drops the dialog when it closes.
  onClose: () => void;
}

function PropertyRow({ property, children }: { property: Property; children: ReactNode }) {
  return (
    <li className="flex items-center justify-between rounded border px-3 py-1.5 text-sm">
      <span>{property.name}</span>
      {children}
    </li>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2" aria-label={title}>
      <h3 className="text-sm font-medium">{title}</h3>
      {children}
    </section>
  );
}

// The user's assignments beside the first 100 properties that are not yet among them. The lists move only once
// the service's answer has reloaded them.
export function UserPropertiesDialog({ user, onClose }: UserPropertiesDialogProps) {
  const assignedQuery = useUserProperties(user.id);
  const picker = useProperties(PROPERTY_PICKER_PARAMS);
  const assignment = useAssignUserProperty();
  const removal = useUnassignUserProperty();

  const assigned = assignedQuery.data ?? [];
  const assignedIds = new Set(assigned.map((property) => property.id));
  const offered = (picker.data?.data ?? []).filter((property) => !assignedIds.has(property.id));

  const remove = (property: Property) => {
    removal.mutate(
      { userId: user.id, propertyId: property.id },
      {
        onSuccess: () => toast.success("Removed from " + property.name),
        onError: (error) => toast.error(error.message),
      },
    );
  };

  const add = (property: Property) => {
    assignment.mutate(
      { userId: user.id, propertyId: property.id },
      {
        onSuccess: () => toast.success("Added to " + property.name),
        onError: (error) => toast.error(error.message),
      },
    );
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
          <Section title="Assigned Properties">
            {assignedQuery.isLoading ? (
              <p className="text-sm text-muted-foreground">Loading…</p>
            ) : assigned.length === 0 ? (
              <p className="text-sm text-muted-foreground">No properties assigned.</p>
            ) : (
              <ul className="flex flex-col gap-1">
                {assigned.map((property) => (
                  <PropertyRow key={property.id} property={property}>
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
                  </PropertyRow>
                ))}
              </ul>
            )}
          </Section>
          {offered.length > 0 && (
            <Section title="Add to Property">
              <ul className="flex flex-col gap-1">
                {offered.map((property) => (
                  <PropertyRow key={property.id} property={property}>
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
                  </PropertyRow>
                ))}
              </ul>
            </Section>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
