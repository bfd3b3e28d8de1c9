// User accounts and their property assignments. Accounts share the "users" collection with sign-in: a record
// carries the `roles` that the current user answers and the `password` that no answer ever carries; the user
// list shows one `role`, the record's own or, for a seeded account without one, the highest of its roles.
// `propertyIds` holds the assignments in the order they were made; a record without it answers without it, one
// seeded with null answers null.
import { answer, filterFlag, HttpError, paginate } from "../http.mjs";
import { collection, newId } from "../store.mjs";

const ROLES = ["admin", "operator", "client"];

function roleOf(user) {
  if (ROLES.includes(user.role)) return user.role;
  return ROLES.find((role) => user.roles?.includes(role)) ?? "client";
}

/** A user as the service answers it: never with a password. */
function publicUser(user) {
  return {
    id: user.id,
    email: user.email,
    role: roleOf(user),
    propertyId: user.propertyId ?? null,
    ...(Array.isArray(user.propertyIds) || user.propertyIds === null
      ? { propertyIds: user.propertyIds && [...user.propertyIds] }
      : {}),
    mfaEnabled: user.mfaEnabled ?? false,
    isActive: user.isActive ?? true,
    lastLogin: user.lastLogin ?? null,
  };
}

function find(store, id) {
  const user = collection(store, "users").find((candidate) => candidate.id === id);
  if (!user) throw new HttpError(404, "User not found");
  return user;
}

function findProperty(store, id) {
  const property = collection(store, "properties").find((candidate) => candidate.id === id);
  if (!property) throw new HttpError(404, "Property not found");
  return property;
}

/** Checks the fields present in a creation or change; an e-mail in use by another account is a conflict. */
function checkUserBody(store, body, { creating, userId }) {
  if (typeof body !== "object" || body === null) throw new HttpError(400, ["body must be an object"]);
  const problems = [];
  const has = (field) => creating || body[field] !== undefined;
  if (has("email") && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(String(body.email ?? ""))) {
    problems.push("email must be an email");
  }
  if (has("password") && (typeof body.password !== "string" || body.password.length < 8)) {
    problems.push("password must be longer than or equal to 8 characters");
  }
  if (has("role") && !ROLES.includes(body.role)) {
    problems.push("role must be one of the following values: " + ROLES.join(", "));
  }
  if (problems.length > 0) throw new HttpError(400, problems);
  if (body.propertyId !== undefined && body.propertyId !== null) findProperty(store, body.propertyId);
  const taken = collection(store, "users").some(
    (user) => user.id !== userId && body.email !== undefined && user.email === body.email,
  );
  if (taken) throw new HttpError(409, "A user with this email already exists");
}

/** The account the request is made by may neither switch itself off nor remove itself. */
function refuseOwn(user, target, action) {
  if (user.id === target.id) throw new HttpError(400, "You cannot " + action + " your own account");
}

/** @type {import("../server.mjs").ResourceModule} */
export const usersResource = {
  routes: [
    {
      method: "GET",
      path: "/users",
      handle({ store, query }) {
        let items = collection(store, "users").map(publicUser);
        const role = query.get("role");
        const propertyId = query.get("propertyId");
        if (role) items = items.filter((user) => user.role === role);
        if (propertyId) {
          items = items.filter((user) => user.propertyId === propertyId || user.propertyIds?.includes(propertyId));
        }
        items = filterFlag(items, query, "isActive");
        return answer(200, paginate(items, query));
      },
    },
    {
      method: "POST",
      path: "/users",
      handle({ store, body }) {
        checkUserBody(store, body, { creating: true });
        const user = {
          id: newId(store, "user"),
          email: body.email,
          password: body.password,
          role: body.role,
          roles: [body.role],
          propertyId: body.propertyId ?? null,
          propertyIds: [],
          mfaEnabled: false,
          isActive: true,
          lastLogin: null,
        };
        collection(store, "users").push(user);
        return answer(201, publicUser(user));
      },
    },
    {
      method: "PATCH",
      path: "/users/:id",
      handle({ store, params, body }) {
        const user = find(store, params.id);
        checkUserBody(store, body, { creating: false, userId: user.id });
        for (const field of ["email", "password", "propertyId"]) {
          if (body[field] !== undefined) user[field] = body[field];
        }
        if (body.role !== undefined) {
          user.role = body.role;
          user.roles = [body.role];
        }
        return answer(200, publicUser(user));
      },
    },
    {
      method: "DELETE",
      path: "/users/:id",
      handle({ store, params, user }) {
        const target = find(store, params.id);
        refuseOwn(user, target, "deactivate");
        target.isActive = false;
        return answer(200, publicUser(target));
      },
    },
    {
      method: "PATCH",
      path: "/users/:id/reactivate",
      handle({ store, params }) {
        const target = find(store, params.id);
        target.isActive = true;
        return answer(200, publicUser(target));
      },
    },
    {
      method: "DELETE",
      path: "/users/:id/permanent",
      handle({ store, params, user }) {
        const records = collection(store, "users");
        const target = find(store, params.id);
        refuseOwn(user, target, "delete");
        records.splice(records.indexOf(target), 1);
        return answer(204);
      },
    },
    {
      method: "GET",
      path: "/users/:id/properties",
      handle({ store, params }) {
        const ids = find(store, params.id).propertyIds ?? [];
        const properties = collection(store, "properties");
        return answer(
          200,
          ids.flatMap((id) => properties.filter((property) => property.id === id)),
        );
      },
    },
    {
      method: "POST",
      path: "/users/:id/properties",
      handle({ store, params, body }) {
        const target = find(store, params.id);
        const property = findProperty(store, body?.propertyId);
        const ids = target.propertyIds ?? [];
        if (ids.includes(property.id)) throw new HttpError(409, "User is already assigned to this property");
        target.propertyIds = [...ids, property.id];
        return answer(201, { userId: target.id, propertyId: property.id });
      },
    },
    {
      method: "DELETE",
      path: "/users/:id/properties/:propertyId",
      handle({ store, params }) {
        const target = find(store, params.id);
        const ids = target.propertyIds ?? [];
        if (!ids.includes(params.propertyId)) throw new HttpError(404, "User is not assigned to this property");
        target.propertyIds = ids.filter((id) => id !== params.propertyId);
        return answer(204);
      },
    },
  ],
};
