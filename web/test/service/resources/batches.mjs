// Batches ("batches" collection, in the order seeded; new ones first): list with paging and filters, one batch
// with its mail items, create, the multipart upload of its files, removal and bulk removal. A batch's mail
// items are the records of the "mail-items" collection that carry its `batchId`; an upload adds one such item
// per accepted file (the request log keeps the bytes sent).
import { answer, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

const ACCEPTED = /\.(pdf|jpe?g|png)$/i;

function find(store, id) {
  const batch = collection(store, "batches").find((candidate) => candidate.id === id);
  if (!batch) throw new HttpError(404, "Batch not found");
  return batch;
}

function itemsOf(store, batchId) {
  return collection(store, "mail-items").filter((item) => item.batchId === batchId);
}

// The list form carries no items.
function listForm(batch) {
  const rest = { ...batch };
  delete rest.mailItems;
  return rest;
}

// The items of a batch's own answer, in the form the batch screen reads.
function batchItemForm(item) {
  return {
    id: item.id,
    status: item.status,
    updatedAt: item.updatedAt ?? null,
    extractedData: item.extractedData ?? null,
  };
}

function removeBatches(store, ids) {
  const wanted = new Set(ids);
  for (const name of ["batches", "mail-items"]) {
    const records = collection(store, name);
    const kept = records.filter((record) => !wanted.has(name === "batches" ? record.id : record.batchId));
    records.splice(0, records.length, ...kept);
  }
}

/** @type {import("../server.mjs").ResourceModule} */
export const batchesResource = {
  routes: [
    {
      method: "GET",
      path: "/batches",
      handle({ store, query }) {
        const status = query.get("status");
        const propertyId = query.get("propertyId");
        const items = collection(store, "batches").filter(
          (batch) => (!status || batch.status === status) && (!propertyId || batch.propertyId === propertyId),
        );
        const page = paginate(items, query);
        return answer(200, { data: page.data.map(listForm), total: page.total });
      },
    },
    {
      method: "GET",
      path: "/batches/:id",
      handle({ store, params }) {
        const batch = find(store, params.id);
        // A seeded batch may carry its own item rows; otherwise they come from the mail items.
        const mailItems = batch.mailItems ?? itemsOf(store, batch.id).map(batchItemForm);
        return answer(200, { ...batch, mailItems });
      },
    },
    {
      method: "POST",
      path: "/batches",
      handle({ store, body }) {
        if (typeof body?.propertyId !== "string" || body.propertyId === "") {
          throw new HttpError(400, ["propertyId should not be empty"]);
        }
        const property = collection(store, "properties").find((candidate) => candidate.id === body.propertyId);
        if (!property) throw new HttpError(404, "Property not found");
        const batch = {
          id: newId(store, "batch"),
          propertyId: property.id,
          propertyName: property.name,
          status: "uploading",
          totalItems: 0,
          processedItems: 0,
          reviewItems: 0,
          createdAt: new Date().toISOString(),
        };
        collection(store, "batches").unshift(batch);
        return answer(201, batch);
      },
    },
    {
      method: "POST",
      path: "/batches/:id/items",
      handle({ store, params, body }) {
        const batch = find(store, params.id);
        const files = Array.isArray(body) ? body.filter((part) => part.name === "files" && part.filename) : [];
        if (files.length === 0) throw new HttpError(400, "No files uploaded");
        const now = new Date().toISOString();
        const queued = files.filter((part) => ACCEPTED.test(part.filename));
        for (const part of queued) {
          collection(store, "mail-items").push({
            id: newId(store, "mail"),
            batchId: batch.id,
            propertyId: batch.propertyId,
            status: "uploaded",
            originalFilename: part.filename,
            s3Key: batch.id + "/" + part.filename,
            createdAt: now,
            updatedAt: now,
            extractedData: null,
          });
        }
        batch.totalItems += queued.length;
        batch.status = "processing";
        return answer(201, { count: queued.length });
      },
    },
    {
      method: "DELETE",
      path: "/batches/bulk",
      handle({ store, body }) {
        const ids = body?.ids;
        if (!Array.isArray(ids) || ids.some((id) => typeof id !== "string")) {
          throw new HttpError(400, ["ids must be an array of strings"]);
        }
        const known = ids.filter((id) => collection(store, "batches").some((batch) => batch.id === id));
        removeBatches(store, known);
        return answer(200, { deleted: known.length });
      },
    },
    {
      method: "DELETE",
      path: "/batches/:id",
      handle({ store, params }) {
        removeBatches(store, [find(store, params.id).id]);
        return answer(200, { message: "Batch deleted" });
      },
    },
  ],
};
