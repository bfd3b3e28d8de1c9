import { useState } from "react";
import { useNavigate } from "react-router";

import { EXTRACTED_FIELDS, useMailItem } from "@/features/mail-items/mail-items-api";
import { thresholdOf } from "@/features/mail-items/confidence";
import { MailDocumentViewer, mailFileKind } from "@/features/mail-items/mail-document-viewer";
import { useReviewDecision, type ReviewDecision } from "@/features/mail-items/review-api";
import {
  approvalBody,
  fieldScore,
  isFound,
  isLowField,
  rejectionBody,
  useReviewCorrections,
} from "@/features/mail-items/review-corrections";
import { ReviewFieldRow } from "@/features/mail-items/review-field-row";
import { ReviewItemFacts } from "@/features/mail-items/review-item-facts";
import { useMailItemImage } from "@/features/mail-items/use-mail-item-image";
import { Button } from "@/kit/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/kit/card";
import { Input } from "@/kit/input";
import { Label } from "@/kit/label";
import { Separator } from "@/kit/separator";
import { Skeleton } from "@/kit/skeleton";
import { useOnePress } from "@/kit/use-one-press";
import { PageHeader } from "@/layout/page-header";
import { saveWithNotice } from "@/layout/save-with-notice";
import { toast } from "@/layout/toast";

export interface ReviewItemViewProps {
  id: string;
}

// The review of one item: its document beside the fields, the corrections of the low ones, and the decision.
export function ReviewItemView({ id }: ReviewItemViewProps) {
  const item = useMailItem(id);
  const image = useMailItemImage(id, mailFileKind(item.data?.s3Key));
  const decision = useReviewDecision();
  // A decision taken moves the reviewer on, but the screen stays until the queue's code is there: pressed
  // meanwhile, the buttons send nothing.
  const press = useOnePress({ renewedBy: id });
  const navigate = useNavigate();
  const [notes, setNotes] = useState("");

  const data = item.data?.extractedData;
  const threshold = thresholdOf(item.data);
  const { corrections, typed, type } = useReviewCorrections(data, threshold);
  const correctionCount = Object.keys(corrections).length;
  const pending = decision.isPending;
  // Nobody decides on an item that is not on screen: not while it loads, and not when it could not be loaded.
  const decidable = item.data !== undefined && !pending;

  // A refusal is told wherever the reviewer has gone, who would otherwise take the item for decided. The success
  // and the move back to the queue belong to this screen: a reviewer who has moved on is not called back.
  function decide(body: ReviewDecision, notifySuccess: () => void) {
    press(() =>
      saveWithNotice(
        decision,
        { id, body },
        {
          onSuccess: () => {
            notifySuccess();
            void navigate("/review");
          },
        },
      ),
    );
  }

  return (
    <div className="flex flex-col gap-6 p-6">
      <PageHeader
        title="Review Item"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Review Queue", href: "/review" }, { label: "Item" }]}
      />

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <MailDocumentViewer
          imageUrl={image.imageUrl}
          loading={image.loading || item.isLoading}
          s3Key={item.data?.s3Key}
          className="min-h-[500px]"
        />

        <div className="flex flex-col gap-4">
          <ReviewItemFacts item={item.data} threshold={threshold} />

          <Card className="flex-1">
            <CardHeader>
              <CardTitle>Extracted Fields</CardTitle>
            </CardHeader>
            <CardContent className="flex max-h-[480px] flex-col gap-3 overflow-y-auto">
              {item.isLoading
                ? Array.from({ length: 5 }, (_, index) => (
                    <div key={index} className="flex flex-col gap-1.5">
                      <Skeleton className="h-3 w-20" />
                      <Skeleton className="h-8 w-full" />
                    </div>
                  ))
                : EXTRACTED_FIELDS.map(({ key, label }) => {
                    const value = data?.[key];
                    const low = isLowField(data, key, threshold);
                    // A field the reviewer typed in keeps its input, even when a reload no longer asks for it.
                    const editable = low || typed.has(key);
                    return (
                      <ReviewFieldRow
                        key={key}
                        fieldKey={key}
                        label={label}
                        found={isFound(value) ? value : null}
                        score={fieldScore(data, key)}
                        low={low}
                        correction={editable ? (corrections[key] ?? "") : null}
                        disabled={pending}
                        onCorrect={(text) => type(key, text)}
                      />
                    );
                  })}
            </CardContent>
          </Card>

          <Card>
            <CardContent className="flex flex-col gap-3">
              <div className="flex flex-col gap-2">
                <Label htmlFor="review-notes">Notes (optional)</Label>
                <Input
                  id="review-notes"
                  value={notes}
                  placeholder="Add review notes…"
                  disabled={pending}
                  onChange={(event) => setNotes(event.target.value)}
                />
              </div>
              <Separator />
              <div className="flex gap-2">
                <Button
                  className="flex-1"
                  disabled={!decidable}
                  onClick={() => decide(approvalBody(notes, corrections), () => toast.success("Item approved"))}
                >
                  Approve
                </Button>
                <Button
                  className="flex-1"
                  variant="destructive"
                  disabled={!decidable}
                  onClick={() =>
                    decide(rejectionBody(notes), () =>
                      toast.error("Item rejected", { description: "Item marked as rejected" }),
                    )
                  }
                >
                  Reject
                </Button>
              </div>
              {correctionCount > 0 && (
                <p className="text-center text-xs text-muted-foreground">
                  {correctionCount} field(s) will be updated on approve
                </p>
              )}
            </CardContent>
          </Card>
        </div>
      </div>
    </div>
  );
}
