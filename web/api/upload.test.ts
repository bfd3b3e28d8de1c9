import { describe, expect, it } from "vitest";

import { ApiError } from "@/api/api-error";
import { tokenStorage } from "@/api/token-storage";
import { apiUpload } from "@/api/upload";
import { emptyResponse, jsonResponse, networkFailure, stubFetch } from "@/test/fetch-stub";

function filesForm(): FormData {
  const form = new FormData();
  form.append("files", new Blob(["%PDF-1.4"], { type: "application/pdf" }), "scan.pdf");
  return form;
}

describe("apiUpload", () => {
  it("posts the form with the bearer token and leaves the content type to the browser", async () => {
    tokenStorage.setTokens("token-a", "refresh-a");
    const form = filesForm();
    const calls = stubFetch(() => jsonResponse(201, { id: "batch-1" }));

    await expect(apiUpload("/batches/batch-1/files", form)).resolves.toEqual({ id: "batch-1" });

    expect(calls[0]).toMatchObject({ method: "POST", path: "/batches/batch-1/files", body: form });
    expect(calls[0]?.headers.get("Authorization")).toBe("Bearer token-a");
    expect(calls[0]?.headers.has("Content-Type")).toBe(false);
  });

  it.each([
    { answer: () => jsonResponse(401, { message: "Token expired" }), status: 401, message: "Token expired" },
    {
      answer: () => jsonResponse(400, { message: ["too many files"] }, { statusText: "Bad Request" }),
      status: 400,
      message: "Bad Request",
    },
    { answer: () => new Response("<html>", { status: 413, statusText: "" }), status: 413, message: "Error 413" },
    { answer: () => emptyResponse(502, "Bad Gateway"), status: 502, message: "Bad Gateway" },
  ])("an error $status reads $message, without renewal and keeping the tokens", async (c) => {
    tokenStorage.setTokens("token-a", "refresh-a");
    window.location.hash = "/batches";
    const calls = stubFetch(c.answer);

    const error = await apiUpload("/batches/b1/files", filesForm()).catch((reason: unknown) => reason);

    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: c.status, message: c.message });
    expect(calls).toHaveLength(1);
    expect(tokenStorage.getAccessToken()).toBe("token-a");
    expect(window.location.hash).toBe("#/batches");
  });

  it("reports no answer with the connection message", async () => {
    stubFetch(networkFailure);

    await expect(apiUpload("/batches/b1/files", filesForm())).rejects.toMatchObject({
      status: 0,
      message: "Cannot connect to server. Check your connection.",
    });
  });
});
