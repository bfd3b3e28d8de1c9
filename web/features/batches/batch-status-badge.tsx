import { BATCH_STATUS_LABELS, type BatchStatus } from "@/features/batches/batches-api";
import { Badge, type BadgeProps } from "@/kit/badge";

interface StatusLook {
  variant: BadgeProps["variant"];
  tint?: string;
}

const LOOKS: Record<BatchStatus, StatusLook> = {
  uploading: { variant: "default" },
  processing: { variant: "default", tint: "bg-blue-500/10 text-blue-600 dark:text-blue-400" },
  needs_review: { variant: "default", tint: "bg-yellow-500/10 text-yellow-600 dark:text-yellow-400" },
  validating: { variant: "default", tint: "bg-purple-500/10 text-purple-600 dark:text-purple-400" },
  complete: { variant: "default", tint: "bg-green-500/10 text-green-600 dark:text-green-400" },
  exported: { variant: "secondary" },
};

function isBatchStatus(status: string): status is BatchStatus {
  return Object.hasOwn(LOOKS, status);
}

export interface BatchStatusBadgeProps {
  status: string;
}

// A state this client does not know yet is still shown, as the service wrote it.
export function BatchStatusBadge({ status }: BatchStatusBadgeProps) {
  if (!isBatchStatus(status)) return <Badge variant="secondary">{status}</Badge>;
  const look = LOOKS[status];
  return (
    <Badge variant={look.variant} className={look.tint}>
      {BATCH_STATUS_LABELS[status]}
    </Badge>
  );
}
