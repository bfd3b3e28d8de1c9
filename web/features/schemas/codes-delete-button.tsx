import { TrashIcon } from "lucide-react";

import type { EntryCode } from "@/features/schemas/codes-api";
import { CodeRowCommandsContext } from "@/features/schemas/codes-row-commands";
import { Button } from "@/kit/button";
import { useRowCommands } from "@/kit/row-commands";

export function CodesDeleteButton({ code }: { code: EntryCode }) {
  const { remove, deleting } = useRowCommands(CodeRowCommandsContext);
  return (
    <Button variant="destructive" size="icon-sm" disabled={deleting} onClick={() => remove(code)}>
      <TrashIcon />
      <span className="sr-only">Delete</span>
    </Button>
  );
}
