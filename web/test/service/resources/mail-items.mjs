// Mail items ("mail-items" collection, in seeded order): the list page with its flattened fields, one item,
// removal one by one and in bulk, and each item's uploaded file. A record is stored in the one-item form
// ({ id, status, createdAt, originalFilename, s3Key, confidenceThreshold?, extractedData, batchId, propertyId }).
// The file is a real PNG, JPEG or PDF chosen by the ending of the item's `s3Key`; an item whose key names none
// of them has no file (404). Other failures come from the control's answerNext.
import { readFileSync } from "node:fs";

import { answer, HttpError, paginate } from "../http.mjs";
import { collection } from "../store.mjs";

const file = (name, contentType) => ({
  bytes: readFileSync(new URL("../files/" + name, import.meta.url)),
  contentType,
});

const FILES = {
  ".png": file("letter.png", "image/png"),
  ".jpg": file("letter.jpg", "image/jpeg"),
  ".jpeg": file("letter.jpg", "image/jpeg"),
  ".pdf": file("letter.pdf", "application/pdf"),
};

function fileOf(item) {
  const key = String(item.s3Key ?? "").toLowerCase();
  const ending = Object.keys(FILES).find((candidate) => key.endsWith(candidate));
  return ending ? FILES[ending] : null;
}

function find(store, id) {
  const item = collection(store, "mail-items").find((candidate) => candidate.id === id);
  if (!item) throw new HttpError(404, "Mail item not found");
  return item;
}

function listForm(item) {
  const data = item.extractedData ?? {};
  return {
    id: item.id,
    status: item.status,
    createdAt: item.createdAt,
    originalFilename: item.originalFilename,
    extractedFullName: data.fullName ?? null,
    extractedEntryCode: data.entryCode ?? null,
    extractedCity: data.city ?? null,
    extractedEmail: data.email ?? null,
    minConfidence: data.minConfidence ?? null,
  };
}

/** @type {import("../server.mjs").ResourceModule} */
export const mailItemsResource = {
  routes: [
    {
      method: "GET",
      path: "/mail-items",
      handle({ store, query }) {
        let items = collection(store, "mail-items");
        for (const name of ["status", "propertyId", "batchId"]) {
          const wanted = query.get(name);
          if (wanted) items = items.filter((item) => item[name] === wanted);
        }
        const page = paginate(items, query);
        return answer(200, { data: page.data.map(listForm), total: page.total });
      },
    },
    {
      method: "GET",
      path: "/mail-items/:id",
      handle: ({ store, params }) => answer(200, find(store, params.id)),
    },
    {
      method: "GET",
      path: "/mail-items/:id/image",
      handle({ store, params }) {
        const found = fileOf(find(store, params.id));
        if (!found) throw new HttpError(404, "Image not found");
        return answer(200, found.bytes, { "Content-Type": found.contentType });
      },
    },
    // Before "/mail-items/:id", which would take "bulk" for an id.
    {
      method: "DELETE",
      path: "/mail-items/bulk",
      handle({ store, body }) {
        const ids = body?.ids;
        if (!Array.isArray(ids) || ids.some((id) => typeof id !== "string")) {
          throw new HttpError(400, ["ids must be an array of strings"]);
        }
        const items = collection(store, "mail-items");
        const kept = items.filter((item) => !ids.includes(item.id));
        const deleted = items.length - kept.length;
        items.splice(0, items.length, ...kept);
        return answer(200, { deleted });
      },
    },
    {
      method: "DELETE",
      path: "/mail-items/:id",
      handle({ store, params }) {
        const items = collection(store, "mail-items");
        items.splice(items.indexOf(find(store, params.id)), 1);
        return answer(200, { deleted: 1 });
      },
    },
  ],
};
