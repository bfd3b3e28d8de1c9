import { useState } from "react";
import { useNavigate } from "react-router";

import { activePropertyStore } from "@/api/active-property";
import { isAdministrator, useCurrentUser } from "@/api/auth";
import { PROPERTY_PICKER_PARAMS, useProperties } from "@/api/properties";
import { BRAND_IMAGE_URL } from "@/layout/brand-image";
import { Button } from "@/kit/button";
import { Card, CardContent } from "@/kit/card";
import { Skeleton } from "@/kit/skeleton";
import { PropertyOption } from "@/layout/property-option";

export function PropertySelector() {
  const { data: user } = useCurrentUser();
  const properties = useProperties(PROPERTY_PICKER_PARAMS);
  // The choice lives here until "Continue to Dashboard"; a stored one starts out chosen, even when the list
  // does not offer it.
  const [chosen, setChosen] = useState(activePropertyStore.get);
  const navigate = useNavigate();

  const records = properties.data?.data ?? [];
  // Everyone but an administrator is offered only their primary property; nobody matches while the user is
  // not loaded.
  const offered = isAdministrator(user)
    ? records
    : records.filter((property) => user?.propertyId != null && property.id === user.propertyId);

  const carryOn = () => {
    if (chosen === null) return;
    activePropertyStore.set(chosen);
    void navigate("/dashboard");
  };

  return (
    <div className="flex min-h-svh items-center justify-center p-4">
      <div className="flex w-full max-w-lg flex-col gap-6">
        <div className="flex items-center gap-3">
          <img src={BRAND_IMAGE_URL} alt="Tolvarin" className="size-10 rounded-md" />
          <div>
            <h1 className="text-xl font-semibold">Select Property</h1>
            <p className="text-sm text-muted-foreground">
              Choose which property you're working in for this session
            </p>
          </div>
        </div>
        {properties.isLoading ? (
          <div className="flex flex-col gap-3">
            <Skeleton className="h-20 rounded-lg" />
            <Skeleton className="h-20 rounded-lg" />
          </div>
        ) : offered.length === 0 ? (
          <Card>
            <CardContent className="pt-6 text-center text-muted-foreground">
              No properties assigned to your account. Contact an administrator.
            </CardContent>
          </Card>
        ) : (
          <div className="flex flex-col gap-3">
            {offered.map((property) => (
              <PropertyOption
                key={property.id}
                property={property}
                chosen={property.id === chosen}
                onChoose={() => setChosen(property.id)}
              />
            ))}
          </div>
        )}
        <Button size="lg" className="w-full" disabled={chosen === null || properties.isLoading} onClick={carryOn}>
          Continue to Dashboard
        </Button>
        <p className="text-center text-sm text-muted-foreground">
          Signed in as <span className="font-medium">{user?.email}</span>
        </p>
      </div>
    </div>
  );
}
