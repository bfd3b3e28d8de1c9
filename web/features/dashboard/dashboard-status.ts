import type { BadgeProps } from "@/kit/badge";

type BadgeVariant = NonNullable<BadgeProps["variant"]>;

// The dashboard's own reading of a batch's status: its label, its colour in the donut and its badge in
// "Recent Batches" (the batches screens colour their badges differently).
export interface DashboardStatus {
  label: string;
  fill: string;
  badge: BadgeVariant;
}

export const DASHBOARD_STATUSES: Readonly<Record<string, DashboardStatus>> = {
  uploading: { label: "Uploading", fill: "var(--chart-4)", badge: "outline" },
  processing: { label: "Processing", fill: "var(--chart-2)", badge: "secondary" },
  needs_review: { label: "Needs Review", fill: "var(--chart-3)", badge: "destructive" },
  validating: { label: "Validating", fill: "var(--chart-5)", badge: "secondary" },
  complete: { label: "Complete", fill: "var(--chart-1)", badge: "default" },
  exported: { label: "Exported", fill: "var(--chart-1)", badge: "default" },
};

export function dashboardStatus(status: string): DashboardStatus | undefined {
  return Object.hasOwn(DASHBOARD_STATUSES, status) ? DASHBOARD_STATUSES[status] : undefined;
}
