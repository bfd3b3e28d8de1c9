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
