import { Badge } from "@/kit/badge";

// A code used more than once is flagged: the campaign's multi-entry limit decides whether that is allowed.
export function CodesTimesUsedBadge({ timesUsed }: { timesUsed: number }) {
  if (timesUsed === 0) return <Badge variant="secondary">Unused</Badge>;
  if (timesUsed === 1) return <Badge className="bg-green-100 text-green-700">1</Badge>;
  return <Badge className="bg-orange-100 text-orange-700">{timesUsed} (dup)</Badge>;
}
