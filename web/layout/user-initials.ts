// The avatar's text: the first two characters of the e-mail in upper case ("??" while no user is loaded).
// Characters are counted as code points, so a character outside the basic plane is never cut in half.
export function userInitials(email: string | undefined): string {
  if (email === undefined) return "??";
  return Array.from(email).slice(0, 2).join("").toUpperCase();
}
