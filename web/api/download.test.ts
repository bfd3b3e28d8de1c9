import { describe, expect, it } from "vitest";

import { ApiError } from "@/api/api-error";
import { signIn } from "@/api/auth";
import { apiDownload, filenameFromDisposition } from "@/api/download";
import { tokenStorage } from "@/api/token-storage";
import { deferred, emptyResponse, jsonResponse, networkFailure, stubFetch } from "@/test/fetch-stub";

describe("file name of a download", () => {
  it.each([
    { header: 'attachment; filename="results 2025-03.xlsx"', filename: "results 2025-03.xlsx" },
    { header: 'attachment; filename="%C3%A9t%C3%A9.pdf"', filename: "%C3%A9t%C3%A9.pdf" },
    { header: 'attachment; filename=" padded "', filename: " padded " },
    { header: "attachment; filename=results.xlsx", filename: "export" },
    { header: "attachment; filename*=UTF-8''r%C3%A9sultats.xlsx", filename: "export" },
    { header: "attachment; filename*=UTF-8''x.pdf; filename=\"plain.pdf\"", filename: "plain.pdf" },
    { header: 'attachment; FILENAME="upper.pdf"', filename: "export" },
    { header: 'attachment; filename=""', filename: "export" },
    { header: "", filename: "export" },
  ])("$header gives $filename", ({ header, filename }) => {
    expect(filenameFromDisposition(header)).toBe(filename);
  });
});

describe("apiDownload", () => {
  it("posts the JSON body with the bearer token and answers the bytes with their type and name", async () => {
    localStorage.setItem("tolvar_access_token", "token-a");
    const calls = stubFetch(
      () =>
        new Response(new Uint8Array([80, 75, 3, 4]), {
          headers: {
            "Content-Type": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
            "Content-Disposition": 'attachment; filename="entries.xlsx"',
          },
        }),
    );

    const result = await apiDownload("/exports/download", { entryIds: ["e1"], format: "excel" });

    expect(calls[0]).toMatchObject({
      method: "POST",
      path: "/exports/download",
      body: '{"entryIds":["e1"],"format":"excel"}',
    });
    expect(calls[0]?.headers.get("Authorization")).toBe("Bearer token-a");
    expect(calls[0]?.headers.get("Content-Type")).toBe("application/json");
    expect(result.filename).toBe("entries.xlsx");
    expect(result.blob.type).toBe("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    expect(new Uint8Array(await result.blob.arrayBuffer())).toEqual(new Uint8Array([80, 75, 3, 4]));
  });

  it.each([
    { status: 401, statusText: "Unauthorized", message: "Unauthorized", signedOut: true },
    { status: 401, statusText: "", message: "Error 401", signedOut: true },
    { status: 500, statusText: "Internal Server Error", message: "Internal Server Error", signedOut: false },
    { status: 404, statusText: "", message: "Error 404", signedOut: false },
  ])("an answer $status reads $message and never the body", async (c) => {
    tokenStorage.setTokens("token-a", "refresh-a");
    window.location.hash = "/exports";
    const answer = new Response(JSON.stringify({ message: "from the body" }), c);
    const calls = stubFetch(() => answer);

    const error = await apiDownload("/exports/download", {}).catch((reason: unknown) => reason);

    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: c.status, message: c.message });
    expect(answer.bodyUsed).toBe(false);
    // A 401 here ends the session at once, although a renewal might have succeeded.
    expect(calls).toHaveLength(1);
    expect(tokenStorage.getAccessToken() === null).toBe(c.signedOut);
    expect(window.location.hash).toBe(c.signedOut ? "#/login" : "#/exports");
  });

  it("leaves the next user signed in when the previous user's download is answered 401 late", async () => {
    tokenStorage.setTokens("a-access", "a-refresh");
    const lateAnswer = deferred<Response>();
    stubFetch((call) =>
      call.path === "/auth/token"
        ? jsonResponse(200, { accessToken: "b-access", refreshToken: "b-refresh" })
        : lateAnswer.promise,
    );
    const download = apiDownload("/exports/download", {}).catch((reason: unknown) => reason);

    await signIn("b@tolvarin.test", "secret");
    window.location.hash = "/dashboard";
    lateAnswer.resolve(emptyResponse(401, "Unauthorized"));

    expect(await download).toMatchObject({ status: 401, message: "Unauthorized" });
    expect(tokenStorage.getAccessToken()).toBe("b-access");
    expect(tokenStorage.getRefreshToken()).toBe("b-refresh");
    expect(window.location.hash).toBe("#/dashboard");
  });

  it("reports no answer with the connection message", async () => {
    stubFetch(networkFailure);

    await expect(apiDownload("/exports/download")).rejects.toMatchObject({
      status: 0,
      message: "Cannot connect to server. Check your connection.",
    });
  });
});
