import type { Property } from "@/api/properties";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface PropertySelectProps {
  // The caller's own property list query, so that its fetch starts where it always did.
  properties: readonly Property[] | undefined;
  value: string | null;
  onValueChange: (value: string | null) => void;
  // A choice offered before the properties, such as "All properties".
  leading?: { value: string; label: string };
  id?: string;
  "aria-label"?: string;
  placeholder?: string;
  className: string;
  disabled?: boolean;
}

export function PropertySelect({
  properties,
  value,
  onValueChange,
  leading,
  placeholder,
  disabled,
  ...trigger
}: PropertySelectProps) {
  return (
    <Select value={value} onValueChange={onValueChange} disabled={disabled}>
      <SelectTrigger {...trigger}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {leading && <SelectItem value={leading.value}>{leading.label}</SelectItem>}
        {properties?.map((property) => (
          <SelectItem key={property.id} value={property.id}>
            {property.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
