import { UploadIcon } from "lucide-react";
import { useRef, useState, type ChangeEvent } from "react";
import { useNavigate } from "react-router";

import { isAdministrator, useCurrentUser } from "@/api/auth";
import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import { uploadBatchItems, useCreateBatch } from "@/features/batches/batches-api";
import { batchLink } from "@/features/batches/batch-link";
import { chosenFilesLine, FILE_PICKER_ACCEPT, keepPickedFiles, type PickMode } from "@/features/batches/picked-files";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/kit/dialog";
import { Label } from "@/kit/label";
import { useOnePressPerOpening } from "@/kit/use-one-press";
import { useStillShown } from "@/kit/use-still-shown";
import { OptionSelect } from "@/layout/option-select";
import { tellOutcome } from "@/layout/save-with-notice";
import { toast } from "@/layout/toast";

// A batch that was created but whose files did not arrive: a retry for the same property fills it instead of
// leaving it empty on the service and creating another.
interface EmptyBatch {
  propertyId: string;
  batchId: string;
}

export interface UploadBatchDialogProps {
  open: boolean;
  onClose: () => void;
}

// Stays mounted while the batches screen is shown, so its two queries run at once rather than when it opens, and
// the choices that a close keeps are still there when it opens again.
export function UploadBatchDialog({ open, onClose }: UploadBatchDialogProps) {
  const navigate = useNavigate();
  const { data: user } = useCurrentUser();
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const createBatch = useCreateBatch();
  const press = useOnePressPerOpening(open);
  const stillShown = useStillShown();

  // An empty primary property is no property.
  const primaryProperty = user?.propertyId || null;
  // Someone who is not an administrator uploads only for the property they belong to.
  const locked = !isAdministrator(user) && primaryProperty !== null;

  const [propertyId, setPropertyId] = useState<string | null>(primaryProperty);
  const [files, setFiles] = useState<File[]>([]);
  const [mode, setMode] = useState<PickMode>("files");
  const [busy, setBusy] = useState(false);
  const [emptyBatch, setEmptyBatch] = useState<EmptyBatch | null>(null);
  const filePicker = useRef<HTMLInputElement>(null);
  const folderPicker = useRef<HTMLInputElement>(null);

  // The user's property becomes the choice when it becomes known, unless something is chosen already.
  const [seenPrimary, setSeenPrimary] = useState(primaryProperty);
  if (seenPrimary !== primaryProperty) {
    setSeenPrimary(primaryProperty);
    if (propertyId === null) setPropertyId(primaryProperty);
  }

  function startAgain() {
    setFiles([]);
    setMode("files");
    setPropertyId(primaryProperty);
    setEmptyBatch(null);
  }

  function close() {
    if (busy) return;
    startAgain();
    onClose();
  }

  function pick(next: PickMode) {
    setMode(next);
    setFiles([]);
    (next === "files" ? filePicker : folderPicker).current?.click();
  }

  function takePicked(event: ChangeEvent<HTMLInputElement>, from: PickMode) {
    setFiles(keepPickedFiles(event.target.files ?? [], from));
    // Picking the same files again must still count as a change.
    event.target.value = "";
  }

  // The outcome is told wherever the user has gone; the dialog's own steps, and the move to the new batch, follow
  // only while the batches screen is still shown.
  async function upload(): Promise<boolean> {
    if (!propertyId) {
      toast.error("Select a property first");
      return false;
    }
    if (files.length === 0) {
      toast.error("Select at least one image");
      return false;
    }
    setBusy(true);
    const sending = send(propertyId, files);
    await tellOutcome(sending, {
      success: ({ count }) => "Batch created — " + count + " image(s) queued for processing",
      failureWithoutMessage: "Upload failed",
    });
    const sent = await sending.catch(() => null);
    if (!stillShown()) return sent !== null;
    setBusy(false);
    if (sent === null) return false;
    startAgain();
    onClose();
    void navigate(batchLink(sent.batchId));
    return true;
  }

  // Creates the batch, unless an earlier try left it empty, and sends every file to it in one request.
  async function send(forProperty: string, chosen: File[]) {
    let batchId = emptyBatch?.propertyId === forProperty ? emptyBatch.batchId : null;
    if (batchId === null) {
      batchId = (await createBatch.mutateAsync({ propertyId: forProperty })).id;
      setEmptyBatch({ propertyId: forProperty, batchId });
    }
    const { count } = await uploadBatchItems(batchId, chosen);
    return { batchId, count };
  }

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) close();
      }}
    >
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Upload Batch</DialogTitle>
          <DialogDescription>
            Select a property and upload mail images to create a new processing batch.
          </DialogDescription>
        </DialogHeader>

        <div className="flex flex-col gap-2">
          <Label htmlFor="upload-batch-property">Property</Label>
          <OptionSelect
            options={propertyOptions(properties.data)}
            value={propertyId}
            onValueChange={(next) => setPropertyId(next || null)}
            disabled={locked}
            id="upload-batch-property"
            className="w-full"
            placeholder="Select a property…"
          />
        </div>

        <div className="flex flex-col gap-2">
          {/* It names the pick buttons rather than labelling a picker: a picker opened by pressing the word would
              set no pick mode and would not wait for a running upload. */}
          <span
            id="upload-batch-files"
            className="flex items-center gap-2 text-xs leading-none font-medium select-none"
          >
            Files
          </span>
          <input
            ref={filePicker}
            type="file"
            multiple
            accept={FILE_PICKER_ACCEPT}
            className="hidden"
            onChange={(event) => takePicked(event, "files")}
          />
          <input
            ref={(input) => {
              folderPicker.current = input;
              if (input) input.webkitdirectory = true;
            }}
            type="file"
            aria-label="Mail folder"
            className="hidden"
            onChange={(event) => takePicked(event, "folder")}
          />
          <div role="group" aria-labelledby="upload-batch-files" className="flex gap-2">
            <Button
              size="sm"
              variant={mode === "files" ? "default" : "outline"}
              disabled={busy}
              onClick={() => pick("files")}
            >
              <UploadIcon data-icon="inline-start" />
              Select Files
            </Button>
            <Button
              size="sm"
              variant={mode === "folder" ? "default" : "outline"}
              disabled={busy}
              onClick={() => pick("folder")}
            >
              <UploadIcon data-icon="inline-start" />
              Select Folder
            </Button>
          </div>
          {files.length > 0 && <p className="text-xs text-muted-foreground">{chosenFilesLine(files, mode)}</p>}
        </div>

        <DialogFooter>
          <Button variant="outline" disabled={busy} onClick={close}>
            Cancel
          </Button>
          <Button disabled={busy || files.length === 0} onClick={() => press(upload)}>
            {busy ? "Uploading…" : "Upload"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
