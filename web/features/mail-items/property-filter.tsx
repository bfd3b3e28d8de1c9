import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";

export interface PropertyFilterProps {
  value: string;
  onChange: (value: string) => void;
}

// "all", or a property's id. Without a property list only "All properties" is offered.
export function PropertyFilter({ value, onChange }: PropertyFilterProps) {
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  return (
    <Select value={value} onValueChange={(next) => onChange(next ?? "all")}>
      <SelectTrigger aria-label="Property" className="w-48">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="all">All properties</SelectItem>
        {properties.data?.data.map((property) => (
          <SelectItem key={property.id} value={property.id}>
            {property.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
