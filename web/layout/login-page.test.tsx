import { act, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { LoginPage } from "@/layout/login-page";
import { deferred, emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

const ADMIN = { roles: ["admin"], email: "admin@tolvarin.test", propertyId: null };

describe("sign-in screen", () => {
  it("is busy until the user has reloaded, ready again during its own reload, then moves on", async () => {
    const token = deferred<Response>();
    const reloads = [deferred<Response>(), deferred<Response>()];
    let signedIn = false;
    stubFetch((call) => {
      if (call.path === "/auth/token") return token.promise;
      if (!signedIn) return emptyResponse(401);
      const next = reloads.shift();
      if (!next) throw new Error("one reload too many");
      return next.promise;
    });
    const { user, router } = renderApp({
      path: "/login",
      routes: [
        { path: "/login", Component: LoginPage },
        { path: "/dashboard", element: <p>dashboard</p> },
      ],
    });
    const [first, second] = reloads;

    await user.type(screen.getByLabelText("Email"), ADMIN.email);
    await user.type(screen.getByLabelText("Password"), "pw");
    await user.click(screen.getByRole("button", { name: "Sign In" }));
    expect(screen.getByRole("button", { name: "Signing in…" })).toBeDisabled();

    signedIn = true;
    await act(async () => token.resolve(jsonResponse(200, { accessToken: "a", refreshToken: "r" })));
    expect(screen.getByRole("button", { name: "Signing in…" })).toBeDisabled();

    await act(async () => first?.resolve(jsonResponse(200, ADMIN)));
    await waitFor(() => expect(screen.getByRole("button", { name: "Sign In" })).toBeEnabled());
    expect(router.state.location.pathname).toBe("/login");

    await act(async () => second?.resolve(jsonResponse(200, ADMIN)));
    expect(await screen.findByText("dashboard")).toBeInTheDocument();
    expect(router.state.historyAction).toBe("PUSH");
  });
});
