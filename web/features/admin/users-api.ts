import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";

import type { UserRole } from "@/api/auth";
import { markStaleAfter, queryKeys, type CacheChange } from "@/api/cache-keys";
import { listPath, type PagedResult, type PageParams } from "@/api/list-query";
import { pathSegment } from "@/api/path-segment";
import { readProperty, type Property } from "@/api/properties";
import { useRowPresses, type Loads } from "@/api/query-loads";
import { apiDelete, apiGet, apiPatch, apiPost } from "@/api/request";
import { flag, KEEPS_READ_RECORDS, list, numberOrText, paged, record, text, textOrEmpty } from "@/api/service-data";

// One account as the user list answers it; the service never sends a password.
export interface User {
  id: string;
  // Also the user's display name on the administration screens.
  email: string;
  role: UserRole;
  // The primary property; null means none ("global").
  propertyId: string | null;
  propertyIds?: string[] | null;
  mfaEnabled: boolean;
  isActive: boolean;
  // A text, or milliseconds since 1970 (see `dateText`).
  lastLogin: string | number | null;
}

const readUserPage = paged(
  record<User>(
    {
      id: textOrEmpty,
      email: text,
      role: text,
      propertyId: text,
      propertyIds: list(text),
      mfaEnabled: flag(false),
      isActive: flag(true),
      lastLogin: numberOrText,
    },
    { id: "" },
  ),
);

const readAssignments = list(readProperty);

// The invitation form, sent as it is as the body of a creation; the service reads the keys in this order.
export interface UserFormValues {
  email: string;
  password: string;
  role: UserRole;
  propertyId: string | null;
}

// The body of an edit: `password` comes last, and only when a new one is set.
export interface UserUpdateBody {
  email: string;
  role: UserRole;
  propertyId: string | null;
  password?: string;
}

export interface UserListParams extends PageParams {
  role?: UserRole;
  propertyId?: string;
  isActive?: boolean;
}

export async function listUsers(params: UserListParams = {}, signal?: AbortSignal): Promise<PagedResult<User>> {
  return readUserPage(await apiGet<unknown>(listPath("users", params, ["role", "propertyId", "isActive"]), signal));
}

export function createUser(values: UserFormValues): Promise<unknown> {
  return apiPost("/users", values);
}

export function updateUser(id: string, body: UserUpdateBody): Promise<unknown> {
  return apiPatch("/users/" + pathSegment(id), body);
}

// The service keeps the account and marks it inactive.
export function deactivateUser(id: string): Promise<unknown> {
  return apiDelete("/users/" + pathSegment(id));
}

// The service expects an empty object here, not an absent body.
export function reactivateUser(id: string): Promise<unknown> {
  return apiPatch("/users/" + pathSegment(id) + "/reactivate", {});
}

export function deleteUserPermanently(id: string): Promise<unknown> {
  return apiDelete("/users/" + pathSegment(id) + "/permanent");
}

// A plain list, not paged.
export async function listUserProperties(userId: string, signal?: AbortSignal): Promise<Property[]> {
  return readAssignments(await apiGet<unknown>("/users/" + pathSegment(userId) + "/properties", signal));
}

export function assignUserProperty(userId: string, propertyId: string): Promise<unknown> {
  return apiPost("/users/" + pathSegment(userId) + "/properties", { propertyId });
}

export function unassignUserProperty(userId: string, propertyId: string): Promise<unknown> {
  return apiDelete("/users/" + pathSegment(userId) + "/properties/" + pathSegment(propertyId));
}

export function useUsers(params: UserListParams) {
  return useQuery({
    queryKey: queryKeys.users.list(params),
    queryFn: ({ signal }) => listUsers(params, signal),
    ...KEEPS_READ_RECORDS,
  });
}

// The presses of the user list's row buttons, with the list of these parameters as the screen shows it.
export function useUserRowPresses(params: UserListParams, shown: Loads) {
  return useRowPresses(queryKeys.users.all, queryKeys.users.list(params), shown);
}

export function useUserProperties(userId: string) {
  return useQuery({
    queryKey: queryKeys.userProperties(userId),
    queryFn: ({ signal }) => listUserProperties(userId, signal),
    enabled: userId !== "",
  });
}

// The presses of the assignment dialog's buttons, with the user's assignments as the dialog shows them.
export function useUserPropertyPresses(userId: string, shown: Loads) {
  return useRowPresses(queryKeys.userProperties(userId), queryKeys.userProperties(userId), shown);
}

// Like the property changes, a user change reports success before the lists it made stale have reloaded.
function useUserMutation<V>(mutationFn: (variables: V) => Promise<unknown>, change: (variables: V) => CacheChange) {
  const client = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: (_answer, variables) => {
      void markStaleAfter(client, change(variables));
    },
  });
}

const userChange = (): CacheChange => ({ kind: "user-change" });

export interface Assignment {
  userId: string;
  propertyId: string;
}

const assignmentChange = ({ userId }: Assignment): CacheChange => ({ kind: "assignment-change", userId });

export function useCreateUser() {
  return useUserMutation((values: UserFormValues) => createUser(values), userChange);
}

export function useUpdateUser() {
  return useUserMutation(({ id, body }: { id: string; body: UserUpdateBody }) => updateUser(id, body), userChange);
}

export function useDeactivateUser() {
  return useUserMutation(deactivateUser, userChange);
}

export function useReactivateUser() {
  return useUserMutation(reactivateUser, userChange);
}

export function useDeleteUserPermanently() {
  return useUserMutation(deleteUserPermanently, userChange);
}

export function useAssignUserProperty() {
  return useUserMutation(
    ({ userId, propertyId }: Assignment) => assignUserProperty(userId, propertyId),
    assignmentChange,
  );
}

export function useUnassignUserProperty() {
  return useUserMutation(
    ({ userId, propertyId }: Assignment) => unassignUserProperty(userId, propertyId),
    assignmentChange,
  );
}
