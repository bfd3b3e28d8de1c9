import { GripVerticalIcon, PencilIcon, TrashIcon } from "lucide-react";
import type { DragEvent } from "react";

import type { SchemaField } from "@/features/schemas/schema-api";
import { Badge } from "@/kit/badge";
import { Button } from "@/kit/button";
import { cn } from "@/kit/cn";
import { paleTint } from "@/kit/tones";

export interface SchemaFieldRowProps {
  field: SchemaField;
  // This row is the one being dragged.
  dragged: boolean;
  onDragStart: () => void;
  onDragEnd: () => void;
  onDrop: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function SchemaFieldRow({ field, dragged, onDragStart, onDragEnd, onDrop, onEdit, onDelete }: SchemaFieldRowProps) {
  return (
    <li
      draggable
      data-field-id={field.id}
      className={cn("flex items-center gap-3 px-3 py-2", dragged && "opacity-40")}
      onDragStart={(event: DragEvent) => {
        event.dataTransfer.effectAllowed = "move";
        onDragStart();
      }}
      onDragEnd={onDragEnd}
      // Every row takes a drop; whether it means anything is decided on the drop.
      onDragOver={(event: DragEvent) => event.preventDefault()}
      onDrop={(event: DragEvent) => {
        // Also keeps a file dropped from outside from being opened in place of the application.
        event.preventDefault();
        onDrop();
      }}
    >
      <GripVerticalIcon aria-hidden className="size-4 shrink-0 cursor-grab text-muted-foreground" />
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-sm font-medium">{field.name}</span>
          <span className="font-mono text-xs text-muted-foreground">{field.key}</span>
          <Badge variant="secondary">{field.type}</Badge>
          {field.required && <Badge className={paleTint.orange}>required</Badge>}
        </div>
        {field.description && <p className="truncate text-xs text-muted-foreground">{field.description}</p>}
      </div>
      <Button variant="ghost" size="icon" aria-label={"Edit " + field.name} onClick={onEdit}>
        <PencilIcon />
      </Button>
      <Button
        variant="ghost"
        size="icon"
        className="text-destructive hover:text-destructive"
        aria-label={"Delete " + field.name}
        onClick={onDelete}
      >
        <TrashIcon />
      </Button>
    </li>
  );
}
