import type { MailFileKind } from "@/features/mail-items/use-mail-item-image";
import { cn } from "@/kit/cn";

export interface MailDocumentViewerProps {
  imageUrl: string | null;
  loading: boolean;
  s3Key?: string | null;
  className?: string;
}

// The storage key is the only hint of the file's type the client has.
export function isPdfKey(s3Key: string | null | undefined): boolean {
  return s3Key?.toLowerCase().endsWith(".pdf") ?? false;
}

// What the viewer shows the file as, for `useMailItemImage`.
export function mailFileKind(s3Key: string | null | undefined): MailFileKind {
  return isPdfKey(s3Key) ? "pdf" : "image";
}

// The large display of a file the caller has loaded with `useMailItemImage`; a PDF goes to the web view's own
// viewer.
export function MailDocumentViewer({ imageUrl, loading, s3Key, className }: MailDocumentViewerProps) {
  let content;
  if (loading) {
    content = <div data-slot="mail-document-loading" className="flex-1 animate-pulse self-stretch bg-muted" />;
  } else if (imageUrl !== null && isPdfKey(s3Key)) {
    content = <iframe src={imageUrl} title="Mail document" className="min-h-[500px] flex-1 self-stretch border-0" />;
  } else if (imageUrl !== null) {
    content = <img src={imageUrl} alt="Mail" className="max-h-[700px] w-full object-contain" />;
  } else {
    content = <p className="text-sm text-muted-foreground">Image unavailable</p>;
  }

  return (
    <div
      data-slot="mail-document-viewer"
      className={cn(
        "flex items-center justify-center overflow-hidden rounded-lg bg-muted ring-1 ring-foreground/10",
        className,
      )}
    >
      {content}
    </div>
  );
}
