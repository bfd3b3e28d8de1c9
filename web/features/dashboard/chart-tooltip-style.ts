import type { CSSProperties } from "react";

// Both charts' tooltips look like a small card.
export const chartTooltipStyle: CSSProperties = {
  fontSize: 12,
  background: "var(--card)",
  border: "1px solid var(--border)",
  borderRadius: 6,
};
