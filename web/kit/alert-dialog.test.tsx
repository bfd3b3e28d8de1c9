import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";

import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/kit/alert-dialog";
import { Dialog, DialogContent, DialogTitle } from "@/kit/dialog";

// Shaped like a screen's delete confirmation: the action starts the request and only the owner
// closes the dialog.
function ConfirmDelete({ onDelete }: { onDelete: () => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button">Outside</button>
      <AlertDialog open={open} onOpenChange={setOpen}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Delete batch?</AlertDialogTitle>
            <AlertDialogDescription>This cannot be undone.</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancel</AlertDialogCancel>
            <AlertDialogAction variant="destructive" onClick={onDelete}>
              Delete
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </>
  );
}

describe("AlertDialog", () => {
  it("stays open after its action and after a press outside", async () => {
    const onDelete = vi.fn();
    render(<ConfirmDelete onDelete={onDelete} />);
    const dialog = await screen.findByRole("alertdialog");

    await userEvent.click(screen.getByRole("button", { name: "Delete" }));
    expect(onDelete).toHaveBeenCalledTimes(1);

    await userEvent.click(document.querySelector<HTMLElement>("[data-slot=alert-dialog-overlay]") ?? document.body);
    expect(dialog).toBeInTheDocument();
    expect(dialog).toHaveAttribute("data-open");
  });

  it.each([
    { how: "its cancel button", close: () => userEvent.click(screen.getByRole("button", { name: "Cancel" })) },
    { how: "Escape", close: () => userEvent.keyboard("{Escape}") },
  ])("closes on $how", async ({ close }) => {
    render(<ConfirmDelete onDelete={vi.fn()} />);
    await screen.findByRole("alertdialog");
    await close();
    await waitFor(() => expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument());
  });
});

describe("Dialog", () => {
  it("closes on a press outside, unlike the alert dialog", async () => {
    const onOpenChange = vi.fn();
    render(
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent>
          <DialogTitle>Upload batch</DialogTitle>
        </DialogContent>
      </Dialog>,
    );
    await screen.findByRole("dialog");
    await userEvent.click(document.querySelector<HTMLElement>("[data-slot=dialog-overlay]") ?? document.body);
    expect(onOpenChange).toHaveBeenCalledWith(false, expect.anything());
  });
});
