import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import { PropertySelect } from "@/layout/property-select";

export interface PropertyFilterProps {
  value: string;
  onChange: (value: string) => void;
}

// "all", or a property's id. Without a property list only "All properties" is offered.
export function PropertyFilter({ value, onChange }: PropertyFilterProps) {
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  return (
    <PropertySelect
      properties={properties.data?.data}
      value={value}
      onValueChange={(next) => onChange(next ?? "all")}
      leading={{ value: "all", label: "All properties" }}
      aria-label="Property"
      className="w-48"
    />
  );
}
