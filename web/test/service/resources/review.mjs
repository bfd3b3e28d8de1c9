// The review queue: the mail items that wait for a person's decision, read from the "mail-items" collection
// (items with the status "needs_review"), paged, optionally for one property.
import { answer, paginate } from "../http.mjs";
import { collection } from "../store.mjs";

/** @type {import("../server.mjs").ResourceModule} */
export const reviewResource = {
  routes: [
    {
      method: "GET",
      path: "/review",
      handle({ store, query }) {
        const propertyId = query.get("propertyId");
        const waiting = collection(store, "mail-items").filter(
          (item) => item.status === "needs_review" && (!propertyId || item.propertyId === propertyId),
        );
        return answer(200, paginate(waiting, query));
      },
    },
  ],
};
