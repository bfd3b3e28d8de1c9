import { createContext, useContext, type Context } from "react";

import type { Property } from "@/api/properties";
import type { User } from "@/features/admin/users-api";

// What a row's actions can ask of their screen. The table's cells reach it through a context rather than
// through their column definitions: a column made anew would mount its cells anew, and an open deletion question
// and its running request would be lost with them.
export interface RowCommands<T> {
  edit(record: T): void;
  // The status changes are the screen's, so one running change holds back the same button on every row.
  deactivate(record: T): void;
  reactivate(record: T): void;
  deactivating: boolean;
  reactivating: boolean;
}

export interface UserRowCommands extends RowCommands<User> {
  manageProperties(user: User): void;
  // The names of the first 100 properties, by id.
  propertyNames: ReadonlyMap<string, string>;
}

export const PropertyRowCommandsContext = createContext<RowCommands<Property> | null>(null);
export const UserRowCommandsContext = createContext<UserRowCommands | null>(null);

export function useRowCommands<T>(context: Context<T | null>): T {
  const commands = useContext(context);
  if (commands === null) throw new Error("a row's actions are rendered outside their screen");
  return commands;
}
