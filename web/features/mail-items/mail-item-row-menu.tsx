import { DownloadIcon, EyeIcon, Trash2Icon } from "lucide-react";
import { Link } from "react-router";

import type { ExportFormat } from "@/features/exports/export-request";
import type { MailItem } from "@/features/mail-items/mail-items-api";
import { mailItemLink, reviewLink } from "@/features/mail-items/mail-item-links";
import { DropdownMenuItem } from "@/kit/dropdown-menu";
import { RowMenu } from "@/layout/row-menu";

export interface MailItemRowMenuProps {
  item: MailItem;
  onExport: (id: string, format: ExportFormat) => void;
  onDelete: (id: string) => void;
}

export function MailItemRowMenu({ item, onExport, onDelete }: MailItemRowMenuProps) {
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
      <DropdownMenuItem onClick={() => onExport(item.id, "excel")}>
        <DownloadIcon className="size-4" />
        Export as Excel
      </DropdownMenuItem>
      <DropdownMenuItem onClick={() => onExport(item.id, "pdf")}>
        <DownloadIcon className="size-4" />
        Export as PDF
      </DropdownMenuItem>
      <DropdownMenuItem variant="destructive" onClick={() => onDelete(item.id)}>
        <Trash2Icon className="size-4" />
        Delete
      </DropdownMenuItem>
    </RowMenu>
  );
}
