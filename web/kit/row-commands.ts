import { useContext, type Context } from "react";

// What a list's rows may ask of their screen reaches the cells through a context rather than through the column
// definitions: columns made anew on a render would mount every cell anew, closing an open row menu and loading
// every row's picture again. Columns are therefore made once, and each screen provides its commands around the
// table.
export function useRowCommands<T>(context: Context<T | null>): T {
  const commands = useContext(context);
  if (commands === null) throw new Error("a row's actions are rendered outside their screen");
  return commands;
}
