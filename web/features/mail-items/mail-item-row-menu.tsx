import { DownloadIcon, EyeIcon, Trash2Icon } from "lucide-react";
import { Link } from "react-router";

import type { MailItem } from "@/features/mail-items/mail-items-api";
import { mailItemLink, reviewLink } from "@/features/mail-items/mail-item-links";
import { MailItemRowCommandsContext } from "@/features/mail-items/mail-item-row-commands";
import { DropdownMenuItem } from "@/kit/dropdown-menu";
import { useRowCommands } from "@/kit/row-commands";
import { RowMenu } from "@/layout/row-menu";

export interface MailItemRowMenuProps {
  item: MailItem;
}

export function MailItemRowMenu({ item }: MailItemRowMenuProps) {
  const commands = useRowCommands(MailItemRowCommandsContext);
  return (
    <RowMenu className="w-auto">
      <DropdownMenuItem render={<Link to={mailItemLink(item.id)} />}>
        <EyeIcon className="size-4" />
        View
      </DropdownMenuItem>
      {item.status === "needs_review" && (
        <DropdownMenuItem render={<Link to={reviewLink(item.id)} />}>
          <EyeIcon className="size-4" />
          Review
        </DropdownMenuItem>
      )}
      <DropdownMenuItem onClick={() => commands.export(item.id, "excel")}>
        <DownloadIcon className="size-4" />
        Export as Excel
      </DropdownMenuItem>
      <DropdownMenuItem onClick={() => commands.export(item.id, "pdf")}>
        <DownloadIcon className="size-4" />
        Export as PDF
      </DropdownMenuItem>
      <DropdownMenuItem variant="destructive" onClick={() => commands.delete(item.id)}>
        <Trash2Icon className="size-4" />
        Delete
      </DropdownMenuItem>
    </RowMenu>
  );
}
