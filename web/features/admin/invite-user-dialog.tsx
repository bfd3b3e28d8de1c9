import type { FormEvent } from "react";

import { useCreateUser, type UserFormValues } from "@/features/admin/users-api";
import { UserFormFields } from "@/features/admin/user-form-fields";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/kit/dialog";
import { saveWithNotice } from "@/layout/save-with-notice";
import { useOnePressPerOpening } from "@/kit/use-one-press";
import { refusedAsBlank } from "@/layout/blank-texts";

export interface InviteUserDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  // The form is the page's, so a dismissed invitation keeps what was typed for the next opening.
  values: UserFormValues;
  onValuesChange: (values: UserFormValues) => void;
  // Called after the service created the user; the page empties the form.
  onCreated: () => void;
}

export function InviteUserDialog({ open, onOpenChange, values, onValuesChange, onCreated }: InviteUserDialogProps) {
  const creation = useCreateUser();
  const press = useOnePressPerOpening(open);

  // The checks run inside the guard: a press while the dialog closes after a creation finds the form emptied and
  // must not complain about it.
  const submit = (event: FormEvent) => {
    event.preventDefault();
    press(async () => {
      if (refusedAsBlank([[values.email, "Email is required"], [values.password, "Password is required"]])) {
        return false;
      }
      // Sent as typed: the service alone decides what a valid e-mail and a long enough password are.
      return saveWithNotice(creation, values, {
        success: "User created",
        onSuccess: () => {
          onOpenChange(false);
          onCreated();
        },
      });
    });
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Invite User</DialogTitle>
        </DialogHeader>
        <form noValidate className="flex flex-col gap-4" onSubmit={submit}>
          <UserFormFields
            idPrefix="user"
            values={values}
            onChange={onValuesChange}
            passwordLabel="Password"
            propertyLabel="Primary Property (optional)"
            emailPlaceholder="user@example.com"
            rolePlaceholder="Select role"
          />
          <DialogFooter showCloseButton>
            <Button type="submit" disabled={creation.isPending}>
              {creation.isPending ? "Creating…" : "Create User"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
