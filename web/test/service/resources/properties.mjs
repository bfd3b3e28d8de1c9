// Client properties: list with paging and filters, one record, create, update, deactivate, reactivate and
// permanent removal.
import { answer, filterFlag, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

function find(store, id) {
  const property = collection(store, "properties").find((candidate) => candidate.id === id);
  if (!property) throw new HttpError(404, "Property not found");
  return property;
}

/** @type {import("../server.mjs").ResourceModule} */
export const propertiesResource = {
  routes: [
    {
      method: "GET",
      path: "/properties",
      handle({ store, query }) {
        const search = (query.get("search") ?? "").toLowerCase();
        let items = collection(store, "properties").filter((property) =>
          String(property.name).toLowerCase().includes(search),
        );
        items = filterFlag(items, query, "isActive");
        return answer(200, paginate(items, query));
      },
    },
    {
      method: "GET",
      path: "/properties/:id",
      handle: ({ store, params }) => answer(200, find(store, params.id)),
    },
    {
      method: "POST",
      path: "/properties",
      handle({ store, body }) {
        if (typeof body?.name !== "string" || body.name === "") {
          throw new HttpError(400, ["name should not be empty"]);
        }
        const property = {
          campaignStart: null,
          campaignEnd: null,
          multiEntryLimit: 1,
          confidenceThreshold: 96,
          exportSchedule: null,
          contactEmail: "",
          customRules: [],
          ...body,
          id: newId(store, "prop"),
          isActive: true,
        };
        collection(store, "properties").push(property);
        return answer(201, property);
      },
    },
    {
      method: "PATCH",
      path: "/properties/:id",
      handle({ store, params, body }) {
        const property = find(store, params.id);
        Object.assign(property, body, { id: property.id });
        return answer(200, property);
      },
    },
    {
      method: "DELETE",
      path: "/properties/:id",
      handle({ store, params }) {
        const property = find(store, params.id);
        property.isActive = false;
        return answer(200, property);
      },
    },
    {
      method: "PATCH",
      path: "/properties/:id/reactivate",
      handle({ store, params }) {
        const property = find(store, params.id);
        property.isActive = true;
        return answer(200, property);
      },
    },
    {
      method: "DELETE",
      path: "/properties/:id/permanent",
      handle({ store, params }) {
        const records = collection(store, "properties");
        records.splice(records.indexOf(find(store, params.id)), 1);
        return answer(204);
      },
    },
  ],
};
