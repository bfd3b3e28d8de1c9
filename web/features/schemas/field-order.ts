// The whole id list after dropping the dragged field onto the target: the dragged field takes the target's
// place, so dragged downwards it lands right after the target and dragged upwards right before it. Null when
// there is nothing to send: the target is the dragged field itself, or either is not among the ids.
export function reorderedFieldIds(ids: readonly string[], draggedId: string, targetId: string): string[] | null {
  const from = ids.indexOf(draggedId);
  const to = ids.indexOf(targetId);
  if (from < 0 || to < 0 || from === to) return null;
  const reordered = [...ids];
  reordered.splice(from, 1);
  reordered.splice(to, 0, draggedId);
  return reordered;
}
