import { createContext } from "react";

import type { EntryCode } from "@/features/schemas/codes-api";

// What a row of the code list asks of its screen (see `useRowCommands`).
export interface CodeRowCommands {
  // The names of the first 100 properties, by id.
  propertyNames: ReadonlyMap<string, string>;
  remove(code: EntryCode): void;
  // One deletion at a time: every row waits for the service's answer.
  deleting: boolean;
}

export const CodeRowCommandsContext = createContext<CodeRowCommands | null>(null);
