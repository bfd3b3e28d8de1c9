import type { Property } from "@/api/properties";
import { figure } from "@/api/service-data";

// The property form and the body it sends, keys in the order the service reads them. Dates are year-month-day
// and the schedule a five-field schedule text; each is the empty text when not set.
export interface PropertyFormValues {
  name: string;
  contactEmail: string;
  campaignStart: string;
  campaignEnd: string;
  multiEntryLimit: number;
  // A threshold stored as no number at all stays as stored.
  confidenceThreshold: number | string | null;
  exportSchedule: string;
}

export const PROPERTY_FORM_DEFAULTS: PropertyFormValues = {
  name: "",
  contactEmail: "",
  campaignStart: "",
  campaignEnd: "",
  multiEntryLimit: 1,
  confidenceThreshold: 95,
  exportSchedule: "",
};

// The service may answer the threshold as the text of a number ("95.00"); the form sends it back as a number. A
// text the record does not hold in a readable form starts empty, like the dates; what the form sends in its
// place is the dialog's affair (`asSentWhereUnread`).
export function toPropertyFormValues(property: Property): PropertyFormValues {
  return {
    name: property.name ?? "",
    contactEmail: property.contactEmail ?? "",
    campaignStart: property.campaignStart ?? "",
    campaignEnd: property.campaignEnd ?? "",
    multiEntryLimit: property.multiEntryLimit,
    confidenceThreshold: figure(property.confidenceThreshold) ?? property.confidenceThreshold,
    exportSchedule: property.exportSchedule ?? "",
  };
}
