import type { ReactNode } from "react";
import { Navigate, useLocation } from "react-router";

import { activePropertyStore } from "@/api/active-property";
import { isOperatorOnly, useCurrentUser } from "@/api/auth";
import { Skeleton } from "@/kit/skeleton";
import { ADMIN_PATHS, isAtOrBelow } from "@/layout/nav-items";

// Decides at every render, so again at every move inside the frame and whenever the current user's query
// changes: a failed reload sends a shown frame to the sign-in screen at once.
export function FrameGuard({ children }: { children: ReactNode }) {
  const { data: user, isError, fetchStatus } = useCurrentUser();
  const { pathname } = useLocation();

  if (user === undefined && fetchStatus === "fetching") {
    return (
      <div className="flex h-screen w-full items-center justify-center">
        <Skeleton className="h-8 w-32" />
      </div>
    );
  }
  // A first load held back while the network is reported gone has no user either.
  if (isError || user === undefined) return <Navigate to="/login" replace />;
  if (isOperatorOnly(user)) {
    if (activePropertyStore.get() === null) return <Navigate to="/select-property" replace />;
    if (ADMIN_PATHS.some((path) => isAtOrBelow(pathname, path))) return <Navigate to="/dashboard" replace />;
  }
  return children;
}
