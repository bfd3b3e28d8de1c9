import "@/styles/index.css";

import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createHashRouter, RouterProvider } from "react-router";

import { NotificationArea } from "@/app/notification-area";
import { createQueryClient } from "@/app/query-client";
import { routeTable } from "@/app/route-table";

const queryClient = createQueryClient();
const router = createHashRouter(routeTable);

const root = document.getElementById("root");
if (!root) throw new Error("the start page has no root element");

createRoot(root).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <RouterProvider router={router} />
      <NotificationArea />
    </QueryClientProvider>
  </StrictMode>,
);
