// The folder rules of the web client, as one small ESLint plugin. The configuration (eslint.config.js) says what
// each folder may import; the rules here read every way a module can name another (imports, `import type`,
// re-exports, `import()` in code and in types, `import x = require()`) and compare the module it lands on, with
// its path normalised, so no spelling of a path reaches past them.
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import ts from "typescript";

// The folder `@/` names (tsconfig.json, vite.config.ts): the one this file's folder sits in.
const root = fileURLToPath(new URL("..", import.meta.url));
// Top-level folders of the client; with tsconfig's base path "." the compiler also resolves "features/…" bare.
const topFolders = ["api", "app", "assets", "features", "kit", "layout", "styles", "test"];
const sourceExtensions = [".ts", ".tsx", ".js", ".mjs"];

// "features/batches/batches-api" for a file at web/features/batches/batches-api.tsx.
function moduleId(file) {
  const relative = path.relative(root, file).split(path.sep).join("/");
  return relative.replace(/\.(tsx?|jsx?|mjs)$/, "");
}

// The module a specifier lands on, relative to the web folder, or undefined for a package.
function targetOf(specifier, fromFile) {
  if (specifier.startsWith(".")) return moduleId(path.resolve(path.dirname(fromFile), specifier));
  const inRoot = specifier.startsWith("@/") ? specifier.slice(2) : specifier;
  if (inRoot === specifier && !topFolders.includes(specifier.split("/")[0])) return undefined;
  return moduleId(path.join(root, inRoot));
}

// Calls `check(node, specifier)` for every place the file names another module; `specifier` is undefined where
// an `import()` computes its path.
function moduleSources(check) {
  const fromSource = (node) => {
    if (node.source) check(node.source, node.source.value);
  };
  return {
    ImportDeclaration: fromSource,
    ExportNamedDeclaration: fromSource,
    ExportAllDeclaration: fromSource,
    ImportExpression(node) {
      const { source } = node;
      if (source.type === "Literal" && typeof source.value === "string") check(source, source.value);
      else if (source.type === "TemplateLiteral" && source.expressions.length === 0) {
        check(source, source.quasis[0].value.cooked);
      } else check(source, undefined);
    },
    TSImportEqualsDeclaration(node) {
      const reference = node.moduleReference;
      if (reference.type === "TSExternalModuleReference") check(reference.expression, reference.expression.value);
    },
    TSImportType(node) {
      const { argument } = node;
      if (argument.type === "TSLiteralType" && typeof argument.literal.value === "string") {
        check(argument, argument.literal.value);
      }
    },
  };
}

const ownFolder = (context) => moduleId(context.filename).split("/")[0];

const importPath = {
  meta: {
    type: "problem",
    docs: { description: "Name other folders' modules by a plain @/ path that the folder rules can read" },
    schema: [],
    messages: {
      dotted: 'Write an @/ path without ".", ".." or empty segments: a reader takes its folder from the first one.',
      climbs: "Import from another folder through its @/ path.",
      bare: 'Import "@/{{path}}" through its @/ path: a bare folder name escapes the folder rules.',
      computed: "Name the module of an import() in a plain string: a computed path escapes the folder rules.",
    },
  },
  create(context) {
    return moduleSources((node, specifier) => {
      if (specifier === undefined) context.report({ node, messageId: "computed" });
      else if (specifier.startsWith("@/")) {
        if (specifier.slice(2).split("/").some((part) => part === "" || part === "." || part === "..")) {
          context.report({ node, messageId: "dotted" });
        }
      } else if (specifier.startsWith(".")) {
        if (specifier.split("/").includes("..")) context.report({ node, messageId: "climbs" });
      } else if (topFolders.includes(specifier.split("/")[0])) {
        context.report({ node, messageId: "bare", data: { path: specifier } });
      }
    });
  },
};

const folderOrder = {
  meta: {
    type: "problem",
    docs: { description: "Keep the folders in their order: none imports from a folder after it" },
    schema: [
      {
        type: "object",
        properties: {
          order: { type: "array", items: { type: "string" } },
          // Folders that import nothing from an earlier one either, and why.
          apart: {
            type: "array",
            items: {
              type: "object",
              properties: { folder: { type: "string" }, from: { type: "string" }, reason: { type: "string" } },
              required: ["folder", "from", "reason"],
              additionalProperties: false,
            },
          },
          // Modules of a later folder that a folder may import all the same; without `folder`, any folder may.
          exceptions: {
            type: "array",
            items: {
              type: "object",
              properties: { folder: { type: "string" }, module: { type: "string" } },
              required: ["module"],
              additionalProperties: false,
            },
          },
        },
        required: ["order"],
        additionalProperties: false,
      },
    ],
    messages: {
      later:
        "{{folder}}/ imports nothing from {{target}}/, which comes after it: the folders build on each other in " +
        "the order {{order}}.",
      apart: "{{folder}}/ imports nothing from {{target}}/: {{reason}}.",
    },
  },
  create(context) {
    const { order, apart = [], exceptions = [] } = context.options[0];
    const folder = ownFolder(context);
    const rank = order.indexOf(folder);
    if (rank < 0) return {};
    return moduleSources((node, specifier) => {
      const target = specifier === undefined ? undefined : targetOf(specifier, context.filename);
      if (target === undefined) return;
      const targetFolder = target.split("/")[0];
      const excepted = exceptions.some(
        (exception) => exception.module === target && (exception.folder ?? folder) === folder,
      );
      if (order.indexOf(targetFolder) > rank && !excepted) {
        context.report({
          node,
          messageId: "later",
          data: { folder, target: targetFolder, order: order.join(" → ") },
        });
      }
      const separate = apart.find((pair) => pair.folder === folder && pair.from === targetFolder);
      if (separate) context.report({ node, messageId: "apart", data: { folder, target: targetFolder, ...separate } });
    });
  },
};

