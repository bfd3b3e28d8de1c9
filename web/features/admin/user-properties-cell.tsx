import type { Property } from "@/api/properties";
import { Badge } from "@/kit/badge";

export interface UserPropertiesCellProps {
  propertyIds: string[] | undefined;
  // The first 100 properties by id; an id beyond them is shown by its first 8 characters.
  names: ReadonlyMap<string, Property["name"]>;
}

const SHOWN = 2;

export function UserPropertiesCell({ propertyIds = [], names }: UserPropertiesCellProps) {
  if (propertyIds.length === 0) return <span className="text-xs text-muted-foreground">Global</span>;
  const more = propertyIds.length - SHOWN;
  return (
    <div className="flex flex-wrap gap-1">
      {propertyIds.slice(0, SHOWN).map((id, index) => (
        <Badge key={index} variant="outline" className="text-xs">
          {names.get(id) ?? id.slice(0, 8)}
        </Badge>
      ))}
      {more > 0 && (
        <Badge variant="outline" className="text-xs">
          +{more} more
        </Badge>
      )}
    </div>
  );
}
