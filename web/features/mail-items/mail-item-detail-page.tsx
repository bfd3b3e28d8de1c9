import { ExternalLinkIcon } from "lucide-react";
import { Link, useParams } from "react-router";

import { useMailItem } from "@/features/mail-items/mail-items-api";
import { thresholdOf } from "@/features/mail-items/confidence";
import { ExtractedDataCard } from "@/features/mail-items/extracted-data-card";
import { ItemInfoCard } from "@/features/mail-items/item-info-card";
import { MailDocumentViewer, mailFileKind } from "@/features/mail-items/mail-document-viewer";
import { reviewLink } from "@/features/mail-items/mail-item-links";
import { useMailItemImage } from "@/features/mail-items/use-mail-item-image";
import { Button } from "@/kit/button";
import { PageHeader } from "@/layout/page-header";

// One item's document beside what was extracted from it. It only reads: decisions are the review screen's.
export function MailItemDetailPage() {
  const id = useParams().id ?? "";
  const query = useMailItem(id);
  const item = query.data;
  const image = useMailItemImage(id, mailFileKind(item?.s3Key));
  const threshold = thresholdOf(item);

  return (
    <div className="flex flex-col gap-6 p-6">
      <PageHeader
        title="Mail Item"
        breadcrumbs={[
          { label: "Home", href: "/" },
          { label: "Mail Items", href: "/mail-items" },
          { label: item?.originalFilename ?? "Detail" },
        ]}
      >
        {item?.status === "needs_review" && (
          // It leads to another screen, so it is announced as the link it is rather than as a button.
          <Button nativeButton={false} role="link" render={<Link to={reviewLink(item.id)} />}>
            <ExternalLinkIcon data-icon="inline-start" className="mr-1 size-4" />
            Open Review
          </Button>
        )}
      </PageHeader>

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <MailDocumentViewer
          imageUrl={image.imageUrl}
          loading={image.loading || query.isLoading}
          s3Key={item?.s3Key}
          className="min-h-96"
        />
        <div className="flex flex-col gap-4">
          <ItemInfoCard item={item} threshold={threshold} loading={query.isLoading} />
          <ExtractedDataCard data={item?.extractedData} threshold={threshold} loading={query.isLoading} />
        </div>
      </div>
    </div>
  );
}
