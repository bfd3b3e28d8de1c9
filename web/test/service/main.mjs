#!/usr/bin/env node
// Runs the service test double on its own: `node web/test/service/main.mjs [--port N] [--empty]`.
// The test build of the client talks to http://127.0.0.1:47831/api/v1, the default here.
import { parseArgs } from "node:util";

import { demoSeed } from "./fixtures.mjs";
import { startService } from "./server.mjs";

const { values } = parseArgs({
  options: {
    port: { type: "string", default: "47831" },
    host: { type: "string", default: "127.0.0.1" },
    empty: { type: "boolean" },
  },
});
const service = await startService({
  port: Number(values.port),
  host: values.host,
  seed: values.empty ? undefined : demoSeed,
});
console.log("service test double: " + service.apiBaseUrl + " (update channel " + service.channelUrl + ")");

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    void service.close().then(() => process.exit(0));
  });
}
