import { describe, expect, it, vi } from "vitest";

import { ApiError } from "@/api/api-error";
import { signIn, signOut } from "@/api/auth";
import { apiDelete, apiGet, apiPatch, apiPost, apiPut, apiRequest } from "@/api/request";
import { tokenStorage } from "@/api/token-storage";
import {
  deferred,
  emptyResponse,
  jsonResponse,
  networkFailure,
  stubFetch,
  type RecordedCall,
} from "@/test/fetch-stub";

const REFRESH_PATH = "/auth/token/refresh";

async function failureOf(call: Promise<unknown>): Promise<ApiError> {
  const error: unknown = await call.then(
    () => undefined,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

function refreshCalls(calls: RecordedCall[]): RecordedCall[] {
  return calls.filter((call) => call.path === REFRESH_PATH);
}

describe("JSON calls", () => {
  it.each([
    { stored: null, authorization: null },
    { stored: "", authorization: null },
    { stored: "token-a", authorization: "Bearer token-a" },
  ])("send the JSON content type always and the bearer token $stored only when one is stored", async (c) => {
    if (c.stored !== null) localStorage.setItem("tolvar_access_token", c.stored);
    const calls = stubFetch(() => jsonResponse(200, {}));

    await apiGet("/auth/me");

    expect(calls[0]?.headers.get("Content-Type")).toBe("application/json");
    expect(calls[0]?.headers.get("Authorization")).toBe(c.authorization);
  });

  it.each([
    { send: () => apiGet("/x"), method: "GET", body: undefined },
    { send: () => apiPost("/x", { a: 1 }), method: "POST", body: '{"a":1}' },
    { send: () => apiPost("/x"), method: "POST", body: undefined },
    { send: () => apiPatch("/x", {}), method: "PATCH", body: "{}" },
    { send: () => apiPut("/x", { b: [2] }), method: "PUT", body: '{"b":[2]}' },
    { send: () => apiDelete("/x"), method: "DELETE", body: undefined },
    { send: () => apiDelete("/x", { ids: ["a", "b"] }), method: "DELETE", body: '{"ids":["a","b"]}' },
  ])("$method with body $body", async (c) => {
    const calls = stubFetch(() => jsonResponse(200, {}));

    await c.send();

    expect(calls[0]).toMatchObject({ method: c.method, path: "/x", body: c.body });
  });

  it("lets the caller's headers override the layer's", async () => {
    localStorage.setItem("tolvar_access_token", "token-a");
    const calls = stubFetch(() => jsonResponse(200, {}));

    await apiRequest("/x", { headers: { Authorization: "Bearer other", "Content-Type": "text/plain" } });

    expect(calls[0]?.headers.get("Authorization")).toBe("Bearer other");
    expect(calls[0]?.headers.get("Content-Type")).toBe("text/plain");
  });

  it("yields the JSON body of a success and nothing for a 204 without reading its body", async () => {
    const noContent = emptyResponse(204);
    stubFetch((call) => (call.method === "DELETE" ? noContent : jsonResponse(200, { id: "p1", name: "North" })));

    await expect(apiPatch("/properties/p1", { name: "North" })).resolves.toEqual({ id: "p1", name: "North" });
    await expect(apiDelete("/properties/p1/permanent")).resolves.toBeUndefined();
    expect(noContent.bodyUsed).toBe(false);
  });

  it.each([
    { status: 400, statusText: "Bad Request", body: { message: "Name is taken" }, message: "Name is taken" },
    { status: 400, statusText: "Bad Request", body: { message: ["too low", "x"] }, message: "too low" },
    { status: 400, statusText: "Bad Request", body: { message: "" }, message: "" },
    { status: 400, statusText: "Bad Request", body: { message: [3, "late text"] }, message: "Bad Request" },
    { status: 500, statusText: "Server Error", body: { error: "boom" }, message: "Server Error" },
    { status: 422, statusText: "", body: "<html>not json</html>", message: "Error 422" },
    { status: 503, statusText: "", body: null, message: "Error 503" },
  ])("an error $status answered with $body reads $message", async (c) => {
    stubFetch(() =>
      c.body === null
        ? emptyResponse(c.status, c.statusText)
        : typeof c.body === "string"
          ? new Response(c.body, { status: c.status, statusText: c.statusText })
          : jsonResponse(c.status, c.body, { statusText: c.statusText }),
    );

    const error = await failureOf(apiGet("/x"));

    expect(error).toMatchObject({ name: "ApiError", status: c.status, message: c.message });
  });

  it("reports no answer as status 0 with the connection message", async () => {
    stubFetch(networkFailure);

    const error = await failureOf(apiGet("/x"));

    expect(error).toMatchObject({ status: 0, message: "Cannot connect to server. Check your connection." });
  });

  it("fails with the reader's own error when a success body is not JSON", async () => {
    stubFetch(() => new Response("plain text", { status: 200 }));

    const error: unknown = await apiGet("/x").catch((reason: unknown) => reason);

    expect(error).toBeInstanceOf(SyntaxError);
  });
});

describe("token renewal on a 401", () => {
  function storePair(access: string, refresh: string | null) {
    localStorage.setItem("tolvar_access_token", access);
    if (refresh !== null) localStorage.setItem("tolvar_refresh_token", refresh);
  }

  it("renews once for three expired requests and repeats each once with the new token", async () => {
    storePair("old-access", "old-refresh");
    const renewal = deferred<Response>();
    const calls = stubFetch((call) => {
      if (call.path === REFRESH_PATH) return renewal.promise;
      if (call.headers.get("Authorization") === "Bearer old-access") return emptyResponse(401, "Unauthorized");
      return jsonResponse(200, { path: call.path });
    });

    const answers = Promise.all(["/a", "/b", "/c"].map((path) => apiGet(path)));
    await vi.waitFor(() => expect(calls).toHaveLength(4));
    renewal.resolve(jsonResponse(200, { accessToken: "new-access", refreshToken: "new-refresh" }));

    await expect(answers).resolves.toEqual([{ path: "/a" }, { path: "/b" }, { path: "/c" }]);
    const [refresh] = refreshCalls(calls);
    expect(refreshCalls(calls)).toHaveLength(1);
    expect(refresh?.method).toBe("POST");
    expect(refresh?.headers.get("Authorization")).toBeNull();
    expect(refresh?.headers.get("Content-Type")).toBe("application/json");
    expect(refresh?.body).toBe('{"refreshToken":"old-refresh"}');
    const repeats = calls.slice(4);
    expect(repeats.map((call) => call.path).sort()).toEqual(["/a", "/b", "/c"]);
    expect(repeats.every((call) => call.headers.get("Authorization") === "Bearer new-access")).toBe(true);
    expect(tokenStorage.getRefreshToken()).toBe("new-refresh");
  });

  it.each([
    { case: "the renewal is refused", refresh: "old-refresh", renewal: () => emptyResponse(401), renewals: 1 },
    { case: "the renewal gets no answer", refresh: "old-refresh", renewal: networkFailure, renewals: 1 },
    { case: "the renewal answers no pair", refresh: "old-refresh", renewal: () => jsonResponse(200, {}), renewals: 1 },
    { case: "no refresh token is stored", refresh: null, renewal: () => jsonResponse(200, {}), renewals: 0 },
  ])("ends the session when $case", async (c) => {
    storePair("old-access", c.refresh);
    window.location.hash = "/batches";
    const calls = stubFetch((call) => (call.path === REFRESH_PATH ? c.renewal() : emptyResponse(401)));

    const failures = await Promise.all(["/a", "/b", "/c"].map((path) => failureOf(apiGet(path))));

    for (const error of failures) expect(error).toMatchObject({ status: 401, message: "Session expired" });
    expect(refreshCalls(calls)).toHaveLength(c.renewals);
    expect(calls.filter((call) => call.path === "/a")).toHaveLength(1);
    expect(tokenStorage.getAccessToken()).toBeNull();
    expect(tokenStorage.getRefreshToken()).toBeNull();
    expect(window.location.hash).toBe("#/login");
  });

  it("reports a repeated request answered 401 with the service's message and keeps the new tokens", async () => {
    storePair("old-access", "old-refresh");
    window.location.hash = "/users";
    const calls = stubFetch((call) =>
      call.path === REFRESH_PATH
        ? jsonResponse(200, { accessToken: "new-access", refreshToken: "new-refresh" })
        : jsonResponse(401, { message: "Not allowed for this account" }, { statusText: "Unauthorized" }),
    );

    const error = await failureOf(apiGet("/users"));

    expect(error).toMatchObject({ status: 401, message: "Not allowed for this account" });
    expect(calls.map((call) => call.path)).toEqual(["/users", REFRESH_PATH, "/users"]);
    expect(tokenStorage.getAccessToken()).toBe("new-access");
    expect(window.location.hash).toBe("#/users");
  });

  it("starts a fresh renewal for a 401 that arrives after the last one settled", async () => {
    storePair("stale-access", "refresh-0");
    let issued = 0;
    const lateAnswer = deferred<Response>();
    const calls = stubFetch((call) => {
      const authorization = call.headers.get("Authorization");
      if (call.path === REFRESH_PATH) {
        issued++;
        return jsonResponse(200, { accessToken: "access-" + issued, refreshToken: "refresh-" + issued });
      }
      if (call.path === "/late" && authorization === "Bearer stale-access") return lateAnswer.promise;
      return authorization === "Bearer access-" + issued ? jsonResponse(200, {}) : emptyResponse(401);
    });

    const late = apiGet("/late");
    await apiGet("/early");
    lateAnswer.resolve(emptyResponse(401));

    await expect(late).resolves.toEqual({});
    expect(refreshCalls(calls).map((call) => call.body)).toEqual([
      '{"refreshToken":"refresh-0"}',
      '{"refreshToken":"refresh-1"}',
    ]);
  });
});

// The cache abandons a load it no longer wants (a newer one takes its place, or no screen shows it any more).
describe("a load abandoned by its cache", () => {
  it("ends its request, and fails as abandoned rather than as a connection failure", async () => {
    const calls = stubFetch(() => new Promise<Response>(() => {}));
    const abandon = new AbortController();

    const load = apiGet("/batches/b1", abandon.signal).catch((reason: unknown) => reason);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    abandon.abort();

    expect(calls[0]?.signal?.aborted).toBe(true);
    const failure = await load;
    expect(failure).not.toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({ name: "AbortError" });
  });

  it.each([
    { case: "alone", others: [] },
    { case: "beside another expired request", others: ["/b"] },
  ])("leaves the renewal it waits on $case to finish, and is not repeated", async ({ others }) => {
    localStorage.setItem("tolvar_access_token", "old-access");
    localStorage.setItem("tolvar_refresh_token", "old-refresh");
    window.location.hash = "/batches";
    const renewal = deferred<Response>();
    const calls = stubFetch((call) => {
      if (call.path === REFRESH_PATH) return renewal.promise;
      if (call.headers.get("Authorization") === "Bearer old-access") return emptyResponse(401, "Unauthorized");
      return jsonResponse(200, { path: call.path });
    });
    const abandon = new AbortController();

    const load = apiGet("/a", abandon.signal).catch((reason: unknown) => reason);
    const answers = Promise.all(others.map((path) => apiGet(path)));
    await vi.waitFor(() => expect(refreshCalls(calls)).toHaveLength(1));
    abandon.abort();
    renewal.resolve(jsonResponse(200, { accessToken: "new-access", refreshToken: "new-refresh" }));

    expect(await load).toMatchObject({ name: "AbortError" });
    await expect(answers).resolves.toEqual(others.map((path) => ({ path })));
    expect(refreshCalls(calls)[0]?.signal?.aborted).toBe(false);
    await vi.waitFor(() => expect(tokenStorage.getAccessToken()).toBe("new-access"));
    expect(calls.filter((call) => call.path === "/a")).toHaveLength(1);
    expect(window.location.hash).toBe("#/batches");
  });

  it("still ends the session when the renewal it waited on alone is refused", async () => {
    localStorage.setItem("tolvar_access_token", "old-access");
    localStorage.setItem("tolvar_refresh_token", "old-refresh");
    window.location.hash = "/batches";
    const renewal = deferred<Response>();
    const calls = stubFetch((call) => (call.path === REFRESH_PATH ? renewal.promise : emptyResponse(401)));
    const abandon = new AbortController();

    const load = apiGet("/a", abandon.signal).catch((reason: unknown) => reason);
    await vi.waitFor(() => expect(refreshCalls(calls)).toHaveLength(1));
    abandon.abort();
    renewal.resolve(emptyResponse(401, "Unauthorized"));
    await load;

    expect(tokenStorage.getRefreshToken()).toBeNull();
    expect(window.location.hash).toBe("#/login");
    expect(calls.filter((call) => call.path === "/a")).toHaveLength(1);
  });
});

describe("a renewal across sign-out and sign-in", () => {
  const USER_B = { accessToken: "b-access", refreshToken: "b-refresh" };
  const RENEWED_A = { accessToken: "a-new", refreshToken: "a-new-refresh" };

  // The previous session's renewal is answered only after the next sign-in; the answer is read to its end
  // before the stored pair is looked at.
  function stubPreviousRenewal(answer: () => Response) {
    const release = deferred<void>();
    let answered: Promise<Response> | undefined;
    const calls = stubFetch((call) => {
      if (call.path === REFRESH_PATH) {
        answered = release.promise.then(answer);
        return answered;
      }
      if (call.path === "/auth/token") return jsonResponse(200, USER_B);
      const forB = call.headers.get("Authorization") === "Bearer b-access";
      return forB ? jsonResponse(200, { for: "b" }) : emptyResponse(401);
    });
    return {
      calls,
      async answer() {
        release.resolve();
        await answered?.catch(() => undefined);
        await new Promise((settle) => setTimeout(settle, 0));
      },
    };
  }

  function storedPair() {
    return { accessToken: tokenStorage.getAccessToken(), refreshToken: tokenStorage.getRefreshToken() };
  }

  it("stays signed out when the user signs out while a renewal runs", async () => {
    tokenStorage.setTokens("a-access", "a-refresh");
    const renewal = stubPreviousRenewal(() => jsonResponse(200, RENEWED_A));
    const waiting = failureOf(apiGet("/a"));
    await vi.waitFor(() => expect(refreshCalls(renewal.calls)).toHaveLength(1));

    signOut();
    window.location.hash = "/login";
    await renewal.answer();

    expect(await waiting).toMatchObject({ status: 401, message: "Session expired" });
    expect(storedPair()).toEqual({ accessToken: null, refreshToken: null });
    expect(renewal.calls.filter((call) => call.path === "/a")).toHaveLength(1);
  });

  it.each([
    { answer: "a new pair", renewal: () => jsonResponse(200, RENEWED_A) },
    { answer: "a refusal", renewal: () => emptyResponse(401, "Unauthorized") },
    { answer: "no answer", renewal: networkFailure },
  ])("keeps the next user's sign-in when the previous user's renewal ends in $answer", async (c) => {
    tokenStorage.setTokens("a-access", "a-refresh");
    const renewal = stubPreviousRenewal(c.renewal);
    const waiting = failureOf(apiGet("/a"));
    await vi.waitFor(() => expect(refreshCalls(renewal.calls)).toHaveLength(1));

    await signIn("b@tolvarin.test", "secret");
    window.location.hash = "/dashboard";
    await renewal.answer();

    // The request of the previous user fails and is never repeated with the next user's token.
    expect(await waiting).toMatchObject({ status: 401, message: "Session expired" });
    expect(renewal.calls.filter((call) => call.path === "/a")).toHaveLength(1);
    expect(storedPair()).toEqual(USER_B);
    expect(window.location.hash).toBe("#/dashboard");
    await expect(apiGet("/b")).resolves.toEqual({ for: "b" });
  });

  it("neither renews nor repeats a request of the previous user answered 401 after the next sign-in", async () => {
    tokenStorage.setTokens("a-access", "a-refresh");
    const lateAnswer = deferred<Response>();
    const calls = stubFetch((call) => {
      if (call.path === "/auth/token") return jsonResponse(200, USER_B);
      if (call.path === "/a") return lateAnswer.promise;
      return jsonResponse(200, {});
    });
    const late = failureOf(apiGet("/a"));

    await signIn("b@tolvarin.test", "secret");
    window.location.hash = "/dashboard";
    lateAnswer.resolve(emptyResponse(401));

    expect(await late).toMatchObject({ status: 401, message: "Session expired" });
    expect(calls.map((call) => call.path)).toEqual(["/a", "/auth/token"]);
    expect(storedPair()).toEqual(USER_B);
    expect(window.location.hash).toBe("#/dashboard");
  });
});
