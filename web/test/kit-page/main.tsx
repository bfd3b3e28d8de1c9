import "@/styles/index.css";

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { KitPage } from "@/test/kit-page/kit-page";

const root = document.getElementById("root");
if (!root) throw new Error("the kit page has no root element");

createRoot(root).render(
  <StrictMode>
    <KitPage />
  </StrictMode>,
);
