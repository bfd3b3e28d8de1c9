// The review queue: the mail items that wait for a person's decision, read from the "mail-items" collection
// (items with the status "needs_review"), paged, optionally for one property. A decision moves the item out of
// the queue: an approval to "reviewed" with its corrected fields written into `extractedData`, a rejection to
// "rejected"; notes are kept on the item as `reviewNotes`.
import { answer, HttpError, paginate } from "../http.mjs";
import { collection } from "../store.mjs";

const DECISIONS = { approve: "reviewed", reject: "rejected" };

function checkDecision(body) {
  const problems = [];
  if (!(body?.decision in DECISIONS)) problems.push("decision must be one of the following values: approve, reject");
  if (body?.notes !== undefined && typeof body.notes !== "string") problems.push("notes must be a string");
  const fields = body?.updatedFields;
  if (fields !== undefined && (typeof fields !== "object" || fields === null || Array.isArray(fields))) {
    problems.push("updatedFields must be an object");
  }
  if (problems.length > 0) throw new HttpError(400, problems);
}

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
    {
      method: "POST",
      path: "/review/:id/decision",
      handle({ store, params, body }) {
        const item = collection(store, "mail-items").find((candidate) => candidate.id === params.id);
        if (!item) throw new HttpError(404, "Mail item not found");
        checkDecision(body);
        item.status = DECISIONS[body.decision];
        if (body.decision === "approve" && body.updatedFields) {
          item.extractedData = { ...item.extractedData, ...body.updatedFields };
        }
        if (body.notes !== undefined) item.reviewNotes = body.notes;
        return answer(201, item);
      },
    },
  ],
};
