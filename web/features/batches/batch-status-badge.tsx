import { BATCH_STATUS_LABELS, type BatchStatus } from "@/features/batches/batches-api";
import { Badge, type BadgeProps } from "@/kit/badge";
import { tint } from "@/kit/tones";

interface StatusLook {
  variant: BadgeProps["variant"];
  tint?: string;
}

const LOOKS: Record<BatchStatus, StatusLook> = {
  uploading: { variant: "default" },
  processing: { variant: "default", tint: tint.blue },
  needs_review: { variant: "default", tint: tint.yellow },
  validating: { variant: "default", tint: tint.purple },
  complete: { variant: "default", tint: tint.green },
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
