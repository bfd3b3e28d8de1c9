import { CodeRowCommandsContext } from "@/features/schemas/codes-row-commands";
import { useRowCommands } from "@/kit/row-commands";

export function CodesPropertyCell({ propertyId }: { propertyId: string }) {
  const { propertyNames } = useRowCommands(CodeRowCommandsContext);
  return propertyNames.get(propertyId) ?? <span className="font-mono text-xs">{propertyId}</span>;
}
