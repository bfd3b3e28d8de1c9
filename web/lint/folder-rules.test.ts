// @vitest-environment node
import path from "node:path";

import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

// Each case is linted as if it were a file at that path in the real tree, with the project's own configuration:
// the rules see the real folders and the real modules around it, and nothing is written into them.
const webRoot = path.resolve(import.meta.dirname, "..");
let eslint: ESLint;

beforeAll(async () => {
  eslint = new ESLint({ cwd: webRoot });
  // The first file pays for loading the configuration and the parser.
  await eslint.lintText("", { filePath: path.join(webRoot, "kit/warm-up.ts") });
}, 60_000);

async function lint(file: string, code: string): Promise<[string | null, string][]> {
  const [result] = await eslint.lintText(code, { filePath: path.join(webRoot, file) });
  return (result?.messages ?? []).map((message) => [message.ruleId, message.message]);
}

const order = "api → kit → layout → features → app";
const later = (from: string, to: string): [string, string] => [
  "tolvarin/folder-order",
  `${from}/ imports nothing from ${to}/, which comes after it: the folders build on each other in the order ${order}.`,
];
const kitApart: [string, string] = [
  "tolvarin/folder-order",
  "kit/ imports nothing from api/: the kit knows nothing of the service.",
];
const featureUses = (feature: string, allowed: string): [string, string] => [
  "tolvarin/feature-uses",
  `features/${feature} may use from other features ${allowed}: a feature builds only on those that come before ` +
    "it, through what they share.",
];
const batchesUses = featureUses(
  "batches",
  "only @/features/mail-items/mail-items-api, @/features/mail-items/mail-thumbnail, " +
    "@/features/mail-items/review-status-badge",
);
const dottedPath: [string, string] = [
  "tolvarin/import-path",
  'Write an @/ path without ".", ".." or empty segments: a reader takes its folder from the first one.',
];
const relativeUp: [string, string] = ["tolvarin/import-path", "Import from another folder through its @/ path."];
const computed: [string, string] = [
  "tolvarin/import-path",
  "Name the module of an import() in a plain string: a computed path escapes the folder rules.",
];
const bare: [string, string] = [
  "tolvarin/import-path",
  'Import "@/features/admin/users-api" through its @/ path: a bare folder name escapes the folder rules.',
];
const screen: [string, string] = [
  "tolvarin/screen-imports",
  "Screens are loaded by the route table in app/ only; move what you need out of the screen.",
];

describe("lint's folder rules", () => {
  it.each([
    ["an own-feature path that climbs into another feature", "features/batches/escape.ts",
      'import "@/features/batches/../admin/users-api";', [dottedPath, batchesUses]],
    ["an @/ path that climbs from an earlier folder into a later one", "api/escape.ts",
      'import "@/kit/../layout/toast";', [dottedPath, later("api", "layout")]],
    ["a relative path into another feature", "features/batches/escape.ts",
      'import "../admin/users-api";', [relativeUp, batchesUses]],
    ["a relative path that climbs after a step down", "features/batches/escape.ts",
      'import "./../admin/users-api";', [relativeUp, batchesUses]],
    ["a bare folder path, which the compiler's base path resolves", "features/batches/escape.ts",
      'import type { User } from "features/admin/users-api";\nexport type Member = User;', [bare, batchesUses]],
    ["a dynamic import of another feature's module", "features/batches/load.ts",
      'export const load = () => import("@/features/admin/users-api");', [batchesUses]],
    ["a dynamic import with a computed path", "features/batches/load.ts",
      "export const load = (name: string) => import(`@/features/${name}/users-api`);", [computed]],
    ["a feature's own screen loaded outside the route table", "features/dashboard/load.ts",
      'export const load = () => import("@/features/dashboard/dashboard-page");', [screen]],
    ["a module of the app beside the route table loading a screen", "app/routes.ts",
      'export const load = () => import("@/features/batches/batches-page");', [screen]],
    ["the kit taking a type from the request layer", "kit/typed.ts",
      'import type { ApiError } from "@/api/api-error";\nexport type Failure = ApiError;', [kitApart]],
    ["the kit taking a type of the request layer in a type position", "kit/typed.ts",
      'export type Requests = typeof import("@/api/request");',
      [["@typescript-eslint/consistent-type-imports", "`import()` type annotations are forbidden."], kitApart]],
    ["the kit importing the frame", "kit/later.ts", 'import "@/layout/toast";', [later("kit", "layout")]],
    ["the kit passing on the app's module", "kit/later.ts",
      'export { createQueryClient } from "@/app/query-client";', [later("kit", "app")]],
    ["the request layer passing on the frame", "api/later.ts",
      'export * from "@/layout/toast";', [later("api", "layout")]],
    ["the request layer importing the kit", "api/later.ts", 'import "@/kit/cn";', [later("api", "kit")]],
    ["the frame importing the app", "layout/later.ts", 'import "@/app/query-client";', [later("layout", "app")]],
    ["the frame importing a feature's module it is not allowed", "layout/later.ts",
      'import "@/features/batches/batches-api";', [later("layout", "features")]],
    ["a feature importing the app", "features/dashboard/later.ts",
      'import "@/app/query-client";', [later("features", "app")]],
    ["a feature's test importing the app beyond its cache defaults", "features/dashboard/later.test.ts",
      'import "@/app/route-table";', [later("features", "app")]],
    ["a cycle through the kit", "kit/button.tsx", 'import "@/kit/data-table";',
      [["tolvarin/no-import-cycle", "Import cycle: kit/button → kit/data-table → kit/button."]]],
    ["a module that imports itself", "kit/cn.ts", 'import "@/kit/cn";',
      [["tolvarin/no-import-cycle", "Import cycle: kit/cn → kit/cn."]]],
  ])("rejects %s", async (_case, file, code, expected) => {
    expect(await lint(file, code)).toEqual(expected);
  });

  it.each([
    ["the frame reading the review queue's count", "layout/count.ts",
      'import "@/features/mail-items/review-api";'],
    ["a feature using what an earlier one shares", "features/batches/uses.ts",
      'import "@/features/mail-items/mail-thumbnail";\nimport "@/features/batches/batches-api";\nimport "./batch-link";'],
    ["the route table loading a screen", "app/route-table.tsx",
      'export const load = () => import("@/features/batches/batches-page");'],
    ["a feature's test building the app's query client", "features/schemas/cache.test.ts",
      'import "@/app/query-client";'],
    ["a test rendering its screen", "layout/frame.test.tsx", 'import "@/layout/app-frame";'],
  ])("accepts %s", async (_case, file, code) => {
    expect(await lint(file, code)).toEqual([]);
  });
});
