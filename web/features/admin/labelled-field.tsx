import type { ReactNode } from "react";

import { Label } from "@/kit/label";

// A form field of the administration dialogs: its label over its control, tied to it by the control's id.
export function LabelledField({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  );
}
