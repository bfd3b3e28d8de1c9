import { isMailItemStatus, mailItemStatusLabel, type MailItemStatus } from "@/features/mail-items/mail-items-api";
import { Badge } from "@/kit/badge";
import { tint } from "@/kit/tones";

// "uploaded" keeps the plain badge.
const STATUS_TINTS: Partial<Record<MailItemStatus, string>> = {
  processing: tint.blue,
  processed: tint.green,
  needs_review: tint.yellow,
  reviewed: tint.teal,
  completed: tint.green,
  rejected: tint.red,
};

export interface MailItemStatusBadgeProps {
  status: string;
  // How a status the client does not know looks: the list shows it in the secondary badge, the item screen in
  // the default one.
  unknownVariant?: "default" | "secondary";
}

export function MailItemStatusBadge({ status, unknownVariant = "default" }: MailItemStatusBadgeProps) {
  if (!isMailItemStatus(status)) return <Badge variant={unknownVariant}>{status}</Badge>;
  return <Badge className={STATUS_TINTS[status]}>{mailItemStatusLabel(status)}</Badge>;
}
