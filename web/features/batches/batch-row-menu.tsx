import { EyeIcon, Trash2Icon } from "lucide-react";
import { Link } from "react-router";

import { batchLink } from "@/features/batches/batch-link";
import { DropdownMenuItem } from "@/kit/dropdown-menu";
import { RowMenu } from "@/layout/row-menu";

export interface BatchRowMenuProps {
  batchId: string;
  onDelete: (id: string) => void;
}

export function BatchRowMenu({ batchId, onDelete }: BatchRowMenuProps) {
  return (
    <RowMenu>
      <DropdownMenuItem render={<Link to={batchLink(batchId)} />}>
        <EyeIcon className="size-4" />
        View
      </DropdownMenuItem>
      <DropdownMenuItem variant="destructive" onClick={() => onDelete(batchId)}>
        <Trash2Icon className="size-4" />
        Delete
      </DropdownMenuItem>
    </RowMenu>
  );
}
