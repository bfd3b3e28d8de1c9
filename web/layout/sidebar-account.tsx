import { LogOutIcon } from "lucide-react";
import { useNavigate } from "react-router";

import { activePropertyStore } from "@/api/active-property";
import { useLogout } from "@/api/auth";
import { Avatar, AvatarFallback } from "@/kit/avatar";
import { Button } from "@/kit/button";
import { userInitials } from "@/layout/user-initials";

// Takes the e-mail from its owner rather than watching the current user itself: this component re-renders as
// the sign-out runs, after the cache has been emptied, and a query of its own would then be asked for again.
export function SidebarAccount({ email }: { email: string | undefined }) {
  const logout = useLogout();
  const navigate = useNavigate();

  const signOut = () =>
    logout.mutate(undefined, {
      onSuccess: () => {
        activePropertyStore.clear();
        void navigate("/login");
      },
    });

  return (
    <div className="flex items-center gap-2">
      <Avatar className="size-7">
        <AvatarFallback className="text-xs">{userInitials(email)}</AvatarFallback>
      </Avatar>
      <span className="min-w-0 flex-1 truncate text-xs text-muted-foreground group-data-[collapsible=icon]:hidden">
        {email ?? "…"}
      </span>
      <Button
        variant="ghost"
        size="icon-sm"
        title="Sign out"
        disabled={logout.isPending}
        onClick={signOut}
        className="group-data-[collapsible=icon]:hidden"
      >
        <LogOutIcon className="size-4" />
      </Button>
    </div>
  );
}
