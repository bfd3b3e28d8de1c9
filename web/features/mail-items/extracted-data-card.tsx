import { EXTRACTED_FIELDS, type ExtractedData } from "@/features/mail-items/mail-items-api";
import { ConfidenceBar } from "@/features/mail-items/confidence-bar";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";

export interface ExtractedDataCardProps {
  data: ExtractedData | null | undefined;
  threshold: number;
  loading: boolean;
}

// An empty text is a value here: it shows an empty line and its bar. Only a missing value is "Not found".
export function ExtractedDataCard({ data, threshold, loading }: ExtractedDataCardProps) {
  const scores = data?.confidenceScores ?? {};
  return (
    <Card>
      <CardHeader>
        <CardTitle>Extracted Data</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">
        {loading
          ? Array.from({ length: 5 }, (_, index) => (
              <div key={index} className="flex flex-col gap-1.5">
                <Skeleton className="h-3 w-20" />
                <Skeleton className="h-4 w-full" />
              </div>
            ))
          : EXTRACTED_FIELDS.map(({ key, label }) => {
              const value = data?.[key];
              return (
                <div key={key} data-field={key} className="flex flex-col gap-1">
                  <span className="text-xs font-medium text-muted-foreground">{label}</span>
                  {value === null || value === undefined ? (
                    <span className="text-sm text-muted-foreground italic">Not found</span>
                  ) : (
                    <>
                      <span className="min-h-5 text-sm font-medium">{value}</span>
                      <ConfidenceBar confidence={scores[key]} threshold={threshold} />
                    </>
                  )}
                </div>
              );
            })}
      </CardContent>
    </Card>
  );
}
