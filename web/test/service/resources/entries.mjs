// Validated entries ("entries" collection), paged, optionally for one property and one outcome ("passed" or
// "failed"). A record names its property by `propertyId`, which the list answer carries along.
import { answer, paginate } from "../http.mjs";
import { collection } from "../store.mjs";

/** @type {import("../server.mjs").ResourceModule} */
export const entriesResource = {
  routes: [
    {
      method: "GET",
      path: "/entries",
      handle({ store, query }) {
        const propertyId = query.get("propertyId");
        const status = query.get("status");
        const items = collection(store, "entries").filter(
          (entry) => (!propertyId || entry.propertyId === propertyId) && (!status || entry.status === status),
        );
        return answer(200, paginate(items, query));
      },
    },
  ],
};
