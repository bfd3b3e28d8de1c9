import type { UserRole } from "@/api/auth";
import type { UserFormValues, UserUpdateBody } from "@/features/admin/users-api";
import { paleTint } from "@/kit/tones";

export const ROLES: { value: UserRole; label: string }[] = [
  { value: "admin", label: "Admin" },
  { value: "operator", label: "Operator" },
  { value: "client", label: "Client" },
];

// The tint of the role badge; a client's badge keeps its plain look.
export const ROLE_BADGE_CLASSES: Record<UserRole, string> = {
  admin: paleTint.purple,
  operator: paleTint.blue,
  client: "",
};

export const USER_FORM_INITIAL: UserFormValues = { email: "", password: "", role: "client", propertyId: null };

// A role select that reports a cleared choice falls back to the least privileged role.
export function roleOrClient(value: unknown): UserRole {
  return ROLES.find((role) => role.value === value)?.value ?? "client";
}

// The primary-property select knows no null; "none" stands for no primary property.
export const NO_PROPERTY = "none";

// A password made only of spaces would lock the user out with a password nobody meant to set, so it counts as no
// new password; one with content goes exactly as typed.
export function userUpdateBody({ email, role, propertyId, password }: UserFormValues): UserUpdateBody {
  return password.trim() === "" ? { email, role, propertyId } : { email, role, propertyId, password };
}
