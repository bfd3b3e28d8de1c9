// How far processing has come, as a whole percent for the progress bar: halves round upward, and a processed
// count that runs ahead of the total still shows a full bar, never more.
export function progressPercent(processedItems: number, totalItems: number): number {
  if (!(totalItems > 0)) return 0;
  return Math.min(100, Math.round((processedItems / totalItems) * 100));
}
