export type ExportFormat = "excel" | "pdf";

// Which processed entries an export of a property covers.
export type EntryStatusFilter = "all" | "validated" | "failed" | "duplicate" | "rejected";

// The body of an export. The service reads the keys of each shape in a fixed order, so requests are made by
// the builders below, which also leave out keys without a value.
export type ExportRequest =
  | { mailItemIds: string[]; format: ExportFormat }
  | { entryIds: string[]; format: ExportFormat }
  | { propertyId: string; format: ExportFormat; statusFilter: EntryStatusFilter }
  | { format: ExportFormat; propertyId?: string; statusFilter?: Exclude<EntryStatusFilter, "all"> };

export const exportRequest = {
  mailItems: (mailItemIds: string[], format: ExportFormat): ExportRequest => ({ mailItemIds, format }),
  entries: (entryIds: string[], format: ExportFormat): ExportRequest => ({ entryIds, format }),
  // One property's entries; "all" is sent as it is.
  property: (propertyId: string, format: ExportFormat, statusFilter: EntryStatusFilter): ExportRequest => ({
    propertyId,
    format,
    statusFilter,
  }),
  // A list's current filter: all properties and all statuses are said by leaving the key out.
  currentFilter: (
    format: ExportFormat,
    propertyId?: string,
    statusFilter?: Exclude<EntryStatusFilter, "all">,
  ): ExportRequest => ({
    format,
    ...(propertyId ? { propertyId } : {}),
    ...(statusFilter ? { statusFilter } : {}),
  }),
};
