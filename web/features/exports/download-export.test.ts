import { describe, expect, it, vi } from "vitest";

import { ApiError } from "@/api/api-error";
import { tokenStorage } from "@/api/token-storage";
import { toast, type ToastOptions } from "@/layout/toast";
import { exportRequest } from "@/features/exports/export-request";
import { downloadExport } from "@/features/exports/download-export";
import { emptyResponse, networkFailure, stubFetch, type FetchHandler } from "@/test/fetch-stub";

const DOWNLOADS = "/home/ada/Downloads";
const REQUEST = exportRequest.property("p1", "excel", "validated");

type Step =
  | { notice: "loading" | "success" | "error"; text: string; id?: string | number; duration?: number }
  | { shell: string; args: unknown; headers?: Record<string, string> };

type ShellAnswer = (args: unknown) => Promise<unknown>;

// What the shell answers when a test does not say otherwise: every command succeeds.
const SHELL_ANSWERS: Record<string, ShellAnswer> = {
  "plugin:fs|write_file": () => Promise.resolve(null),
  "plugin:path|resolve_directory": () => Promise.resolve(DOWNLOADS),
  "plugin:path|join": (args) => Promise.resolve((args as { paths: string[] }).paths.join("/")),
  "plugin:opener|reveal_item_in_dir": () => Promise.resolve(null),
};

// One list of what the user saw and what the shell was asked, in the order it happened.
function recordFlow(answers: Record<string, ShellAnswer> = {}): Step[] {
  const steps: Step[] = [];
  for (const kind of ["loading", "success", "error"] as const) {
    const show: (text: string, options?: ToastOptions) => string | number = toast[kind];
    vi.spyOn(toast, kind).mockImplementation((text: string, options?: ToastOptions) => {
      steps.push({ notice: kind, text, ...options });
      return show(text, options);
    });
  }
  vi.stubGlobal("__TOLVARIN_BRIDGE__", {
    invoke: (key: string, args: unknown, options: { headers?: Record<string, string> }) => {
      steps.push({ shell: key, args, ...options });
      const answer = answers[key] ?? SHELL_ANSWERS[key];
      return answer ? answer(args) : Promise.reject("Command " + key + " not found");
    },
  });
  return steps;
}

function fileAnswer(bytes: number[], disposition?: string): FetchHandler {
  return () =>
    new Response(new Uint8Array(bytes), {
      headers: disposition === undefined ? {} : { "Content-Disposition": disposition },
    });
}

// The id of the flow's first notification, which every later step must name to replace it in place.
function noticeId(): string | number | undefined {
  return vi.mocked(toast.loading).mock.results[0]?.value as string | number | undefined;
}

