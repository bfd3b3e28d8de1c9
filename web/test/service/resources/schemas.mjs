// Extraction schemas: at most one per property ("schemas" collection: { id, propertyId, name, fields }), read,
// created and deleted by property, and its fields added, changed, removed and reordered by schema id. Fields
// are answered by `sortOrder`, ties and seeded fields without one in their stored order; a schema seeded with
// `fields: null` is answered so.
import { answer, HttpError } from "../http.mjs";
import { collection, newId } from "../store.mjs";

const FIELD_TYPES = ["text", "number", "date", "boolean", "email", "phone"];

function schemaOf(store, propertyId) {
  const schema = collection(store, "schemas").find((candidate) => candidate.propertyId === propertyId);
  if (!schema) throw new HttpError(404, "Schema not found for this property");
  return schema;
}

function schemaById(store, id) {
  const schema = collection(store, "schemas").find((candidate) => candidate.id === id);
  if (!schema) throw new HttpError(404, "Schema not found");
  return schema;
}

function fieldOf(schema, id) {
  const field = schema.fields.find((candidate) => candidate.id === id);
  if (!field) throw new HttpError(404, "Field not found");
  return field;
}

function ordered(schema) {
  if (schema.fields === null) return { ...schema };
  const fields = schema.fields
    .map((field, index) => ({ field, index }))
    .sort((a, b) => (a.field.sortOrder ?? a.index) - (b.field.sortOrder ?? b.index) || a.index - b.index)
    .map(({ field }) => field);
  return { ...schema, fields };
}

// The service's own checks of a field body: what a client sends as typed can be refused here.
function checkedField(schema, body, fieldId) {
  const problems = [];
  if (typeof body?.name !== "string" || body.name.trim() === "") problems.push("name should not be empty");
  if (typeof body?.key !== "string" || body.key === "") problems.push("key should not be empty");
  if (!FIELD_TYPES.includes(body?.type)) problems.push("type must be one of the following values: " + FIELD_TYPES);
  if (typeof body?.required !== "boolean") problems.push("required must be a boolean value");
  if (problems.length > 0) throw new HttpError(400, problems);
  if (schema.fields.some((field) => field.key === body.key && field.id !== fieldId)) {
    throw new HttpError(409, 'A field with key "' + body.key + '" already exists');
  }
  const { name, key, type, required, description } = body;
  return { name, key, type, required, description: description ?? null };
}

/** @type {import("../server.mjs").ResourceModule} */
export const schemasResource = {
  routes: [
    {
      method: "GET",
      path: "/schemas/property/:propertyId",
      handle: ({ store, params }) => answer(200, ordered(schemaOf(store, params.propertyId))),
    },
    {
      method: "POST",
      path: "/schemas/property/:propertyId",
      handle({ store, params, body }) {
        if (typeof body?.name !== "string" || body.name.trim() === "") {
          throw new HttpError(400, ["name should not be empty"]);
        }
        const schemas = collection(store, "schemas");
        if (schemas.some((schema) => schema.propertyId === params.propertyId)) {
          throw new HttpError(409, "This property already has a schema");
        }
        const schema = { id: newId(store, "schema"), propertyId: params.propertyId, name: body.name, fields: [] };
        schemas.push(schema);
        return answer(201, schema);
      },
    },
    {
      method: "DELETE",
      path: "/schemas/property/:propertyId",
      handle({ store, params }) {
        const schemas = collection(store, "schemas");
        schemas.splice(schemas.indexOf(schemaOf(store, params.propertyId)), 1);
        return answer(200, { deleted: true });
      },
    },
    {
      method: "POST",
      path: "/schemas/:schemaId/fields",
      handle({ store, params, body }) {
        const schema = schemaById(store, params.schemaId);
        const field = {
          id: newId(store, "field"),
          ...checkedField(schema, body),
          sortOrder: typeof body.sortOrder === "number" ? body.sortOrder : schema.fields.length,
        };
        schema.fields.push(field);
        return answer(201, field);
      },
    },
    {
      method: "PUT",
      path: "/schemas/:schemaId/fields/:fieldId",
      handle({ store, params, body }) {
        const schema = schemaById(store, params.schemaId);
        const field = fieldOf(schema, params.fieldId);
        Object.assign(field, checkedField(schema, body, field.id));
        return answer(200, field);
      },
    },
    {
      method: "DELETE",
      path: "/schemas/:schemaId/fields/:fieldId",
      handle({ store, params }) {
        const schema = schemaById(store, params.schemaId);
        schema.fields.splice(schema.fields.indexOf(fieldOf(schema, params.fieldId)), 1);
        return answer(200, { deleted: true });
      },
    },
    {
      method: "PATCH",
      path: "/schemas/:schemaId/fields/reorder",
      handle({ store, params, body }) {
        const schema = schemaById(store, params.schemaId);
        const ids = body?.ids;
        const known = new Set(schema.fields.map((field) => field.id));
        if (
          !Array.isArray(ids) ||
          ids.length !== known.size ||
          new Set(ids).size !== ids.length ||
          ids.some((id) => !known.has(id))
        ) {
          throw new HttpError(400, ["ids must list every field of the schema once"]);
        }
        ids.forEach((id, index) => {
          fieldOf(schema, id).sortOrder = index;
        });
        return answer(200, ordered(schema));
      },
    },
  ],
};
