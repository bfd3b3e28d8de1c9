import { EllipsisIcon, EyeIcon, Trash2Icon } from "lucide-react";
import { Link } from "react-router";

import { batchLink } from "@/features/batches/batch-link";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/kit/dropdown-menu";

export interface BatchRowMenuProps {
  batchId: string;
  onDelete: (id: string) => void;
}

export function BatchRowMenu({ batchId, onDelete }: BatchRowMenuProps) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger
        aria-label="Row actions"
        className="flex size-8 items-center justify-center rounded-md hover:bg-accent"
      >
        <EllipsisIcon className="size-4" />
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem render={<Link to={batchLink(batchId)} />}>
          <EyeIcon className="size-4" />
          View
        </DropdownMenuItem>
        <DropdownMenuItem variant="destructive" onClick={() => onDelete(batchId)}>
          <Trash2Icon className="size-4" />
          Delete
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
