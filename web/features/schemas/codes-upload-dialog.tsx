import { useState } from "react";

import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import { useUploadCodes } from "@/features/schemas/codes-api";
import { pastedCodes } from "@/features/schemas/codes-paste";
import { Button } from "@/kit/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/kit/dialog";
import { Label } from "@/kit/label";
import { Textarea } from "@/kit/textarea";
import { useOnePressPerOpening } from "@/kit/use-one-press";
import { OptionSelect } from "@/layout/option-select";
import { saveWithNotice } from "@/layout/save-with-notice";
import { toast } from "@/layout/toast";

export interface UploadCodesDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// The choice and the text outlive a dismissal, so a reopened dialog shows them again; only an import that the
// service accepted empties them.
export function UploadCodesDialog({ open, onOpenChange }: UploadCodesDialogProps) {
  const [propertyId, setPropertyId] = useState("");
  const [text, setText] = useState("");
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const upload = useUploadCodes();
  const press = useOnePressPerOpening(open);

  // The checks run inside the guard: a press while the dialog closes after an import finds the choices emptied
  // and must not complain about them.
  const startImport = () =>
    press(async () => {
      const codes = pastedCodes(text);
      if (propertyId === "") {
        toast.error("Please select a property");
        return false;
      }
      if (codes.length === 0) {
        toast.error("Please enter at least one code");
        return false;
      }
      return saveWithNotice(
        upload,
        { propertyId, codes },
        {
          success: codes.length + " code(s) uploaded",
          onSuccess: () => {
            onOpenChange(false);
            setPropertyId("");
            setText("");
          },
        },
      );
    });

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Upload Codes</DialogTitle>
          <DialogDescription className="text-xs">
            Paste one code per line. The codes will be validated and imported against the selected property.
          </DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-2">
          <Label htmlFor="codes-property">Property</Label>
          <OptionSelect
            options={propertyOptions(properties.data)}
            value={propertyId || null}
            onValueChange={(chosen) => setPropertyId(chosen ?? "")}
            id="codes-property"
            className="w-full"
            placeholder="Select property"
          />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="codes-text">Codes (one per line)</Label>
          <Textarea
            id="codes-text"
            rows={8}
            className="field-sizing-fixed font-mono text-xs md:text-xs"
            placeholder={"CODE001\nCODE002\nCODE003"}
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
        </div>
        <Button className="w-full" disabled={upload.isPending} onClick={startImport}>
          {upload.isPending ? "Importing…" : "Import"}
        </Button>
      </DialogContent>
    </Dialog>
  );
}
