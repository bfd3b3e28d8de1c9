import { BuildingIcon, CircleCheckIcon } from "lucide-react";

import type { Property } from "@/api/properties";
import { cn } from "@/kit/cn";

export interface PropertyOptionProps {
  property: Property;
  chosen: boolean;
  onChoose: () => void;
}

// Inactive properties can be chosen like any other; they are only marked.
export function PropertyOption({ property, chosen, onChoose }: PropertyOptionProps) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={cn(
        "flex w-full items-center gap-3 rounded-lg border p-4 text-left transition-colors",
        chosen ? "border-primary bg-primary/5 ring-1 ring-primary" : "hover:border-primary/50 hover:bg-muted/50",
      )}
    >
      <span
        className={cn(
          "flex size-9 shrink-0 items-center justify-center rounded-md [&_svg]:size-5",
          chosen ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground",
        )}
      >
        {chosen ? <CircleCheckIcon /> : <BuildingIcon />}
      </span>
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="font-medium">{property.name}</span>
        {property.contactEmail && (
          <span className="truncate text-sm text-muted-foreground">{property.contactEmail}</span>
        )}
      </span>
      {!property.isActive && <span className="text-xs text-muted-foreground">Inactive</span>}
    </button>
  );
}
