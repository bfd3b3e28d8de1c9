import { createContext } from "react";

import type { Property } from "@/api/properties";
import type { User } from "@/features/admin/users-api";

// What a row's actions can ask of their screen (see `useRowCommands`): a column made anew would also lose an open
// deletion question and its running request with the cells it mounts anew.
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
