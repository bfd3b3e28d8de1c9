import { isAdministrator, useCurrentUser } from "@/api/auth";
import { useReviewQueue, type ReviewQueueParams } from "@/features/mail-items/review-api";
import { BRAND_IMAGE_URL } from "@/layout/brand-image";
import { Sidebar, SidebarContent, SidebarFooter, SidebarHeader, SidebarSeparator } from "@/kit/sidebar";
import { ADMIN_NAV_ITEMS, MAIN_NAV_ITEMS } from "@/layout/nav-items";
import { NavGroup } from "@/layout/nav-group";
import { SidebarAccount } from "@/layout/sidebar-account";

// Only the answer's total is read; one record per page keeps the answer small.
const REVIEW_COUNT_PARAMS: ReviewQueueParams = { limit: 1 };

export function AppSidebar() {
  const { data: user } = useCurrentUser();
  const { data: queue } = useReviewQueue(REVIEW_COUNT_PARAMS);

  return (
    <Sidebar collapsible="icon">
      <SidebarHeader>
        <div className="flex items-center gap-2 group-data-[collapsible=icon]:justify-center">
          <img src={BRAND_IMAGE_URL} alt="Tolvarin" className="size-7 shrink-0 rounded-md" />
          <span className="text-sm font-semibold group-data-[collapsible=icon]:hidden">Tolvarin</span>
        </div>
      </SidebarHeader>
      <SidebarContent>
        <NavGroup items={MAIN_NAV_ITEMS} counts={{ "/review": queue?.total }} />
        {isAdministrator(user) && (
          <>
            <SidebarSeparator />
            <NavGroup label="Admin" items={ADMIN_NAV_ITEMS} />
          </>
        )}
      </SidebarContent>
      <SidebarFooter>
        <SidebarAccount email={user?.email} />
      </SidebarFooter>
    </Sidebar>
  );
}
