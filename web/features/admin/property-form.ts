import type { Property } from "@/api/properties";

// The property form and the body it sends, keys in the order the service reads them. Dates are year-month-day
// and the schedule a five-field schedule text; each is the empty text when not set.
export interface PropertyFormValues {
  name: string;
  contactEmail: string;
  campaignStart: string;
  campaignEnd: string;
  multiEntryLimit: number;
  confidenceThreshold: number;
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
// text the record does not hold in a readable form starts empty, like the dates.
export function toPropertyFormValues(property: Property): PropertyFormValues {
  return {
    name: property.name ?? "",
    contactEmail: property.contactEmail ?? "",
    campaignStart: property.campaignStart ?? "",
    campaignEnd: property.campaignEnd ?? "",
    multiEntryLimit: property.multiEntryLimit,
    confidenceThreshold: Number(property.confidenceThreshold),
    exportSchedule: property.exportSchedule ?? "",
  };
}
