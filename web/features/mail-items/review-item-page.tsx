import { useParams } from "react-router";

import { ReviewItemView } from "@/features/mail-items/review-item-view";

// A new id starts the screen afresh: corrections and notes typed for one item must never go out with another.
export function ReviewItemPage() {
  const id = useParams().itemId ?? "";
  return <ReviewItemView key={id} id={id} />;
}
