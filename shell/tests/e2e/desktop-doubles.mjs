// Stand-ins for the desktop services the shell hands work to, for end-to-end tests that run on a session
// bus and a HOME of their own:
//   const fileManager = await startFakeFileManager(home);   // org.freedesktop.FileManager1 on the bus
//   await fileManager.showItemsCalls();                     // [{ uris: [...], startupId }]
//   await fileManager.stop();
//   const browser = await installFakeUrlHandler(home);      // the default handler of http: and https:
//   await browser.openedUrls();                             // ["http://..."]

import { spawn } from "node:child_process";
import { chmod, mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
// Debian's own interpreter, which has the GObject bindings (python3-gi).
const python = "/usr/bin/python3";

async function lines(file) {
  try {
    return (await readFile(file, "utf8")).split("\n").filter(Boolean);
  } catch (error) {
    if (error.code === "ENOENT") return [];
    throw error;
  }
}

/** Starts the fake file manager and waits until it owns its bus name. */
export async function startFakeFileManager(home) {
  const record = path.join(home, "file-manager-calls.jsonl");
  const child = spawn(python, [path.join(here, "fake-file-manager.py"), record], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stderr.on("data", (chunk) => (output += chunk));
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      if (String(chunk).includes("ready")) resolve();
    });
    child.once("exit", (code) => reject(new Error(`the fake file manager ended (${code}): ${output}`)));
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    async showItemsCalls() {
      return (await lines(record)).map((line) => JSON.parse(line));
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill();
        await exited;
      }
    },
  };
}

/**
 * Makes a tiny program the default handler of http: and https: addresses in this HOME; it records each
 * address it is started with.
 */
export async function installFakeUrlHandler(home) {
  const record = path.join(home, "opened-urls");
  const program = path.join(home, "record-url");
  await writeFile(program, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  await chmod(program, 0o755);
  const applications = path.join(home, ".local", "share", "applications");
  await mkdir(applications, { recursive: true });
  await writeFile(
    path.join(applications, "record-url.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Record URL",
      `Exec=${program} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;",
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  const config = path.join(home, ".config");
  await mkdir(config, { recursive: true });
  await writeFile(
    path.join(config, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=record-url.desktop\nx-scheme-handler/https=record-url.desktop\n",
  );
  return {
    openedUrls: () => lines(record),
  };
}