const featureUses = {
  meta: {
    type: "problem",
    docs: { description: "A feature imports from other features only the modules listed for it" },
    schema: [{ type: "object", additionalProperties: { type: "array", items: { type: "string" } } }],
    messages: {
      notListed:
        "features/{{feature}} may use from other features {{allowed}}: a feature builds only on those that " +
        "come before it, through what they share.",
    },
  },
  create(context) {
    const [folder, feature] = moduleId(context.filename).split("/");
    if (folder !== "features" || feature === undefined) return {};
    const allowed = context.options[0]?.[feature] ?? [];
    const allowedText = allowed.length ? "only @/features/" + allowed.join(", @/features/") : "none of their modules";
    return moduleSources((node, specifier) => {
      const target = specifier === undefined ? undefined : targetOf(specifier, context.filename);
      if (target === undefined) return;
      const [targetFolder, targetFeature, ...rest] = target.split("/");
      if (targetFolder !== "features" || targetFeature === feature) return;
      if (!allowed.includes(targetFeature + "/" + rest.join("/"))) {
        context.report({ node, messageId: "notListed", data: { feature, allowed: allowedText } });
      }
    });
  },
};

const screenImports = {
  meta: {
    type: "problem",
    docs: { description: "Only the route table loads a screen" },
    // Patterns (regular expressions) of the screens' module paths.
    schema: [{ type: "array", items: { type: "string" } }],
    messages: {
      screen: "Screens are loaded by the route table in app/ only; move what you need out of the screen.",
    },
  },
  create(context) {
    const screens = (context.options[0] ?? []).map((pattern) => new RegExp(pattern));
    return moduleSources((node, specifier) => {
      const target = specifier === undefined ? undefined : targetOf(specifier, context.filename);
      if (target !== undefined && screens.some((screen) => screen.test(target))) {
        context.report({ node, messageId: "screen" });
      }
    });
  },
};

// The source file a module path names, as the bundler finds it, or undefined (a style sheet, an image).
function sourceFile(target) {
  const base = path.join(root, target);
  const candidates = [
    ...sourceExtensions.map((extension) => base + extension),
    ...sourceExtensions.map((extension) => path.join(base, "index" + extension)),
  ];
  return candidates.find((candidate) => existsSync(candidate) && statSync(candidate).isFile());
}

// The source files that a file on disk imports, read again only when the file changes. The compiler's import scan
// reads every form that moduleSources reads (dynamic and type imports too) and skips strings and comments, at a
// fraction of a full parse. A module that was not found is looked for again on each walk, as it may have been
// written since; one that has gone (moved to another name, say) sends every file to be read and found anew.
const onDisk = new Map();

function importsOnDisk(file) {
  const changed = statSync(file, { throwIfNoEntry: false })?.mtimeMs;
  if (changed === undefined) {
    onDisk.clear();
    return [];
  }
  let known = onDisk.get(file);
  if (known?.changed !== changed) {
    known = { changed, targets: new Map() };
    for (const { fileName: specifier } of ts.preProcessFile(readFileSync(file, "utf8"), true, true).importedFiles) {
      const target = targetOf(specifier, file);
      if (target !== undefined) known.targets.set(target, undefined);
    }
    onDisk.set(file, known);
  }
  const found = [];
  for (const [target, resolved] of known.targets) {
    const next = resolved ?? sourceFile(target);
    known.targets.set(target, next);
    if (next !== undefined) found.push(next);
  }
  return found;
}

const noImportCycle = {
  meta: {
    type: "problem",
    docs: { description: "No module reaches itself again through what it imports" },
    schema: [],
    messages: { cycle: "Import cycle: {{cycle}}." },
  },
  create(context) {
    const self = path.resolve(context.filename);
    // Modules from which no path leads back to this file, known from its earlier imports' walks.
    const dead = new Set();
    // The path from `file` back to this one, or undefined; `seen` holds the modules this walk has been to.
    const pathBack = (file, seen) => {
      if (file === self) return [file];
      if (dead.has(file) || seen.has(file)) return undefined;
      seen.add(file);
      for (const next of importsOnDisk(file)) {
        const rest = pathBack(next, seen);
        if (rest) return [file, ...rest];
      }
      return undefined;
    };
    return moduleSources((node, specifier) => {
      const target = specifier === undefined ? undefined : targetOf(specifier, context.filename);
      const next = target === undefined ? undefined : sourceFile(target);
      if (next === undefined) return;
      const seen = new Set();
      const back = pathBack(next, seen);
      if (back) {
        context.report({ node, messageId: "cycle", data: { cycle: [self, ...back].map(moduleId).join(" → ") } });
      } else {
        // A walk that found no way back has been everywhere its start leads: none of that leads back.
        for (const file of seen) dead.add(file);
      }
    });
  },
};

export const folderRules = {
  meta: { name: "tolvarin-folder-rules" },
  rules: {
    "import-path": importPath,
    "folder-order": folderOrder,
    "feature-uses": featureUses,
    "screen-imports": screenImports,
    "no-import-cycle": noImportCycle,
  },
};
