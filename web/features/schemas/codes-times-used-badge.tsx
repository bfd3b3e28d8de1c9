import { Badge } from "@/kit/badge";
import { paleTint } from "@/kit/tones";

// A code used more than once is flagged: the campaign's multi-entry limit decides whether that is allowed.
export function CodesTimesUsedBadge({ timesUsed }: { timesUsed: number }) {
  if (timesUsed === 0) return <Badge variant="secondary">Unused</Badge>;
  if (timesUsed === 1) return <Badge className={paleTint.green}>1</Badge>;
  return <Badge className={paleTint.orange}>{timesUsed} (dup)</Badge>;
}
