// Named arguments, or raw bytes for a command that reads its other arguments from request headers.
export type ShellCommandArgs = Record<string, unknown> | ArrayBuffer | Uint8Array | number[];

export interface ShellCommandOptions {
  headers?: Record<string, string>;
}

interface ShellBridge {
  invoke(key: string, args: ShellCommandArgs, options: ShellCommandOptions): Promise<unknown>;
}

declare global {
  interface Window {
    // Placed into every page by the desktop shell before the page's own scripts run; absent in a plain browser.
    __TOLVARIN_BRIDGE__?: ShellBridge;
  }
}

export const SHELL_MISSING_MESSAGE = "This action needs the Tolvarin desktop app";

// Runs one of the shell's local commands. The promise rejects with what the command rejected with, which the
// shell makes a text; callers show it as it is.
export function invokeShellCommand<T = unknown>(
  key: string,
  args: ShellCommandArgs = {},
  options: ShellCommandOptions = {},
): Promise<T> {
  const bridge = window.__TOLVARIN_BRIDGE__;
  if (!bridge) return Promise.reject(SHELL_MISSING_MESSAGE);
  return bridge.invoke(key, args, options) as Promise<T>;
}

// The shell's number for the user's Downloads folder, the only base folder this client names.
export const DOWNLOADS_FOLDER = 7;
type BaseFolder = typeof DOWNLOADS_FOLDER;

// Writes the bytes to `path` under the base folder: created when missing, replaced when present. The path
// travels in a header, so it is percent-encoded to carry any character a file name may hold.
export async function writeFile(path: string, bytes: Uint8Array, baseDir: BaseFolder): Promise<void> {
  await invokeShellCommand("plugin:fs|write_file", bytes, {
    headers: { path: encodeURIComponent(path), options: JSON.stringify({ baseDir }) },
  });
}

// The base folder's absolute path on this machine.
export function resolveDirectory(directory: BaseFolder): Promise<string> {
  return invokeShellCommand<string>("plugin:path|resolve_directory", { directory });
}

export function joinPath(paths: string[]): Promise<string> {
  return invokeShellCommand<string>("plugin:path|join", { paths });
}

// Shows the files selected in the desktop's file manager.
export async function revealItemInDir(paths: string[]): Promise<void> {
  await invokeShellCommand("plugin:opener|reveal_item_in_dir", { paths });
}
