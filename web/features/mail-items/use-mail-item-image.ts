import { useEffect, useRef, useState } from "react";

import { fetchMailItemImage } from "@/features/mail-items/mail-items-api";

// How the caller shows the file: in the web view's PDF viewer, or in an image element.
export type MailFileKind = "pdf" | "image";

// The type an object URL carries decides what the engine makes of it wherever it is opened, so it is ours, never
// the service's: a file claimed as a web page or an SVG would otherwise become a live document of our origin. An
// image element picks its decoder from the bytes' own signature, so one raster type serves every scan; a raster
// type, unlike SVG, never runs anything even when the URL is opened as a page.
const typeOfKind: Record<MailFileKind, string> = {
  pdf: "application/pdf",
  image: "image/png",
};

export interface MailItemImage {
  // A local object URL of the item's whole file, or null while loading, after a failure or without an id.
  imageUrl: string | null;
  loading: boolean;
}

interface Settled {
  id: string;
  kind: MailFileKind;
  url: string | null;
}

interface HeldRequest {
  id: string;
  file: Promise<Blob>;
}

// Loads an item's file for as long as the caller shows it, as the kind the caller shows it as. Each caller loads
// for itself and nothing is cached: a file can be large, so its object URL is released as soon as the id changes
// or the caller goes away, and a file that arrives for an id no longer shown is never turned into a URL at all.
// A kind that changes (the item's key arrives after its file) relabels the same bytes without a new request.
export function useMailItemImage(id: string, kind: MailFileKind): MailItemImage {
  const [settled, setSettled] = useState<Settled | null>(null);
  // Only the current id's request is held, so that a new kind finds its bytes and an earlier id's are let go.
  const request = useRef<HeldRequest | null>(null);

  useEffect(() => {
    if (id === "") {
      request.current = null;
      return;
    }
    if (request.current?.id !== id) request.current = { id, file: fetchMailItemImage(id) };
    let current = true;
    let url: string | null = null;
    request.current.file.then(
      (blob) => {
        if (!current) return;
        url = URL.createObjectURL(blob.slice(0, blob.size, typeOfKind[kind]));
        setSettled({ id, kind, url });
      },
      () => {
        if (current) setSettled({ id, kind, url: null });
      },
    );
    return () => {
      current = false;
      if (url !== null) URL.revokeObjectURL(url);
      // The released URL must not be offered again should this id come back before its new URL is made.
      setSettled(null);
    };
  }, [id, kind]);

  if (id === "") return { imageUrl: null, loading: false };
  // Until this id's own answer is in, nothing of an earlier id, or of this file under another label, is offered.
  if (settled?.id !== id || settled.kind !== kind) return { imageUrl: null, loading: true };
  return { imageUrl: settled.url, loading: false };
}
