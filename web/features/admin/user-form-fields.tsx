import { PROPERTY_PICKER_PARAMS, propertyOptions, useProperties } from "@/api/properties";
import type { UserFormValues } from "@/features/admin/users-api";
import { LabelledField } from "@/features/admin/labelled-field";
import { NO_PROPERTY, ROLES, roleOrClient } from "@/features/admin/user-form";
import { Input } from "@/kit/input";
import { OptionSelect } from "@/layout/option-select";

export interface UserFormFieldsProps {
  // "user" in the invitation, "edit" in the edit dialog: the element ids begin with it.
  idPrefix: string;
  values: UserFormValues;
  onChange: (values: UserFormValues) => void;
  passwordLabel: string;
  propertyLabel: string;
  // Placeholders the invitation shows and the edit leaves out.
  emailPlaceholder?: string;
  rolePlaceholder?: string;
}

// The four fields of the invitation and of the edit. The primary-property choice offers the first 100
// properties; a stored property beyond them is shown by its id.
export function UserFormFields({
  idPrefix,
  values,
  onChange,
  passwordLabel,
  propertyLabel,
  emailPlaceholder,
  rolePlaceholder,
}: UserFormFieldsProps) {
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  const set = <K extends keyof UserFormValues>(key: K, value: UserFormValues[K]) =>
    onChange({ ...values, [key]: value });

  return (
    <div className="flex flex-col gap-3">
      <LabelledField id={idPrefix + "-email"} label="Email">
        <Input
          id={idPrefix + "-email"}
          type="email"
          placeholder={emailPlaceholder}
          value={values.email}
          onChange={(event) => set("email", event.target.value)}
        />
      </LabelledField>
      <LabelledField id={idPrefix + "-password"} label={passwordLabel}>
        <Input
          id={idPrefix + "-password"}
          type="password"
          autoComplete="new-password"
          placeholder="Min. 8 characters"
          value={values.password}
          onChange={(event) => set("password", event.target.value)}
        />
      </LabelledField>
      <LabelledField id={idPrefix + "-role"} label="Role">
        <OptionSelect
          options={ROLES}
          value={values.role}
          onValueChange={(value) => set("role", roleOrClient(value))}
          id={idPrefix + "-role"}
          className="w-full"
          placeholder={rolePlaceholder}
        />
      </LabelledField>
      <LabelledField id={idPrefix + "-property"} label={propertyLabel}>
        <OptionSelect
          options={propertyOptions(properties.data)}
          value={values.propertyId ?? NO_PROPERTY}
          onValueChange={(value) => set("propertyId", !value || value === NO_PROPERTY ? null : value)}
          leading={{ value: NO_PROPERTY, label: "No property (global)" }}
          id={idPrefix + "-property"}
          className="w-full"
          placeholder="No property (global)"
        />
      </LabelledField>
    </div>
  );
}
