import { startService } from "../../../web/test/service/server.mjs";

// The test build's web client talks to the service test double at this port (TOLVARIN_SERVICE_PORT when the build
// was made for another one).
const servicePort = Number(process.env.TOLVARIN_SERVICE_PORT ?? 47831);

export const administrator = {
  id: "u-admin",
  email: "admin@tolvarin.test",
  password: "admin-pass",
  roles: ["admin"],
  propertyId: null,
};

// The service test double where the test build's embedded client looks for the service.
export function startServiceDouble() {
  return startService({ port: servicePort });
}
