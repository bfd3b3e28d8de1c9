// The codes of a pasted text: one per line, trimmed (a Windows line end's carriage return included), blank
// lines dropped. Order, repeats and case stay as pasted; the service checks the codes themselves.
export function pastedCodes(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
}
