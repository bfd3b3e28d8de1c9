import { mailItemStatusLabel } from "@/features/mail-items/mail-items-api";
import { Badge } from "@/kit/badge";
import { tint } from "@/kit/tones";

export interface ReviewStatusBadgeProps {
  status: string;
}

// The review queue's and the batch screen's own colours: only the outcome matters there, so every finished
// status is green, and the mail item list's finer rule does not apply.
export function ReviewStatusBadge({ status }: ReviewStatusBadgeProps) {
  const label = mailItemStatusLabel(status);
  switch (status) {
    case "needs_review":
      return <Badge className={tint.yellow}>{label}</Badge>;
    case "processed":
    case "reviewed":
    case "completed":
      return <Badge className={tint.green}>{label}</Badge>;
    case "rejected":
      return <Badge variant="destructive">{label}</Badge>;
    default:
      return <Badge variant="secondary">{label}</Badge>;
  }
}
