import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface SelectOption {
  value: string;
  label: string;
}

export interface OptionSelectProps {
  // Undefined while the list they come from is loading.
  options: readonly SelectOption[] | undefined;
  value: string | null;
  onValueChange: (value: string | null) => void;
  // A choice offered before the others, such as "All properties".
  leading?: SelectOption;
  id?: string;
  "aria-label"?: string;
  placeholder?: string;
  className: string;
  disabled?: boolean;
}

// The pickers and list filters: one select over a list of labelled values.
export function OptionSelect({
  options,
  value,
  onValueChange,
  leading,
  placeholder,
  disabled,
  ...trigger
}: OptionSelectProps) {
  return (
    <Select value={value} onValueChange={onValueChange} disabled={disabled}>
      <SelectTrigger {...trigger}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {leading && <SelectItem value={leading.value}>{leading.label}</SelectItem>}
        {options?.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