describe("downloadExport", () => {
  it("saves the file into Downloads and reveals it, with one notification following every step", async () => {
    const name = "Q1 résumé (final) #2 & more; 100%+!*~_-.xlsx";
    const steps = recordFlow();
    const calls = stubFetch(fileAnswer([80, 75, 3, 4], 'attachment; filename="' + name + '"'));

    await downloadExport(REQUEST);

    expect(calls).toMatchObject([
      {
        method: "POST",
        path: "/exports/download",
        body: '{"propertyId":"p1","format":"excel","statusFilter":"validated"}',
      },
    ]);
    const id = noticeId();
    expect(id).toBeDefined();
    expect(steps).toEqual([
      { notice: "loading", text: "Generating export…" },
      { notice: "loading", text: "Saving " + name + "…", id },
      {
        shell: "plugin:fs|write_file",
        args: new Uint8Array([80, 75, 3, 4]),
        headers: {
          path: "Q1%20r%C3%A9sum%C3%A9%20(final)%20%232%20%26%20more%3B%20100%25%2B!*~_-.xlsx",
          options: '{"baseDir":7}',
        },
      },
      { shell: "plugin:path|resolve_directory", args: { directory: 7 } },
      { shell: "plugin:path|join", args: { paths: [DOWNLOADS, name] } },
      { notice: "success", text: "Saved to Downloads: " + name, id, duration: 6000 },
      { shell: "plugin:opener|reveal_item_in_dir", args: { paths: [DOWNLOADS + "/" + name] } },
    ]);
  });

  it('names a file "export" when the answer carries no name', async () => {
    const steps = recordFlow();
    stubFetch(fileAnswer([]));

    await downloadExport(REQUEST);

    const id = noticeId();
    expect(steps).toContainEqual({ notice: "loading", text: "Saving export…", id });
    expect(steps).toContainEqual({
      shell: "plugin:fs|write_file",
      args: new Uint8Array([]),
      headers: { path: "export", options: '{"baseDir":7}' },
    });
    expect(steps).toContainEqual({ shell: "plugin:path|join", args: { paths: [DOWNLOADS, "export"] } });
    expect(steps).toContainEqual({ notice: "success", text: "Saved to Downloads: export", id, duration: 6000 });
  });

  it.each([
    {
      failure: "no answer",
      handler: networkFailure,
      status: 0,
      text: "Cannot connect to server. Check your connection.",
    },
    {
      failure: "an error status",
      handler: () => emptyResponse(500, "Internal Server Error"),
      status: 500,
      text: "Internal Server Error",
    },
    { failure: "an error status without text", handler: () => emptyResponse(404), status: 404, text: "Error 404" },
    { failure: "401", handler: () => emptyResponse(401, "Unauthorized"), status: 401, text: "Unauthorized" },
  ])("on $failure from the service shows $text, asks the shell nothing and fails with that error", async (c) => {
    tokenStorage.setTokens("access-a", "refresh-a");
    window.location.hash = "/exports";
    const steps = recordFlow();
    const calls = stubFetch(c.handler);

    const error: unknown = await downloadExport(REQUEST).catch((reason: unknown) => reason);

    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: c.status, message: c.text });
    expect(steps).toEqual([
      { notice: "loading", text: "Generating export…" },
      { notice: "error", text: c.text, id: noticeId() },
    ]);
    // A 401 ends the session at once, without trying a renewal; other failures leave it alone.
    expect(calls).toHaveLength(1);
    expect(tokenStorage.getAccessToken() === null).toBe(c.status === 401);
    expect(window.location.hash).toBe(c.status === 401 ? "#/login" : "#/exports");
  });

  it.each([
    {
      command: "plugin:fs|write_file",
      text: "failed to open file at path: /home/ada/Downloads/report.xlsx with error: the file is locked",
    },
    { command: "plugin:path|resolve_directory", text: "unknown path" },
    {
      command: "plugin:path|join",
      text: "invalid args `paths` for command `join`: command join missing required key paths",
    },
  ])("when $command refuses, shows its text, goes no further and fails with it", async ({ command, text }) => {
    const steps = recordFlow({ [command]: () => Promise.reject(text) });
    stubFetch(fileAnswer([1], 'attachment; filename="report.xlsx"'));

    const error: unknown = await downloadExport(REQUEST).catch((reason: unknown) => reason);

    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject({ message: text });
    expect(steps.slice(-2)).toEqual([
      expect.objectContaining({ shell: command }),
      { notice: "error", text, id: noticeId() },
    ]);
  });

  it("fails with a clear text where the page has no shell", async () => {
    const steps = recordFlow();
    vi.stubGlobal("__TOLVARIN_BRIDGE__", undefined);
    stubFetch(fileAnswer([1], 'attachment; filename="report.xlsx"'));

    await expect(downloadExport(REQUEST)).rejects.toThrow("This action needs the Tolvarin desktop app");
    expect(steps.at(-1)).toEqual({
      notice: "error",
      text: "This action needs the Tolvarin desktop app",
      id: noticeId(),
    });
  });

  it("counts the file as saved when the file manager cannot show it", async () => {
    const steps = recordFlow({ "plugin:opener|reveal_item_in_dir": () => Promise.reject("path doesn't exist") });
    stubFetch(fileAnswer([1], 'attachment; filename="report.xlsx"'));

    await expect(downloadExport(REQUEST)).resolves.toBeUndefined();
    expect(steps.slice(-2)).toEqual([
      { notice: "success", text: "Saved to Downloads: report.xlsx", id: noticeId(), duration: 6000 },
      { shell: "plugin:opener|reveal_item_in_dir", args: { paths: [DOWNLOADS + "/report.xlsx"] } },
    ]);
  });
});
