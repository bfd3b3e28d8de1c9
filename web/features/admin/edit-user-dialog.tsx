import { useState, type FormEvent } from "react";

import { asSentWhereUnread } from "@/api/service-data";
import { useUpdateUser, type User, type UserFormValues } from "@/features/admin/users-api";
import { userUpdateBody } from "@/features/admin/user-form";
import { UserFormFields } from "@/features/admin/user-form-fields";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/kit/dialog";
import { saveWithNotice } from "@/layout/save-with-notice";
import { useOnePress } from "@/kit/use-one-press";
import { refusedAsBlank } from "@/layout/blank-texts";

export interface EditUserDialogProps {
  user: User;
  // Called when the dialog closes, by any means or after a save; the page then drops the dialog.
  onClose: () => void;
}

export function EditUserDialog({ user, onClose }: EditUserDialogProps) {
  const [initial] = useState<UserFormValues>({
    // A row whose e-mail could not be read starts empty.
    email: user.email ?? "",
    password: "",
    role: user.role,
    propertyId: user.propertyId ?? null,
  });
  const [values, setValues] = useState(initial);
  const update = useUpdateUser();
  // The page drops the dialog once it closes, and with it the guard, which a saved change spends until then.
  const press = useOnePress({ renewedBy: user });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (refusedAsBlank([[values.email, "Email is required"]])) return;
    press(() =>
      saveWithNotice(
        update,
        { id: user.id, body: userUpdateBody(asSentWhereUnread(user, initial, values)) },
        { success: "User updated", onSuccess: onClose },
      ),
    );
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Edit User</DialogTitle>
        </DialogHeader>
        <form noValidate className="flex flex-col gap-4" onSubmit={submit}>
          <UserFormFields
            idPrefix="edit"
            values={values}
            onChange={setValues}
            passwordLabel="New Password (leave blank to keep current)"
            propertyLabel="Primary Property"
          />
          <DialogFooter showCloseButton>
            <Button type="submit" disabled={update.isPending}>
              {update.isPending ? "Saving…" : "Save Changes"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
