// A batch record as the service lists it: a finished batch of Harbour Lights, with `changes` on top.
export function batch(id: string, changes: Record<string, unknown> = {}) {
  return {
    id,
    propertyId: "p-harbour",
    propertyName: "Harbour Lights",
    status: "complete",
    totalItems: 8,
    processedItems: 8,
    createdAt: "2026-12-10T14:05:00",
    ...changes,
  };
}
