import type { ColumnDef } from "@tanstack/react-table";
import { CheckIcon, UserPlusIcon, XIcon } from "lucide-react";
import { useMemo, useState } from "react";

import type { UserRole } from "@/api/auth";
import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import {
  useDeactivateUser,
  useReactivateUser,
  useUserRowPresses,
  useUsers,
  type User,
  type UserFormValues,
  type UserListParams,
} from "@/features/admin/users-api";
import { EditUserDialog } from "@/features/admin/edit-user-dialog";
import { InviteUserDialog } from "@/features/admin/invite-user-dialog";
import { UserRowCommandsContext, type UserRowCommands } from "@/features/admin/row-commands";
import { StatusBadge } from "@/features/admin/status-badge";
import { STATUS_FILTERS, isActiveFilter, isStatusFilter, type StatusFilter } from "@/features/admin/status-filter";
import { UserActions } from "@/features/admin/user-actions";
import { ROLE_BADGE_CLASSES, ROLES, USER_FORM_INITIAL } from "@/features/admin/user-form";
import { UserPropertiesCell } from "@/features/admin/user-properties-cell";
import { UserPropertiesDialog } from "@/features/admin/user-properties-dialog";
import { Badge } from "@/kit/badge";
import { Button } from "@/kit/button";
import { PagedTable } from "@/kit/paged-table";
import { useOnePressPerRow } from "@/kit/use-one-press";
import { useLastPageWithin, usePagedList } from "@/kit/use-paged-list";
import { dateText, DATE_TIME_FORMAT } from "@/layout/date-text";
import { OptionSelect } from "@/layout/option-select";
import { PageHeader } from "@/layout/page-header";
import { saveWithNotice } from "@/layout/save-with-notice";

type RoleFilter = "all" | UserRole;

const ROLE_FILTERS: { value: RoleFilter; label: string }[] = [{ value: "all", label: "All roles" }, ...ROLES];

function roleFilterOf(value: unknown): RoleFilter {
  return ROLE_FILTERS.find((filter) => filter.value === value)?.value ?? "all";
}

const columns: ColumnDef<User>[] = [
  { id: "email", header: "Email", cell: ({ row }) => <span className="font-medium">{row.original.email}</span> },
  {
    id: "role",
    header: "Role",
    // The stored value, lower case, as the service knows it.
    cell: ({ row }) => (
      <Badge
        variant={row.original.role === "client" ? "secondary" : "default"}
        className={ROLE_BADGE_CLASSES[row.original.role]}
      >
        {row.original.role}
      </Badge>
    ),
  },
  {
    id: "properties",
    header: "Properties",
    cell: ({ row }) => <UserPropertiesCell propertyIds={row.original.propertyIds} />,
  },
  {
    id: "mfa",
    header: "MFA",
    cell: ({ row }) =>
      row.original.mfaEnabled ? (
        <CheckIcon className="size-4 text-green-600" aria-label="Enabled" />
      ) : (
        <XIcon className="size-4 text-muted-foreground" aria-label="Disabled" />
      ),
  },
  { id: "status", header: "Status", cell: ({ row }) => <StatusBadge active={row.original.isActive} /> },
  {
    id: "lastLogin",
    header: "Last Login",
    cell: ({ row }) =>
      row.original.lastLogin ? (
        dateText(row.original.lastLogin, DATE_TIME_FORMAT)
      ) : (
        <span className="text-muted-foreground">Never</span>
      ),
  },
  { id: "actions", header: "", cell: ({ row }) => <UserActions user={row.original} /> },
];

export function UsersPage() {
  const [role, setRole] = useState<RoleFilter>("all");
  const [status, setStatus] = useState<StatusFilter>("all");
  const [inviting, setInviting] = useState(false);
  const [invitation, setInvitation] = useState<UserFormValues>(USER_FORM_INITIAL);
  const [editing, setEditing] = useState<User | null>(null);
  const [managing, setManaging] = useState<User | null>(null);
  const paging = usePagedList({ filters: [role, status] });

  // The screen lists every property's users; it never narrows the list to one property.
  const params: UserListParams = {
    page: paging.page,
    limit: paging.pageSize,
    ...(role === "all" ? {} : { role }),
    ...isActiveFilter(status),
  };
  const list = useUsers(params);
  useLastPageWithin(paging, list.data?.total);

  const picker = useProperties(PROPERTY_PICKER_PARAMS);
  const propertyNames = useMemo(
    () => new Map((picker.data?.data ?? []).map((property) => [property.id, property.name])),
    [picker.data],
  );

  const { mutateAsync: deactivate, isPending: deactivating } = useDeactivateUser();
  const { mutateAsync: reactivate, isPending: reactivating } = useReactivateUser();
  const pressFor = useOnePressPerRow(useUserRowPresses(params, list));
  const commands = useMemo<UserRowCommands>(
    () => ({
      edit: setEditing,
      manageProperties: setManaging,
      deactivate: (user) =>
        pressFor("deactivate " + user.id, () =>
          saveWithNotice({ mutateAsync: deactivate }, user.id, { success: user.email + " deactivated" }),
        ),
      reactivate: (user) =>
        pressFor("reactivate " + user.id, () =>
          saveWithNotice({ mutateAsync: reactivate }, user.id, { success: user.email + " reactivated" }),
        ),
      deactivating,
      reactivating,
      propertyNames,
    }),
    [deactivate, reactivate, pressFor, deactivating, reactivating, propertyNames],
  );

  return (
    <div className="flex flex-col gap-6">
      <PageHeader
        title="Users"
        description="Manage platform users and access"
        breadcrumbs={[{ label: "Home", href: "/" }, { label: "Users" }]}
      >
        <Button onClick={() => setInviting(true)}>
          <UserPlusIcon data-icon="inline-start" />
          Invite User
        </Button>
      </PageHeader>

      <div className="flex flex-wrap gap-2">
        <OptionSelect
          options={ROLE_FILTERS}
          value={role}
          onValueChange={(value) => setRole(roleFilterOf(value))}
          className="w-36"
          aria-label="Role"
          placeholder="All roles"
        />
        <OptionSelect
          options={STATUS_FILTERS}
          value={status}
          onValueChange={(value) => setStatus(isStatusFilter(value) ? value : "all")}
          className="w-36"
          aria-label="Status"
          placeholder="All statuses"
        />
      </div>

      <UserRowCommandsContext value={commands}>
        <PagedTable
          columns={columns}
          paging={paging}
          query={list}
          getRowId={(user) => user.id}
        />
      </UserRowCommandsContext>

      <InviteUserDialog
        open={inviting}
        onOpenChange={setInviting}
        values={invitation}
        onValuesChange={setInvitation}
        onCreated={() => setInvitation(USER_FORM_INITIAL)}
      />
      {editing && <EditUserDialog key={editing.id} user={editing} onClose={() => setEditing(null)} />}
      {managing && <UserPropertiesDialog key={managing.id} user={managing} onClose={() => setManaging(null)} />}
    </div>
  );
}
