import { describe, expect, it, vi } from "vitest";

import { invokeShellCommand } from "@/api/shell";

describe("invokeShellCommand", () => {
  it("hands the key, the arguments (an empty object when none) and the headers to the bridge", async () => {
    const invoke = vi.fn((key: string) => Promise.resolve(key === "plugin:path|join" ? "/downloads/a.pdf" : null));
    vi.stubGlobal("__TOLVARIN_BRIDGE__", { invoke });
    const bytes = new Uint8Array([1, 2, 3]);

    await expect(invokeShellCommand("plugin:path|join", { paths: ["/downloads", "a.pdf"] })).resolves.toBe(
      "/downloads/a.pdf",
    );
    await invokeShellCommand("plugin:fs|write_file", bytes, { headers: { path: "a.pdf" } });
    await invokeShellCommand("plugin:window|close");

    expect(invoke.mock.calls).toEqual([
      ["plugin:path|join", { paths: ["/downloads", "a.pdf"] }, {}],
      ["plugin:fs|write_file", bytes, { headers: { path: "a.pdf" } }],
      ["plugin:window|close", {}, {}],
    ]);
  });

  it("rejects with the command's error text as it is", async () => {
    vi.stubGlobal("__TOLVARIN_BRIDGE__", {
      invoke: () => Promise.reject("Command plugin:fs|read_file not allowed by ACL"),
    });

    await expect(invokeShellCommand("plugin:fs|read_file")).rejects.toBe(
      "Command plugin:fs|read_file not allowed by ACL",
    );
  });

  it("rejects with a text outside the desktop shell, where the page has no bridge", async () => {
    await expect(invokeShellCommand("plugin:path|resolve_directory", { directory: 7 })).rejects.toBe(
      "This action needs the Tolvarin desktop app",
    );
  });
});
