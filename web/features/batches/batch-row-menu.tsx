import { EyeIcon, Trash2Icon } from "lucide-react";
import { Link } from "react-router";

import { batchLink } from "@/features/batches/batch-link";
import { BatchRowCommandsContext } from "@/features/batches/batch-row-commands";
import { DropdownMenuItem } from "@/kit/dropdown-menu";
import { useRowCommands } from "@/kit/row-commands";
import { RowMenu } from "@/layout/row-menu";

export interface BatchRowMenuProps {
  batchId: string;
}

export function BatchRowMenu({ batchId }: BatchRowMenuProps) {
  const commands = useRowCommands(BatchRowCommandsContext);
  return (
    <RowMenu>
      <DropdownMenuItem render={<Link to={batchLink(batchId)} />}>
        <EyeIcon className="size-4" />
        View
      </DropdownMenuItem>
      <DropdownMenuItem variant="destructive" onClick={() => commands.delete(batchId)}>
        <Trash2Icon className="size-4" />
        Delete
      </DropdownMenuItem>
    </RowMenu>
  );
}
