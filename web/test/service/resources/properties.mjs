// Client properties: list with paging and filters, one record, create, update, deactivate, reactivate and
// permanent removal. Creations and changes are checked the way the service checks them: every broken rule is
// reported, the first one first, and an empty date or schedule text is stored as null.
import { answer, filterFlag, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The rules a property body breaks, in the order of its fields; only the fields present are checked. */
function propertyProblems(body, { creating }) {
  const problems = [];
  const has = (field) => body[field] !== undefined;
  if (creating || has("name")) {
    if (typeof body.name !== "string" || body.name.trim() === "") problems.push("name should not be empty");
  }
  if (has("contactEmail") && !/^[^\s@]+@[^\s@]+$/.test(String(body.contactEmail))) {
    problems.push("contactEmail must be an email");
  }
  for (const field of ["campaignStart", "campaignEnd"]) {
    const day = body[field];
    if (has(field) && day !== null && day !== "" && !(DAY.test(String(day)) && !Number.isNaN(Date.parse(day)))) {
      problems.push(field + " must be a valid ISO 8601 date string");
    }
  }
  if (has("multiEntryLimit")) {
    if (!Number.isInteger(body.multiEntryLimit)) problems.push("multiEntryLimit must be an integer number");
    else if (body.multiEntryLimit < 1) problems.push("multiEntryLimit must not be less than 1");
  }
  if (has("confidenceThreshold")) {
    const threshold = body.confidenceThreshold;
    if (typeof threshold !== "number" || Number.isNaN(threshold)) {
      problems.push("confidenceThreshold must be a number");
    } else if (threshold < 0) problems.push("confidenceThreshold must not be less than 0");
    else if (threshold > 100) problems.push("confidenceThreshold must not be greater than 100");
  }
  const schedule = body.exportSchedule;
  if (has("exportSchedule") && schedule !== null && schedule !== "") {
    const fields = String(schedule).trim().split(/\s+/);
    if (fields.length !== 5) problems.push("exportSchedule must be a valid cron expression");
  }
  return problems;
}

/** The body as the service stores it, or a 400 with every broken rule. */
function checkedProperty(body, options) {
  if (typeof body !== "object" || body === null) throw new HttpError(400, ["body must be an object"]);
  const problems = propertyProblems(body, options);
  if (problems.length > 0) throw new HttpError(400, problems);
  const stored = { ...body };
  for (const field of ["campaignStart", "campaignEnd", "exportSchedule"]) {
    if (stored[field] === "") stored[field] = null;
  }
  return stored;
}

/** A campaign may not end before it starts; checked on the record as it would be stored. */
function checkCampaign(property) {
  if (property.campaignStart && property.campaignEnd && property.campaignEnd < property.campaignStart) {
    throw new HttpError(400, ["campaignEnd must not be before campaignStart"]);
  }
}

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
        const checked = checkedProperty(body, { creating: true });
        const property = {
          campaignStart: null,
          campaignEnd: null,
          multiEntryLimit: 1,
          confidenceThreshold: 96,
          exportSchedule: null,
          contactEmail: "",
          customRules: [],
          ...checked,
          id: newId(store, "prop"),
          isActive: true,
        };
        checkCampaign(property);
        collection(store, "properties").push(property);
        return answer(201, property);
      },
    },
    {
      method: "PATCH",
      path: "/properties/:id",
      handle({ store, params, body }) {
        const property = find(store, params.id);
        const changed = { ...property, ...checkedProperty(body, { creating: false }), id: property.id };
        checkCampaign(changed);
        Object.assign(property, changed);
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
        // The property's assignments go with it.
        for (const user of collection(store, "users")) {
          if (Array.isArray(user.propertyIds)) user.propertyIds = user.propertyIds.filter((id) => id !== params.id);
        }
        return answer(204);
      },
    },
  ],
};
