// The status filter of both administration lists.
export type StatusFilter = "all" | "active" | "inactive";

export const STATUS_FILTERS: { value: StatusFilter; label: string }[] = [
  { value: "all", label: "All statuses" },
  { value: "active", label: "Active" },
  { value: "inactive", label: "Inactive" },
];

export function isStatusFilter(value: unknown): value is StatusFilter {
  return STATUS_FILTERS.some((filter) => filter.value === value);
}

// "all" asks for no status at all rather than for either.
export function isActiveFilter(status: StatusFilter): { isActive?: boolean } {
  return status === "all" ? {} : { isActive: status === "active" };
}
