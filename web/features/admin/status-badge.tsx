import { Badge } from "@/kit/badge";

export function StatusBadge({ active }: { active: boolean }) {
  return active ? (
    <Badge className="bg-green-100 text-green-700">Active</Badge>
  ) : (
    <Badge variant="secondary">Inactive</Badge>
  );
}
