import { Suspense } from "react";
import { Outlet } from "react-router";

import { SidebarInset, SidebarTrigger } from "@/kit/sidebar";
import { SidebarProvider } from "@/kit/sidebar-provider";
import { AppSidebar } from "@/layout/app-sidebar";
import { FrameGuard } from "@/layout/frame-guard";
import { RouteFallback } from "@/layout/route-fallback";

// The element of the frame route: the sidebar and its queries stay mounted while the user moves between the
// frame's screens; only the main area's content changes.
export function AppFrame() {
  return (
    <FrameGuard>
      <SidebarProvider>
        <AppSidebar />
        <SidebarInset className="h-svh overflow-hidden">
          <header className="flex h-12 shrink-0 items-center border-b px-4">
            <SidebarTrigger />
          </header>
          <div className="min-h-0 flex-1 overflow-auto p-6">
            <Suspense fallback={<RouteFallback className="h-full" />}>
              <Outlet />
            </Suspense>
          </div>
        </SidebarInset>
      </SidebarProvider>
    </FrameGuard>
  );
}
