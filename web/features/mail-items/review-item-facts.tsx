import type { MailItem } from "@/features/mail-items/mail-items-api";
import { MISSING_VALUE, minConfidenceText } from "@/features/mail-items/confidence";
import { Card, CardContent } from "@/kit/card";

export interface ReviewItemFactsProps {
  item: MailItem | undefined;
  threshold: number;
}

// What the reviewer weighs the fields against. The threshold is shown as the property stores it, unrounded.
export function ReviewItemFacts({ item, threshold }: ReviewItemFactsProps) {
  const rows = [
    { label: "Confidence threshold", value: <span>{threshold}%</span> },
    {
      label: "Min confidence",
      value: (
        <span className="font-semibold tabular-nums">{minConfidenceText(item?.extractedData?.minConfidence)}</span>
      ),
    },
    {
      label: "File",
      value: item?.originalFilename ? (
        <span className="block max-w-[200px] truncate font-mono text-xs" title={item.originalFilename}>
          {item.originalFilename}
        </span>
      ) : (
        <span>{MISSING_VALUE}</span>
      ),
    },
  ];

  return (
    <Card>
      <CardContent className="flex flex-col gap-2 text-sm">
        {rows.map((row) => (
          <div key={row.label} className="flex items-center justify-between gap-4">
            <span className="text-muted-foreground">{row.label}</span>
            {row.value}
          </div>
        ))}
      </CardContent>
    </Card>
  );
}
