import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, it } from "node:test";

import { localShown, startWithRemotePage, waitUntil } from "./harness.mjs";

// Clicks download links on blobs, one of them named like a file that is already there, then says so: in the
// title when it is the top page, to the page above when it is a frame.
const clickDownloads = `<script>
  for (const [name, text] of [["notes.txt", "written by a page"], ["from-frame.desktop", "[Desktop Entry]"]]) {
    const link = document.createElement("a");
    link.download = name;
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    document.body.append(link);
    link.click();
  }
  document.title = "clicked";
  if (window.parent !== window) window.parent.postMessage("clicked", "*");
</script>`;

// Every file under HOME outside its hidden folders (where the web view keeps its profile), with a hash of its
// bytes.
async function snapshot(folder) {
  const entries = {};
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    const relative = path.relative(folder, file);
    if (relative.startsWith(".") || !entry.isFile()) continue;
    entries[relative] = createHash("sha256").update(await readFile(file)).digest("hex");
  }
  return entries;
}

// A download the engine started would show up within moments; nothing does for this long.
async function assertUnchanged(home, before, what) {
  await assert.rejects(
    waitUntil(async () => JSON.stringify(await snapshot(home)) !== JSON.stringify(before), {
      timeoutMs: 3000,
      message: "a change",
    }),
    /timed out/,
    `${what} changed HOME: ${JSON.stringify(await snapshot(home))}`,
  );
}

describe("pages and frames in the program's window", () => {
  let remote;
  let home;
  let app;
  let close;
  const requested = [];

  before(async () => {
    ({ remote, home, app, close } = await startWithRemotePage({
      page: (request) => {
        requested.push(request.url);
        return `<!doctype html><title>Elsewhere</title><body>${clickDownloads}`;
      },
      prepareHome: async (folder) => {
        for (const each of [folder, path.join(folder, "Downloads")]) {
          await writeFile(path.join(each, "notes.txt"), "the owner's notes\n");
        }
      },
    }));
  });
  after(() => close?.());

  it("saves nothing when a page from elsewhere clicks download links", async () => {
    const before = await snapshot(home);
    await app.navigate(`${remote}page`);
    await app.waitFor("return document.title === 'clicked'", { message: "the page's clicks" });
    await assertUnchanged(home, before, "a page from elsewhere");
  });

  it("never loads a frame from elsewhere into our page, so its download links save nothing", async () => {
    await app.navigate("tolvarin://localhost/");
    await app.waitFor(localShown, { message: "the web client" });
    const before = await snapshot(home);
    const outcome = await app.executeAsync(`
      const done = arguments[0];
      window.addEventListener("message", (event) => event.data === "clicked" && done("loaded and clicked"));
      document.addEventListener("securitypolicyviolation", (event) =>
        done(event.effectiveDirective + " refused " + event.blockedURI));
      const frame = document.createElement("iframe");
      frame.src = ${JSON.stringify(`${remote}frame`)};
      document.body.append(frame);`);
    // The report names only the origin of a frame from elsewhere.
    assert.equal(outcome, `frame-src refused ${new URL(remote).origin}`);
    assert.ok(!requested.includes("/frame"), "the frame was requested");
    await assertUnchanged(home, before, "a frame from elsewhere");
  });

  it("still holds frames of its own origin and of blobs", async () => {
    const loaded = await app.executeAsync(`
      const done = arguments[0];
      const load = (src) => new Promise((resolve) => {
        const frame = document.createElement("iframe");
        frame.onload = () => resolve(frame.contentDocument?.body?.textContent ?? "");
        frame.src = src;
        document.body.append(frame);
      });
      const blob = URL.createObjectURL(new Blob(["<p>from a blob</p>"], { type: "text/html" }));
      Promise.all([load("tolvarin://localhost/index.html"), load(blob)]).then(
        ([own, fromBlob]) => done({ own: own !== null, fromBlob }));`);
    assert.deepEqual(loaded, { own: true, fromBlob: "from a blob" });
  });
});
