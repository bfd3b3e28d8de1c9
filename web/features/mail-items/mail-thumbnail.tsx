import { MailIcon } from "lucide-react";

import { useMailItemImage } from "@/features/mail-items/use-mail-item-image";

const square = "size-10 shrink-0 rounded-md";

export interface MailThumbnailProps {
  id: string;
}

// The small picture of one item in a table row. The file goes to the image element whatever it holds: a PDF
// cannot be drawn there and simply leaves the square blank.
export function MailThumbnail({ id }: MailThumbnailProps) {
  const { imageUrl, loading } = useMailItemImage(id, "image");

  if (loading) {
    return <div data-slot="mail-thumbnail" data-state="loading" className={`${square} animate-pulse bg-muted`} />;
  }
  if (imageUrl !== null) {
    return <img data-slot="mail-thumbnail" src={imageUrl} alt="" className={`${square} object-cover`} />;
  }
  return (
    <div
      data-slot="mail-thumbnail"
      data-state="unavailable"
      className={`${square} flex items-center justify-center bg-muted`}
    >
      <MailIcon className="size-4 text-muted-foreground" />
    </div>
  );
}
