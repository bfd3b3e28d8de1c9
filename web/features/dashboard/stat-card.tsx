import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";

export interface StatCardProps {
  label: string;
  value: string | undefined;
  sub?: string;
  loading: boolean;
}

export function StatCard({ label, value, sub, loading }: StatCardProps) {
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-xs font-medium tracking-wider text-muted-foreground uppercase">{label}</CardTitle>
      </CardHeader>
      <CardContent>
        {loading ? (
          <Skeleton className="h-8 w-24" />
        ) : (
          <div className="text-3xl font-bold tabular-nums">{value ?? "—"}</div>
        )}
        {sub && <p className="mt-1 text-xs text-muted-foreground">{sub}</p>}
      </CardContent>
    </Card>
  );
}
