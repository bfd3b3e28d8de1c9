import { toast } from "@/layout/toast";

// The required texts of a form, in the order the form shows them: tells whether one is blank (spaces alone count
// as blank), after showing the message of the first that is. The client checks nothing else; the service judges
// the rest.
export function refusedAsBlank(required: readonly (readonly [text: string, message: string])[]): boolean {
  const blank = required.find(([text]) => text.trim() === "");
  if (blank) toast.error(blank[1]);
  return blank !== undefined;
}
