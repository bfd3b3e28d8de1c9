import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import { markStaleAfter, queryKeys } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { useRowPresses, type Loads } from "@/api/query-loads";
import { pathSegment } from "@/api/path-segment";
import { apiDelete, apiGet, apiPatch, apiPost } from "@/api/request";
import {
  figure,
  flag,
  KEEPS_READ_RECORDS,
  numberOrText,
  paged,
  record,
  text,
  textOrEmpty,
} from "@/api/service-data";

export interface Property {
  id: string;
  name: string;
  contactEmail: string;
  campaignStart: string | null;
  campaignEnd: string | null;
  multiEntryLimit: number;
  // Some answers carry the number as text.
  confidenceThreshold: number | string | null;
  exportSchedule: string | null;
  isActive: boolean;
  // The rule shapes belong to the rule configuration, which reads them; this module only carries them.
  customRules?: unknown;
}

// Also the record of the user assignment list.
export const readProperty = record<Property>(
  {
    id: textOrEmpty,
    name: text,
    contactEmail: text,
    campaignStart: text,
    campaignEnd: text,
    multiEntryLimit: figure,
    confidenceThreshold: numberOrText,
    exportSchedule: text,
    isActive: flag(true),
  },
  { id: "" },
);

const readPropertyPage = paged(readProperty);

// What the property form and the rule configuration send; the service answers with the stored record.
export type PropertyBody = Partial<Omit<Property, "id" | "isActive">>;

export interface PropertyListParams extends PageParams {
  search?: string;
  isActive?: boolean;
}

// Every property picker asks with exactly this record, so all of them share one cache entry and one request.
export const PROPERTY_PICKER_PARAMS: PropertyListParams = { limit: 100 };

// The picker list as the choices of a select.
export function propertyOptions(properties: PagedResult<Property> | undefined) {
  return properties?.data.map((property) => ({ value: property.id, label: property.name }));
}

export async function listProperties(
  params: PropertyListParams,
  signal?: AbortSignal,
): Promise<PagedResult<Property>> {
  return readPropertyPage(await apiGet<unknown>(listPath("properties", params, ["search", "isActive"]), signal));
}

// Null when the answer is no record: a screen must not take it for a property without settings or rules.
export async function getProperty(id: string, signal?: AbortSignal): Promise<Property | null> {
  return readProperty(await apiGet<unknown>("/properties/" + pathSegment(id), signal));
}

export function createProperty(body: PropertyBody): Promise<unknown> {
  return apiPost("/properties", body);
}

export function updateProperty(id: string, body: PropertyBody): Promise<unknown> {
  return apiPatch("/properties/" + pathSegment(id), body);
}

// The service keeps the record and marks it inactive.
export function deactivateProperty(id: string): Promise<unknown> {
  return apiDelete("/properties/" + pathSegment(id));
}

// The service expects an empty object here, not an absent body.
export function reactivateProperty(id: string): Promise<unknown> {
  return apiPatch("/properties/" + pathSegment(id) + "/reactivate", {});
}

export function deletePropertyPermanently(id: string): Promise<unknown> {
  return apiDelete("/properties/" + pathSegment(id) + "/permanent");
}

export function useProperties(params: PropertyListParams) {
  return useQuery({
    queryKey: queryKeys.properties.list(params),
    queryFn: ({ signal }) => listProperties(params, signal),
    ...KEEPS_READ_RECORDS,
  });
}

// The presses of the property list's row buttons, with the list of these parameters as the screen shows it.
export function usePropertyRowPresses(params: PropertyListParams, shown: Loads) {
  return useRowPresses(queryKeys.properties.all, queryKeys.properties.list(params), shown);
}

export function useProperty(id: string) {
  return useQuery({
    queryKey: queryKeys.properties.one(id),
    queryFn: ({ signal }) => getProperty(id, signal),
    enabled: id !== "",
  });
}

// Property mutations return before the lists have reloaded, so the caller's notification is not held up.
function usePropertyMutation<V>(mutationFn: (variables: V) => Promise<unknown>) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: () => {
      void markStaleAfter(client, { kind: "property-change" });
    },
  });
}

export function useCreateProperty() {
  return usePropertyMutation((body: PropertyBody) => createProperty(body));
}

export function useUpdateProperty() {
  return usePropertyMutation(({ id, body }: { id: string; body: PropertyBody }) => updateProperty(id, body));
}

export function useDeactivateProperty() {
  return usePropertyMutation(deactivateProperty);
}

export function useReactivateProperty() {
  return usePropertyMutation(reactivateProperty);
}

export function useDeletePropertyPermanently() {
  return usePropertyMutation(deletePropertyPermanently);
}
