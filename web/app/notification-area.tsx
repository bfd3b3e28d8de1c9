import { Toaster } from "sonner";

// The one notification area of the page. In a window narrower than 600 px it spans the width, 16 px from the
// edges.
export function NotificationArea() {
  return (
    <Toaster
      position="bottom-right"
      offset={24}
      mobileOffset={16}
      visibleToasts={3}
      duration={4000}
      theme="light"
      richColors
    />
  );
}
