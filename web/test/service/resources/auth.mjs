// Sign-in, renewal and the current user. Users live in the "users" collection with a `password` field that
// no answer ever carries.
import { randomBytes } from "node:crypto";

import { answer, HttpError } from "../http.mjs";
import { collection } from "../store.mjs";

/** A fresh pair for a user; both tokens stay valid until expired or, for the refresh token, used. */
export function issueTokens(store, userId) {
  const accessToken = "access-" + randomBytes(12).toString("hex");
  const refreshToken = "refresh-" + randomBytes(12).toString("hex");
  store.accessTokens.set(accessToken, userId);
  store.refreshTokens.set(refreshToken, userId);
  return { accessToken, refreshToken };
}

/**
 * The user a request's bearer token belongs to, or null.
 * @param {import("../store.mjs").Store} store
 * @param {string | undefined} authorization
 */
export function authenticate(store, authorization) {
  if (!authorization?.startsWith("Bearer ")) return null;
  const userId = store.accessTokens.get(authorization.slice("Bearer ".length));
  return collection(store, "users").find((user) => user.id === userId) ?? null;
}

/** @type {import("../server.mjs").ResourceModule} */
export const authResource = {
  routes: [
    {
      method: "POST",
      path: "/auth/token",
      public: true,
      handle({ store, body }) {
        const user = collection(store, "users").find(
          (candidate) => candidate.email === body?.email && candidate.password === body?.password,
        );
        if (!user) throw new HttpError(401, "Invalid email or password");
        return answer(200, issueTokens(store, user.id));
      },
    },
    {
      method: "POST",
      path: "/auth/token/refresh",
      public: true,
      handle({ store, body }) {
        const userId = store.refreshTokens.get(body?.refreshToken);
        if (userId === undefined) throw new HttpError(401, "Invalid refresh token");
        // Renewal rotates the pair: the refresh token it was given is used up.
        store.refreshTokens.delete(body.refreshToken);
        return answer(200, issueTokens(store, userId));
      },
    },
    {
      method: "GET",
      path: "/auth/me",
      handle({ user }) {
        return answer(200, { id: user.id, email: user.email, roles: user.roles, propertyId: user.propertyId });
      },
    },
  ],
};

/** Makes every access token stale; with `refresh`, the refresh tokens as well, so renewal fails too. */
export function expireTokens(store, { refresh = false } = {}) {
  store.accessTokens.clear();
  if (refresh) store.refreshTokens.clear();
}
