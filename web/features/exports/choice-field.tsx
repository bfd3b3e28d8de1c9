import { Label } from "@/kit/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface Choice {
  value: string;
  label: string;
}

export interface ChoiceFieldProps {
  id: string;
  label: string;
  choices: Choice[];
  value: string | null;
  // The chosen value, or null when the choice was cleared.
  onChange: (value: string | null) => void;
  placeholder?: string;
}

// A labelled full-width select over a list of choices, in the order given.
export function ChoiceField({ id, label, choices, value, onChange, placeholder }: ChoiceFieldProps) {
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>{label}</Label>
      <Select value={value} onValueChange={(chosen) => onChange(chosen || null)}>
        <SelectTrigger id={id} className="w-full">
          <SelectValue placeholder={placeholder} />
        </SelectTrigger>
        <SelectContent>
          {choices.map((choice) => (
            <SelectItem key={choice.value} value={choice.value}>
              {choice.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}
