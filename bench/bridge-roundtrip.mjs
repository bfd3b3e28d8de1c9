// Round trips through the command bridge, measured in the page from the call to the settled promise: a call
// of 64 bytes (greet with a name that makes its JSON arguments 64 bytes) and a raw answer of 1 MiB (the pixels
// of a 512 x 512 image). Each in the form the page uses by default (the reply handler for JSON arguments), over
// the bridge scheme (64 raw bytes, which greet refuses after every check has run) and as posted messages
// answered by a script; beside them the engine's own round trips with no bridge work: a message to the reply
// handler that is no call, and a preflight of the bridge scheme. A page stays with posted messages once it has
// moved there, so every round reloads the page, measures the other forms, moves and measures posted messages.

import { writeSync } from "node:fs";

import { makeHome, startProgram } from "../shell/tests/e2e/harness.mjs";

const rounds = 5;
// The page's clock counts whole milliseconds, so calls are timed in batches: a sample is a batch's time per
// call.
const batches = { small: { count: 10, calls: 100 }, raw: { count: 3, calls: 3 } };
const smallName = "n".repeat(64 - JSON.stringify({ name: "" }).length);
const side = 512;

const shown = "document.getElementById('root')?.childElementCount > 0";

// Makes one call that is not counted, then runs batches of calls one after the other, and answers each
// batch's time per call in milliseconds. `raw` sends the arguments (a list of numbers) as bytes.
const timeCalls = `
  const [key, args, raw, { count, calls }, done] = arguments;
  const bridge = window.__TOLVARIN_BRIDGE__;
  const payload = raw ? new Uint8Array(args) : args;
  const call = () => bridge.invoke(key, payload).catch((error) => {
    if (!raw) throw error;
  });
  const times = [];
  (async () => {
    await call();
    for (let batch = 0; batch < count; batch++) {
      const started = performance.now();
      for (let i = 0; i < calls; i++) await call();
      times.push((performance.now() - started) / calls);
    }
    return times;
  })().then(done, (error) => done({ error: String(error) }));`;

// The engine's own round trips, timed like the calls: a list that is no call, which the reply handler answers
// at once, and a preflight of the bridge scheme.
const timeEngine = `
  const [kind, { count, calls }, done] = arguments;
  const reply = window.webkit.messageHandlers.tolvarinInvoke;
  const once = kind === "reply"
    ? () => reply.postMessage([])
    : () => fetch("ipc://localhost/greet", { method: "OPTIONS" }).then((response) => response.arrayBuffer());
  const times = [];
  (async () => {
    await once();
    for (let batch = 0; batch < count; batch++) {
      const started = performance.now();
      for (let i = 0; i < calls; i++) await once();
      times.push((performance.now() - started) / calls);
    }
    return times;
  })().then(done, (error) => done({ error: String(error) }));`;

// The image whose pixels are the raw answer, made through the bridge in the page's current form.
const makeImage = `
  const [side, done] = arguments;
  const rgba = Array.from({ length: side * side * 4 }, (_, i) => i % 251);
  window.__TOLVARIN_BRIDGE__.invoke("plugin:image|new", { rgba, width: side, height: side })
    .then((image) => done(image.rid ?? image), (error) => done({ error: String(error) }));`;

// Fetch refuses a header value with a line break before sending anything, which the bridge takes as the
// scheme being blocked: the page moves to posted messages.
const moveToSecondForm = `
  const done = arguments[0];
  window.__TOLVARIN_BRIDGE__.invoke("greet", { name: "x" }, { headers: { "x-unsendable": "a\\nb" } })
    .then(() => done(true), (error) => done({ error: String(error) }));`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function checked(result, what) {
  if (result && typeof result === "object" && "error" in result) throw new Error(`${what}: ${result.error}`);
  return result;
}

async function measureRaw(app) {
  const rid = checked(await app.executeAsync(makeImage, side), "making the image");
  const raw = checked(await app.executeAsync(timeCalls, "plugin:image|rgba", { rid }, false, batches.raw), "rgba");
  const answer = await app.executeAsync(
    `const [rid, done] = arguments;
     window.__TOLVARIN_BRIDGE__.invoke("plugin:image|rgba", { rid }).then((pixels) => done(pixels.byteLength));`,
    rid,
  );
  if (answer !== side * side * 4) throw new Error(`the raw answer has ${answer} bytes`);
  return raw;
}

const line = (name, value) => writeSync(1, `${name}: ${value}\n`);

async function main() {
  const app = await startProgram({ home: await makeHome() });
  const times = {
    small: [],
    smallReference: [],
    scheme: [],
    schemeReference: [],
    posted: [],
    raw: [],
    postedRaw: [],
  };
  const small = (raw) => (raw ? Array.from({ length: 64 }, (_, i) => i) : { name: smallName });
  try {
    for (let round = 0; round < rounds; round++) {
      await app.execute("window.beforeReload = true; location.reload()");
      await app.waitFor(`return !window.beforeReload && ${shown}`, { message: "the reloaded page" });
      times.small.push(...checked(await app.executeAsync(timeCalls, "greet", small(false), false, batches.small), "greet"));
      times.smallReference.push(...checked(await app.executeAsync(timeEngine, "reply", batches.small), "reply"));
      times.scheme.push(...checked(await app.executeAsync(timeCalls, "greet", small(true), true, batches.small), "scheme"));
      times.schemeReference.push(...checked(await app.executeAsync(timeEngine, "scheme", batches.small), "preflight"));
      times.raw.push(...(await measureRaw(app)));
      checked(await app.executeAsync(moveToSecondForm), "moving to posted messages");
      times.posted.push(...checked(await app.executeAsync(timeCalls, "greet", small(false), false, batches.small), "posted"));
      times.postedRaw.push(...(await measureRaw(app)));
    }
  } finally {
    await app.stop();
  }
  const ms = (values) => median(values).toFixed(3);
  line("bridge_64b_median_ms", ms(times.small));
  line("bridge_64b_engine_reference_median_ms", ms(times.smallReference));
  line("bridge_scheme_64b_median_ms", ms(times.scheme));
  line("bridge_scheme_engine_reference_median_ms", ms(times.schemeReference));
  line("bridge_posted_64b_median_ms", ms(times.posted));
  line("bridge_1mib_raw_median_ms", ms(times.raw));
  line("bridge_posted_1mib_raw_median_ms", ms(times.postedRaw));
}

main().then(
  () => process.exit(0),
  (error) => {
    writeSync(3, `bridge-roundtrip: ${error.stack ?? error}\n`);
    process.exit(1);
  },
);
