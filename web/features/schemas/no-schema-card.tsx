import { DatabaseIcon, PlusIcon } from "lucide-react";
import { useEffect, useRef } from "react";

import { Button } from "@/kit/button";
import { Card, CardContent } from "@/kit/card";
import { Input } from "@/kit/input";

export interface NoSchemaCardProps {
  formOpen: boolean;
  name: string;
  creating: boolean;
  onOpenForm: () => void;
  onNameChange: (name: string) => void;
  onCreate: () => void;
  // Closes the form; the typed name stays for the next opening.
  onCancel: () => void;
}

export function NoSchemaCard({
  formOpen,
  name,
  creating,
  onOpenForm,
  onNameChange,
  onCreate,
  onCancel,
}: NoSchemaCardProps) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (formOpen) input.current?.focus();
  }, [formOpen]);

  return (
    <Card>
      <CardContent className="flex flex-col items-center gap-3 py-6 text-center">
        <DatabaseIcon aria-hidden className="size-8 text-muted-foreground" />
        <div>
          <p className="font-medium">No schema yet</p>
          <p className="text-xs text-muted-foreground">Create a schema to define which fields the AI extracts</p>
        </div>
        {formOpen ? (
          <div className="flex w-full max-w-sm items-center gap-2">
            <Input
              ref={input}
              aria-label="Schema name"
              placeholder="Schema name, e.g. Entry Form"
              value={name}
              onChange={(event) => onNameChange(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") onCreate();
              }}
            />
            <Button disabled={creating || name.trim() === ""} onClick={onCreate}>
              {creating ? "Creating…" : "Create"}
            </Button>
            <Button variant="outline" onClick={onCancel}>
              Cancel
            </Button>
          </div>
        ) : (
          <Button onClick={onOpenForm}>
            <PlusIcon data-icon="inline-start" />
            Create Schema
          </Button>
        )}
      </CardContent>
    </Card>
  );
}
