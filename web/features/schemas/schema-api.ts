import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { ApiError } from "@/api/api-error";
import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { pathSegment } from "@/api/path-segment";
import { apiDelete, apiGet, apiPatch, apiPost, apiPut } from "@/api/request";
import { flag, KEEPS_READ_RECORDS, list, orEmpty, record, text, textOrEmpty } from "@/api/service-data";

// The order in which the type picker lists them; a new field starts as "text".
export const FIELD_TYPES = ["text", "number", "date", "boolean", "email", "phone"] as const;

export type FieldType = (typeof FIELD_TYPES)[number];

export const FIELD_TYPE_LABELS: Record<FieldType, string> = {
  text: "Text",
  number: "Number",
  date: "Date",
  boolean: "Boolean",
  email: "Email",
  phone: "Phone",
};

export interface SchemaField {
  id: string;
  name: string;
  // What the rule configuration's field conditions refer to.
  key: string;
  type: FieldType;
  required: boolean;
  // The extraction hint.
  description?: string | null;
}

export interface Schema {
  id: string;
  name: string;
  // In display order, exactly as the service lists them.
  fields: SchemaField[];
}

// What the field dialog edits and sends, in the order the service reads it. An empty hint is sent as "".
export interface SchemaFieldInput {
  name: string;
  key: string;
  type: FieldType;
  required: boolean;
  description: string;
}

export interface NewSchemaField extends SchemaFieldInput {
  sortOrder: number;
}

function schemaPath(propertyId: string): string {
  return "/schemas/property/" + pathSegment(propertyId);
}

function fieldsPath(schemaId: string): string {
  return "/schemas/" + pathSegment(schemaId) + "/fields";
}

const readSchema = orEmpty(
  record<Schema>(
    {
      id: textOrEmpty,
      name: text,
      fields: list(
        record<SchemaField>(
          { id: textOrEmpty, name: text, key: text, type: text, required: flag(false), description: text },
          // A field sent without its flag is not required; the field dialog sends one either way.
          { id: "", required: false },
        ),
      ),
    },
    { id: "", fields: [] },
  ),
);

// Answers 404 when the property has no schema. A schema sent without a list of fields (null above all) has none.
export async function getSchema(propertyId: string, signal?: AbortSignal): Promise<Schema> {
  return readSchema(await apiGet<unknown>(schemaPath(propertyId), signal));
}

export function createSchema(propertyId: string, name: string): Promise<unknown> {
  return apiPost(schemaPath(propertyId), { name });
}

export function deleteSchema(propertyId: string): Promise<unknown> {
  return apiDelete(schemaPath(propertyId));
}

export function addSchemaField(schemaId: string, field: NewSchemaField): Promise<unknown> {
  const { name, key, type, required, description, sortOrder } = field;
  return apiPost(fieldsPath(schemaId), { name, key, type, required, description, sortOrder });
}

export function updateSchemaField(schemaId: string, fieldId: string, body: SchemaFieldInput): Promise<unknown> {
  const { name, key, type, required, description } = body;
  return apiPut(fieldsPath(schemaId) + "/" + pathSegment(fieldId), { name, key, type, required, description });
}

export function deleteSchemaField(schemaId: string, fieldId: string): Promise<unknown> {
  return apiDelete(fieldsPath(schemaId) + "/" + pathSegment(fieldId));
}

// `ids` holds every field of the schema, in the new order.
export function reorderSchemaFields(schemaId: string, ids: string[]): Promise<unknown> {
  return apiPatch(fieldsPath(schemaId) + "/reorder", { ids });
}

// A 404 is the answer "no schema", final at once; anything else may pass, so it is tried up to three times.
export function retrySchemaQuery(failureCount: number, error: Error): boolean {
  if (error instanceof ApiError && error.status === 404) return false;
  return failureCount < 2;
}

export function useSchema(propertyId: string) {
  return useQuery({
    queryKey: queryKeys.schema(propertyId),
    queryFn: ({ signal }) => getSchema(propertyId, signal),
    enabled: propertyId !== "",
    retry: retrySchemaQuery,
    retryDelay: (failures) => Math.min(1000 * 2 ** failures, 30_000),
    ...KEEPS_READ_RECORDS,
  });
}

// A schema change reaches only its own property's schema. `awaitReload` keeps the mutation running until the
// watched schema has reloaded, for callers that must not act on the old schema in between.
function useSchemaMutation<V>(
  propertyId: string,
  mutationFn: (variables: V) => Promise<unknown>,
  awaitReload = false,
) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: () => {
      const reload = markStaleAfter(client, { kind: "schema-change", propertyId });
      return awaitReload ? reload : undefined;
    },
  });
}

export function useCreateSchema(propertyId: string) {
  return useSchemaMutation(propertyId, (name: string) => createSchema(propertyId, name));
}

export function useDeleteSchema(propertyId: string) {
  return useSchemaMutation(propertyId, () => deleteSchema(propertyId));
}

export function useAddSchemaField(schemaId: string, propertyId: string) {
  return useSchemaMutation(propertyId, (field: NewSchemaField) => addSchemaField(schemaId, field));
}

export function useUpdateSchemaField(schemaId: string, propertyId: string) {
  return useSchemaMutation(propertyId, ({ fieldId, body }: { fieldId: string; body: SchemaFieldInput }) =>
    updateSchemaField(schemaId, fieldId, body),
  );
}

export function useDeleteSchemaField(schemaId: string, propertyId: string) {
  return useSchemaMutation(propertyId, (fieldId: string) => deleteSchemaField(schemaId, fieldId));
}

// A reorder is built from the order on screen, which is the old one until the schema has reloaded; the
// mutation stays pending until then, so the screen can hold back a second reorder for that whole time.
export function useReorderSchemaFields(schemaId: string, propertyId: string) {
  return useSchemaMutation(propertyId, (ids: string[]) => reorderSchemaFields(schemaId, ids), true);
}

// A machine key from a display name: lower case, every run of other characters (accented letters included) one
// "_", without an "_" at either end, at most 60 characters; the cut may leave an "_" at the end.
export function toFieldKey(name: string): string {
  return name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "_")
    .replace(/^_/, "")
    .replace(/_$/, "")
    .slice(0, 60);
}
