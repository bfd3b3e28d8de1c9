import { EllipsisIcon } from "lucide-react";
import type { ReactNode } from "react";

import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from "@/kit/dropdown-menu";

export interface RowMenuProps {
  className?: string;
  // The row's `DropdownMenuItem`s.
  children: ReactNode;
}

// A table row's actions behind one button at the row's end.
export function RowMenu({ className, children }: RowMenuProps) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger
        aria-label="Row actions"
        className="flex size-8 items-center justify-center rounded-md hover:bg-accent"
      >
        <EllipsisIcon className="size-4" />
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className={className}>
        {children}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
