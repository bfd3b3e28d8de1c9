import { TriangleAlertIcon } from "lucide-react";
import { useLocation, useNavigate } from "react-router";

import { Button } from "@/kit/button";
import { Card, CardContent } from "@/kit/card";

// Stands in the frame's main area for a screen that failed while it rendered, so that one screen's fault leaves
// the sidebar and every other screen usable. Trying again goes to the same address afresh, which is what lets
// the router's boundary show the screen once more.
export function ScreenError() {
  const location = useLocation();
  const navigate = useNavigate();
  return (
    <Card data-slot="screen-error" role="alert">
      <CardContent className="flex flex-col items-center gap-3 py-6 text-center">
        <TriangleAlertIcon aria-hidden className="size-8 text-destructive" />
        <p className="font-medium">This screen could not be shown.</p>
        <p className="text-muted-foreground">Something in it went wrong. The other screens still work.</p>
        <Button variant="outline" size="sm" onClick={() => void navigate(location, { replace: true })}>
          Try again
        </Button>
      </CardContent>
    </Card>
  );
}
