import type { MailItem } from "@/features/mail-items/mail-items-api";
import { minConfidenceText } from "@/features/mail-items/confidence";
import { MailItemStatusBadge } from "@/features/mail-items/mail-item-status-badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";

export interface ItemInfoCardProps {
  item: MailItem | undefined;
  threshold: number;
  // The item's first load; a failed load leaves the values empty rather than loading.
  loading: boolean;
}

export function ItemInfoCard({ item, threshold, loading }: ItemInfoCardProps) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Item Info</CardTitle>
      </CardHeader>
      <CardContent>
        <dl className="grid grid-cols-2 gap-x-4 gap-y-2 text-xs">
          <dt className="text-muted-foreground">Status</dt>
          <dd>
            {loading ? (
              <Skeleton className="h-4 w-20" />
            ) : (
              item && <MailItemStatusBadge status={item.status} />
            )}
          </dd>
          <dt className="text-muted-foreground">Confidence Threshold</dt>
          <dd className="font-medium">{threshold}%</dd>
          <dt className="text-muted-foreground">Min Confidence</dt>
          <dd className="font-medium tabular-nums">
            {loading ? <Skeleton className="h-4 w-16" /> : minConfidenceText(item?.extractedData?.minConfidence)}
          </dd>
          <dt className="text-muted-foreground">File</dt>
          <dd className="min-w-0 truncate font-mono">
            {loading ? <Skeleton className="h-4 w-32" /> : item?.originalFilename}
          </dd>
        </dl>
      </CardContent>
    </Card>
  );
}
