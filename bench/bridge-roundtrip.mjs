// Round trips through the command bridge, measured in the page from invoke to the settled promise: a call of
// 64 bytes (greet with a name that makes its JSON body 64 bytes) and a raw answer of 1 MiB (the pixels of a
// 512 x 512 image), each in the first form (the bridge scheme) and the second (posted messages answered by
// a script). A page stays in the second form once it has moved there, so every round reloads the page,
// measures the first form, moves to the second and measures it.

import { writeSync } from "node:fs";

import { makeHome, startProgram } from "../shell/tests/e2e/harness.mjs";

const rounds = 5;
// The page's clock counts whole milliseconds, so calls are timed in batches: a sample is a batch's time per
// call.
const batches = { small: { count: 10, calls: 20 }, raw: { count: 3, calls: 3 } };
const smallName = "n".repeat(64 - JSON.stringify({ name: "" }).length);
const side = 512;

const shown = "document.getElementById('root')?.childElementCount > 0";

// Makes one call that is not counted, then runs batches of calls one after the other, and answers each
// batch's time per call in milliseconds.
const timeCalls = `
  const [key, args, { count, calls }, done] = arguments;
  const bridge = window.__TOLVARIN_BRIDGE__;
  const times = [];
  (async () => {
    await bridge.invoke(key, args);
    for (let batch = 0; batch < count; batch++) {
      const started = performance.now();
      for (let i = 0; i < calls; i++) await bridge.invoke(key, args);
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

async function measureForm(app, times) {
  const rid = checked(await app.executeAsync(makeImage, side), "making the image");
  const small = checked(await app.executeAsync(timeCalls, "greet", { name: smallName }, batches.small), "greet");
  const raw = checked(await app.executeAsync(timeCalls, "plugin:image|rgba", { rid }, batches.raw), "rgba");
  const answer = await app.executeAsync(
    `const [rid, done] = arguments;
     window.__TOLVARIN_BRIDGE__.invoke("plugin:image|rgba", { rid }).then((pixels) => done(pixels.byteLength));`,
    rid,
  );
  if (answer !== side * side * 4) throw new Error(`the raw answer has ${answer} bytes`);
  times.small.push(...small);
  times.raw.push(...raw);
}

const line = (name, value) => writeSync(1, `${name}: ${value}\n`);

async function main() {
  const app = await startProgram({ home: await makeHome() });
  const first = { small: [], raw: [] };
  const second = { small: [], raw: [] };
  try {
    for (let round = 0; round < rounds; round++) {
      await app.execute("window.beforeReload = true; location.reload()");
      await app.waitFor(`return !window.beforeReload && ${shown}`, { message: "the reloaded page" });
      await measureForm(app, first);
      checked(await app.executeAsync(moveToSecondForm), "moving to posted messages");
      await measureForm(app, second);
    }
  } finally {
    await app.stop();
  }
  const ms = (value) => value.toFixed(3);
  const ratio = (value) => value.toFixed(2);
  const medians = {
    firstSmall: median(first.small),
    secondSmall: median(second.small),
    firstRaw: median(first.raw),
    secondRaw: median(second.raw),
  };
  line("bridge_first_form_64b_median_ms", ms(medians.firstSmall));
  line("bridge_second_form_64b_median_ms", ms(medians.secondSmall));
  line("bridge_64b_first_to_second_ratio", ratio(medians.firstSmall / medians.secondSmall));
  line("bridge_first_form_1mib_raw_median_ms", ms(medians.firstRaw));
  line("bridge_second_form_1mib_raw_median_ms", ms(medians.secondRaw));
  line("bridge_1mib_raw_first_to_second_ratio", ratio(medians.firstRaw / medians.secondRaw));
}

main().then(
  () => process.exit(0),
  (error) => {
    writeSync(3, `bridge-roundtrip: ${error.stack ?? error}\n`);
    process.exit(1);
  },
);
