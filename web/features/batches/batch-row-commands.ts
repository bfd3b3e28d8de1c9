import { createContext } from "react";

// What a row of the batch list asks of its screen (see `useRowCommands`).
export interface BatchRowCommands {
  delete(id: string): void;
}

export const BatchRowCommandsContext = createContext<BatchRowCommands | null>(null);
