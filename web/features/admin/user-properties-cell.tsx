import { UserRowCommandsContext } from "@/features/admin/row-commands";
import { Badge } from "@/kit/badge";
import { useRowCommands } from "@/kit/row-commands";

const SHOWN = 2;

// Each of the first two by its name among the first 100 properties, else by the first 8 characters of its id. A
// list sent as null is no list, as is one left out.
export function UserPropertiesCell({ propertyIds }: { propertyIds: string[] | null | undefined }) {
  const { propertyNames } = useRowCommands(UserRowCommandsContext);
  if (!propertyIds || propertyIds.length === 0) return <span className="text-xs text-muted-foreground">Global</span>;
  const more = propertyIds.length - SHOWN;
  return (
    <div className="flex flex-wrap gap-1">
      {propertyIds.slice(0, SHOWN).map((id, index) => (
        <Badge key={index} variant="outline" className="text-xs">
          {propertyNames.get(id) ?? id.slice(0, 8)}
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
