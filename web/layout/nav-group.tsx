import { Link, useLocation } from "react-router";

import {
  SidebarGroup,
  SidebarGroupContent,
  SidebarGroupLabel,
  SidebarMenu,
  SidebarMenuBadge,
  SidebarMenuButton,
  SidebarMenuItem,
} from "@/kit/sidebar";
import { isAtOrBelow, type NavItem } from "@/layout/nav-items";

export interface NavGroupProps {
  label?: string;
  items: NavItem[];
  // Count badges by target; a count of 0 or none shows no badge.
  counts?: Record<string, number | undefined>;
}

export function NavGroup({ label, items, counts = {} }: NavGroupProps) {
  const { pathname } = useLocation();
  return (
    <SidebarGroup>
      {label && <SidebarGroupLabel>{label}</SidebarGroupLabel>}
      <SidebarGroupContent>
        <SidebarMenu>
          {items.map((item) => {
            const count = counts[item.href] ?? 0;
            return (
              <SidebarMenuItem key={item.href}>
                <SidebarMenuButton
                  render={<Link to={item.href} />}
                  isActive={isAtOrBelow(pathname, item.href)}
                  tooltip={item.label}
                >
                  <item.icon />
                  <span>{item.label}</span>
                </SidebarMenuButton>
                {count > 0 && <SidebarMenuBadge>{count}</SidebarMenuBadge>}
              </SidebarMenuItem>
            );
          })}
        </SidebarMenu>
      </SidebarGroupContent>
    </SidebarGroup>
  );
}
