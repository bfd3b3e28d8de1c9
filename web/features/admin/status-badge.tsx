import { Badge } from "@/kit/badge";
import { paleTint } from "@/kit/tones";

export function StatusBadge({ active }: { active: boolean }) {
  return active ? (
    <Badge className={paleTint.green}>Active</Badge>
  ) : (
    <Badge variant="secondary">Inactive</Badge>
  );
}
