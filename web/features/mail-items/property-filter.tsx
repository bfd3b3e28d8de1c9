import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import { OptionSelect } from "@/layout/option-select";

export interface PropertyFilterProps {
  value: string;
  onChange: (value: string) => void;
}

// "all", or a property's id. Without a property list only "All properties" is offered.
export function PropertyFilter({ value, onChange }: PropertyFilterProps) {
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  return (
    <OptionSelect
      options={propertyOptions(properties.data)}
      value={value}
      onValueChange={(next) => onChange(next ?? "all")}
      leading={{ value: "all", label: "All properties" }}
      aria-label="Property"
      className="w-48"
    />
  );
}
