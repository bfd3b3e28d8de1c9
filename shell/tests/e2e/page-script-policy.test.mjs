import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import { startWithRemotePage } from "./harness.mjs";

// Our pages run the embedded scripts only. Each case puts a script into the page as a document we do not control
// could, and says whether it ran (window.ran) and which refusals the page reported.
const attempts = [
  {
    what: "an inline script element",
    put: `const script = document.createElement("script");
          script.textContent = "window.ran = true";
          document.body.append(script);`,
    refused: "inline",
  },
  {
    what: "an event handler attribute",
    put: `const image = document.createElement("img");
          image.setAttribute("onerror", "window.ran = true");
          image.src = "tolvarin://localhost/no-such-image.png";
          document.body.append(image);`,
    refused: "inline",
  },
  {
    what: "a script from elsewhere",
    put: `const script = document.createElement("script");
          script.src = arguments[0] + "foreign.js";
          document.body.append(script);`,
    refused: "remote",
  },
];

describe("scripts in the program's pages", () => {
  let remote;
  let app;
  let close;
  const requested = [];

  before(async () => {
    ({ remote, app, close } = await startWithRemotePage({
      page: (request) => {
        requested.push(request.url);
        return request.url === "/foreign.js" ? "window.ran = true;" : "<!doctype html><title>Elsewhere</title>";
      },
    }));
  });
  after(() => close?.());

  for (const { what, put, refused } of attempts) {
    it(`refuses ${what} put into the page`, async () => {
      const outcome = await app.executeAsync(
        `const done = arguments[arguments.length - 1];
         window.ran = false;
         const refusals = [];
         document.addEventListener("securitypolicyviolation", (event) =>
           refusals.push(event.effectiveDirective.replace(/-(elem|attr)$/, "") + " " + event.blockedURI));
         ${put}
         setTimeout(() => done({ ran: window.ran, refusals }), 1500);`,
        remote,
      );
      const blocked = refused === "remote" ? `${remote}foreign.js` : "inline";
      assert.deepEqual(outcome, { ran: false, refusals: [`script-src ${blocked}`] });
      assert.ok(!requested.includes("/foreign.js"), `requested ${JSON.stringify(requested)}`);
    });
  }

  it("runs no inline script of a blob document that the page makes, even in a frame without a sandbox", async () => {
    const outcome = await app.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.blobRan = false;
       const page = "<p>from a blob</p><script>parent.blobRan = true; new Image().src = " +
         JSON.stringify(arguments[0] + "blob-ran") + ";<\\/script>";
       const frame = document.createElement("iframe");
       frame.onload = () => setTimeout(() => done({
         shown: frame.contentDocument?.querySelector("p")?.textContent ?? null,
         ran: window.blobRan,
       }), 500);
       frame.src = URL.createObjectURL(new Blob([page], { type: "text/html" }));
       document.body.append(frame);`,
      remote,
    );
    assert.deepEqual(outcome, { shown: "from a blob", ran: false });
    assert.ok(!requested.includes("/blob-ran"), `requested ${JSON.stringify(requested)}`);
  });
});
