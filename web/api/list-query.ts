import { apiDelete } from "@/api/request";

// The answer of every list call: one page of records in the service's order and the count over all pages.
export interface PagedResult<T> {
  data: T[];
  total: number;
}

// Pages count from 1; `limit` is the page size.
export interface PageParams {
  page?: number;
  limit?: number;
}

type FilterValue = string | boolean | null | undefined;

// Builds "/segment?query" with `page` and `limit` first (each when present, 0 included), then the resource's
// filters in the order it names them: a text only when not empty, a yes/no whenever present. Form encoding
// writes a space as "+". Without any parameter the path carries no "?".
export function listPath<P extends PageParams>(
  segment: string,
  params: P,
  filterOrder: readonly Exclude<keyof P & string, keyof PageParams>[],
): string {
  const query = new URLSearchParams();
  if (params.page !== undefined) query.append("page", String(params.page));
  if (params.limit !== undefined) query.append("limit", String(params.limit));
  for (const name of filterOrder) {
    const value = params[name] as FilterValue;
    if (typeof value === "boolean") query.append(name, value ? "true" : "false");
    else if (typeof value === "string" && value !== "") query.append(name, value);
  }
  const text = query.toString();
  return "/" + segment + (text ? "?" + text : "");
}

// Removes several records of one resource in one call; only success or failure matters to the screens.
export function apiBulkDelete(segment: string, ids: readonly string[]): Promise<void> {
  return apiDelete<void>("/" + segment + "/bulk", { ids });
}
