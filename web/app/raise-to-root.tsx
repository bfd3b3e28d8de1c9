import { useRouteError } from "react-router";

// A row's error boundary that shows nothing of its own: it hands the row's error on, so that the router's own
// error display takes the whole window, as it does for a path that no row matches.
export function RaiseToRoot(): never {
  throw useRouteError();
}
