import { createContext } from "react";

import type { ExportFormat } from "@/features/exports/export-request";

// What a row of the mail item list asks of its screen (see `useRowCommands`).
export interface MailItemRowCommands {
  export(id: string, format: ExportFormat): void;
  delete(id: string): void;
}

export const MailItemRowCommandsContext = createContext<MailItemRowCommands | null>(null);
