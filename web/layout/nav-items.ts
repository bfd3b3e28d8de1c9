import {
  BuildingComplexIcon,
  DownloadIcon,
  EyeIcon,
  GitBranchIcon,
  KeyIcon,
  LayersIcon,
  LayoutDashboardIcon,
  ListTreeIcon,
  MailIcon,
  UsersIcon,
  type LucideIcon,
} from "lucide-react";

export interface NavItem {
  label: string;
  href: string;
  icon: LucideIcon;
}

// Closed to operator-only users. `/schemas` is deliberately not here: such a user who opens it by its address
// sees the schema screen although its entry stands in the Admin group.
export const ADMIN_PATHS = ["/codes", "/rule-engine", "/exports", "/properties", "/users"] as const;

// Shown to every signed-in user.
export const MAIN_NAV_ITEMS: NavItem[] = [
  { label: "Dashboard", href: "/dashboard", icon: LayoutDashboardIcon },
  { label: "Batches", href: "/batches", icon: LayersIcon },
  { label: "Mail Items", href: "/mail-items", icon: MailIcon },
  { label: "Review Queue", href: "/review", icon: EyeIcon },
];

// Shown to administrators only.
export const ADMIN_NAV_ITEMS: NavItem[] = [
  { label: "Codes", href: "/codes", icon: KeyIcon },
  { label: "Rule Engine", href: "/rule-engine", icon: GitBranchIcon },
  { label: "Schemas", href: "/schemas", icon: ListTreeIcon },
  { label: "Exports", href: "/exports", icon: DownloadIcon },
  { label: "Properties", href: "/properties", icon: BuildingComplexIcon },
  { label: "Users", href: "/users", icon: UsersIcon },
];

// A path is at or below a target when it equals it or continues it after a "/": "/batches/b1" is below
// "/batches", "/batches-archive" is not.
export function isAtOrBelow(pathname: string, target: string): boolean {
  return pathname === target || pathname.startsWith(target + "/");
}
