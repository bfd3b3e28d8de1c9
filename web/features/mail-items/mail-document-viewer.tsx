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

// The engine's PDF viewer draws the pages from a frame of its own origin nested inside this one, with module
// scripts that load only while this frame keeps both scripts and an origin: without either the viewer stays
// empty. So what may run in here is bounded before the sandbox: the file is always labelled a PDF, so the engine
// builds its own document around it and none of the file's, and the page policy, which the blob inherits, refuses
// inline and foreign scripts. The sandbox keeps the frame from leading the window elsewhere, opening windows,
// sending forms, raising dialogs and starting downloads.
const documentFrameSandbox = "allow-scripts allow-same-origin";

// The large display of a file the caller has loaded with `useMailItemImage`; a PDF goes to the web view's own
// viewer.
export function MailDocumentViewer({ imageUrl, loading, s3Key, className }: MailDocumentViewerProps) {
  let content;
  if (loading) {
    content = <div data-slot="mail-document-loading" className="flex-1 animate-pulse self-stretch bg-muted" />;
  } else if (imageUrl !== null && isPdfKey(s3Key)) {
    content = (
      <iframe
        src={imageUrl}
        title="Mail document"
        sandbox={documentFrameSandbox}
        className="min-h-[500px] flex-1 self-stretch border-0"
      />
    );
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
