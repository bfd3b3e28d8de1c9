import { useId } from "react";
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
  const badgeIdPrefix = useId();
  return (
    <SidebarGroup>
      {label && <SidebarGroupLabel>{label}</SidebarGroupLabel>}
      <SidebarGroupContent>
        <SidebarMenu>
          {items.map((item) => {
            const count = counts[item.href] ?? 0;
            const active = isAtOrBelow(pathname, item.href);
            // The badge stands beside the link, not in it, so a screen reader hears the count only through the
            // link's description.
            const badgeId = count > 0 ? badgeIdPrefix + item.href : undefined;
            return (
              <SidebarMenuItem key={item.href}>
                <SidebarMenuButton
                  render={<Link to={item.href} />}
                  isActive={active}
                  aria-current={active ? "page" : undefined}
                  aria-describedby={badgeId}
                  tooltip={item.label}
                >
                  <item.icon />
                  <span>{item.label}</span>
                </SidebarMenuButton>
                {badgeId && <SidebarMenuBadge id={badgeId}>{count}</SidebarMenuBadge>}
              </SidebarMenuItem>
            );
          })}
        </SidebarMenu>
      </SidebarGroupContent>
    </SidebarGroup>
  );
}
