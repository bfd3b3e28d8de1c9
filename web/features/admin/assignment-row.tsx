import type { ReactNode } from "react";

// One property in the assignment dialog: its name, and at the right the button that moves it.
export function AssignmentRow({ name, children }: { name: string; children: ReactNode }) {
  return (
    <li className="flex items-center justify-between rounded border px-3 py-1.5 text-sm">
      <span>{name}</span>
      {children}
    </li>
  );
}
