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

/**
 * Signs `user` in through the page's storage, as a session kept from an earlier run would be, and loads the
 * screen at `hashPath` afresh. The page sets window.beforeReload, so a wait for a screen can tell the new page
 * from the old: `if (window.beforeReload) return null; ...`.
 */
export async function signInThroughStorage(app, service, hashPath, user = administrator) {
  const tokens = service.tokensFor(user.email);
  await app.execute(
    `localStorage.setItem("tolvar_access_token", arguments[0]);
     localStorage.setItem("tolvar_refresh_token", arguments[1]);
     location.hash = arguments[2];
     window.beforeReload = true;
     location.reload();`,
    tokens.accessToken,
    tokens.refreshToken,
    hashPath,
  );
}

// Types into the sign-in form the way the page sees a person typing, then presses the button.
export const signInScript = `
  const [email, password] = arguments;
  const type = (id, value) => {
    const input = document.getElementById(id);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };
  type("email", email);
  type("password", password);
  document.querySelector("form button[type=submit]").click();
`;
