import { describe, expect, it, vi } from "vitest";

import {
  DOWNLOADS_FOLDER,
  invokeShellCommand,
  joinPath,
  resolveDirectory,
  revealItemInDir,
  writeFile,
} from "@/api/shell";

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

describe("the shell commands the client uses", () => {
  const bytes = new Uint8Array([80, 75]);

  it.each([
    {
      command: "writeFile",
      call: () => writeFile("Q1 #2 & 100%.xlsx", bytes, DOWNLOADS_FOLDER),
      sent: [
        "plugin:fs|write_file",
        bytes,
        { headers: { path: "Q1%20%232%20%26%20100%25.xlsx", options: '{"baseDir":7}' } },
      ],
    },
    {
      command: "resolveDirectory",
      call: () => resolveDirectory(DOWNLOADS_FOLDER),
      sent: ["plugin:path|resolve_directory", { directory: 7 }, {}],
    },
    {
      command: "joinPath",
      call: () => joinPath(["/home/ada/Downloads", "a.pdf"]),
      sent: ["plugin:path|join", { paths: ["/home/ada/Downloads", "a.pdf"] }, {}],
    },
    {
      command: "revealItemInDir",
      call: () => revealItemInDir(["/home/ada/Downloads/a.pdf"]),
      sent: ["plugin:opener|reveal_item_in_dir", { paths: ["/home/ada/Downloads/a.pdf"] }, {}],
    },
  ])("$command sends its command key and arguments as the shell reads them", async ({ call, sent }) => {
    const invoke = vi.fn(() => Promise.resolve(null));
    vi.stubGlobal("__TOLVARIN_BRIDGE__", { invoke });

    await call();

    expect(invoke.mock.calls).toEqual([sent]);
  });

  it("rejects with the shell's refusal as it is", async () => {
    vi.stubGlobal("__TOLVARIN_BRIDGE__", { invoke: () => Promise.reject("forbidden path: /etc/a.pdf") });

    await expect(writeFile("a.pdf", bytes, DOWNLOADS_FOLDER)).rejects.toBe("forbidden path: /etc/a.pdf");
    await expect(revealItemInDir(["/etc/a.pdf"])).rejects.toBe("forbidden path: /etc/a.pdf");
  });
});
