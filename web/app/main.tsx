import "@/styles/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { RouteFallback } from "@/app/route-fallback";

const root = document.getElementById("root");
if (!root) throw new Error("the start page has no root element");

createRoot(root).render(
  <StrictMode>
    <RouteFallback />
  </StrictMode>,
);
