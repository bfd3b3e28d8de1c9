// Exports: the history ("exports" collection, newest first) and the download of a generated file. The file's
// bytes are the request's JSON text, so a test can tell which request a saved file came from. Every download
// adds a manual export by the signed-in user to the history. Failures and answers without a file name come
// from the control's answerNext.
import { answer, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

const FILE_TYPES = {
  excel: { extension: ".xlsx", contentType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
  pdf: { extension: ".pdf", contentType: "application/pdf" },
};

function idList(value, name) {
  if (value === undefined) return null;
  if (!Array.isArray(value) || value.some((id) => typeof id !== "string")) {
    throw new HttpError(400, [name + " must be an array of strings"]);
  }
  return value;
}

/** @type {import("../server.mjs").ResourceModule} */
export const exportsResource = {
  routes: [
    {
      method: "GET",
      path: "/exports",
      handle({ store, query }) {
        const propertyId = query.get("propertyId");
        const items = collection(store, "exports").filter(
          (record) => !propertyId || record.propertyId === propertyId,
        );
        return answer(200, paginate(items, query));
      },
    },
    {
      method: "POST",
      path: "/exports/download",
      handle({ store, body, user }) {
        const type = FILE_TYPES[body?.format];
        if (!type) throw new HttpError(400, ["format must be one of the following values: excel, pdf"]);
        const ids = idList(body.mailItemIds, "mailItemIds") ?? idList(body.entryIds, "entryIds");
        let property = null;
        if (body.propertyId !== undefined) {
          property = collection(store, "properties").find((candidate) => candidate.id === body.propertyId);
          if (!property) throw new HttpError(404, "Property not found");
        }

        collection(store, "exports").unshift({
          id: newId(store, "exports"),
          propertyId: property?.id ?? null,
          propertyName: property?.name ?? null,
          itemCount: ids?.length ?? 0,
          exportType: "manual",
          createdBy: user.email,
          createdAt: new Date().toISOString(),
        });

        const base = body.mailItemIds ? "mail-items" : property ? property.name + " entries" : "entries";
        return answer(200, Buffer.from(JSON.stringify(body)), {
          "Content-Type": type.contentType,
          "Content-Disposition": 'attachment; filename="' + base + type.extension + '"',
        });
      },
    },
  ],
};
