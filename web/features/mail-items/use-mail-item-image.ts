import { useEffect, useState } from "react";

import { fetchMailItemImage } from "@/features/mail-items/mail-items-api";

export interface MailItemImage {
  // A local object URL of the item's whole file, or null while loading, after a failure or without an id.
  imageUrl: string | null;
  loading: boolean;
}

interface Settled {
  id: string;
  url: string | null;
}

// Loads an item's file for as long as the caller shows it. Each caller loads for itself and nothing is cached:
// a file can be large, so its object URL is released as soon as the id changes or the caller goes away, and
// a file that arrives for an id no longer shown is never turned into a URL at all.
export function useMailItemImage(id: string): MailItemImage {
  const [settled, setSettled] = useState<Settled | null>(null);

  useEffect(() => {
    if (id === "") return;
    let current = true;
    let url: string | null = null;
    fetchMailItemImage(id).then(
      (blob) => {
        if (!current) return;
        url = URL.createObjectURL(blob);
        setSettled({ id, url });
      },
      () => {
        if (current) setSettled({ id, url: null });
      },
    );
    return () => {
      current = false;
      if (url !== null) URL.revokeObjectURL(url);
      // The released URL must not be offered again should this id come back before its new file arrives.
      setSettled(null);
    };
  }, [id]);

  if (id === "") return { imageUrl: null, loading: false };
  // Until this id's own answer is in, nothing of an earlier id is offered.
  if (settled?.id !== id) return { imageUrl: null, loading: true };
  return { imageUrl: settled.url, loading: false };
}
