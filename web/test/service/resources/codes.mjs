// Entry codes ("codes" collection: { id, code, propertyId, timesUsed, createdAt }): the paged list, filtered by
// property and by a case-insensitive part of the code, the upload of pasted codes for one property and the
// removal of one code. An upload skips codes the property already has, repeats within it included, and
// answers how many it added and skipped.
import { answer, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

/** @type {import("../server.mjs").ResourceModule} */
export const codesResource = {
  routes: [
    {
      method: "GET",
      path: "/codes",
      handle({ store, query }) {
        const propertyId = query.get("propertyId");
        const search = (query.get("search") ?? "").toLowerCase();
        const items = collection(store, "codes").filter(
          (record) =>
            (!propertyId || record.propertyId === propertyId) &&
            String(record.code).toLowerCase().includes(search),
        );
        return answer(200, paginate(items, query));
      },
    },
    {
      method: "POST",
      path: "/codes/upload",
      handle({ store, body }) {
        const problems = [];
        if (typeof body?.propertyId !== "string" || body.propertyId === "") {
          problems.push("propertyId should not be empty");
        }
        if (!Array.isArray(body?.codes) || body.codes.length === 0 || body.codes.some((c) => typeof c !== "string")) {
          problems.push("codes must contain at least 1 elements");
        }
        if (problems.length > 0) throw new HttpError(400, problems);
        if (!collection(store, "properties").some((property) => property.id === body.propertyId)) {
          throw new HttpError(404, "Property not found");
        }
        const codes = collection(store, "codes");
        let imported = 0;
        for (const code of body.codes) {
          if (codes.some((record) => record.propertyId === body.propertyId && record.code === code)) continue;
          codes.push({
            id: newId(store, "code"),
            code,
            propertyId: body.propertyId,
            timesUsed: 0,
            createdAt: new Date().toISOString(),
          });
          imported += 1;
        }
        return answer(201, { imported, skipped: body.codes.length - imported });
      },
    },
    {
      method: "DELETE",
      path: "/codes/:id",
      handle({ store, params }) {
        const codes = collection(store, "codes");
        const index = codes.findIndex((record) => record.id === params.id);
        if (index < 0) throw new HttpError(404, "Code not found");
        codes.splice(index, 1);
        return answer(200, { deleted: true });
      },
    },
  ],
};
