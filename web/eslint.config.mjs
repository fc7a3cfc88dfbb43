// The linter of the front end. The page's classic scripts share one global scope, in the
// order index.html lists them, so each script's top-level names are globals of the others
// (each script defines one module of `ReplayUI`, so the one such name is `ReplayUI`); the pane
// parts run inside the pane document, beside the helpers the surface embeds there. The
// modules reach each other only downwards: see the module graph below.
import fs from "node:fs";
import path from "node:path";
import js from "@eslint/js";
import globals from "globals";
import * as espree from "espree";
import { libraryScripts, loadLibrary, pageScripts, webDir } from "./test-support/load.mjs";

const parse = (file) =>
  espree.parse(fs.readFileSync(path.join(webDir, file), "utf8"), { ecmaVersion: "latest", sourceType: "script" });
const scriptTrees = new Map(pageScripts().map((file) => [file, parse(file)]));

function topLevelNames(file) {
  const ast = scriptTrees.get(file);
  const names = [];
  for (const node of ast.body) {
    if (node.type === "FunctionDeclaration" || node.type === "ClassDeclaration") names.push(node.id.name);
    if (node.type === "VariableDeclaration")
      for (const d of node.declarations) if (d.id.type === "Identifier") names.push(d.id.name);
  }
  return names;
}
const writable = (names) => Object.fromEntries(names.map((name) => [name, "writable"]));
const own = new Map(pageScripts().map((file) => [file, topLevelNames(file)]));
// A script's globals are the other scripts' top-level names.
const pageGlobalsOf = (file) =>
  writable(
    [...own]
      .filter(([name]) => name !== file)
      .flatMap(([, names]) => names)
      .filter((name) => !own.get(file).includes(name)),
  );

// What a pane document holds beside the parts: the embedded helpers and the parts themselves.
const { modules } = loadLibrary();
const paneGlobals = writable([
  ...modules.plorimethPaneHelpers.PANE_HELPERS.map((fn) => fn.name),
  ...modules.plorimethPaneRuntime.PANE_PARTS.map((fn) => fn.name),
  "finite",
  "plorimethVisibleWindowFromTransform",
  "plorimethRebaseViewTransform",
  "plorimethMinimapWindowGeometry",
  "displayOrigin",
  "plorimethClampReplayWindowUs",
  "plorimethMeterReading",
]);
// A pane may run where the host offers its API through this function instead of a global.
paneGlobals.acquireHostApi = "readonly";
// The Spatial, raster and scene documents embed the Spatial helpers and the slider helpers.
const documentGlobals = writable([
  ...Object.values(modules.spatialView)
    .filter((v) => typeof v === "function" && !/^class\b/.test(v.toString()))
    .map((fn) => fn.name),
  ...modules.streamScreen.PANE_SCRIPT_HELPERS.map((fn) => fn.name),
  "spatialModelSelfContained",
]);
const allPageGlobals = writable([...own.values()].flat());

// ---- the module graph -------------------------------------------------------------------
// Each page script defines one module, and each `modules.<name>` in its body is an edge to the
// module it uses. A module uses only modules that index.html lists before it, which leaves no
// circle: an edge that would close one is refused, with the circle it closes, and so is one to
// a later script (a use looked up later hides an edge that points up). Every use is written
// out as `modules.<name>` so that the graph holds it. The namespace's members (`ReplayUI.v`,
// `ReplayUI.raster`, …) are modules of the library, for the host page and the documents: a
// module of the library itself names what it uses, and no module reaches `ReplayUI.modules`.
function visit(node, each) {
  if (!node || typeof node.type !== "string") return;
  each(node);
  for (const [key, value] of Object.entries(node)) {
    if (key === "parent") continue;
    for (const child of Array.isArray(value) ? value : [value])
      if (child && typeof child.type === "string") visit(child, each);
  }
}
const isModulesUse = (node) =>
  node.type === "MemberExpression" && node.object.type === "Identifier" && node.object.name === "modules";
const isNamespaceUse = (node) =>
  node.type === "MemberExpression" && node.object.type === "Identifier" && node.object.name === "ReplayUI";
const moduleOfScript = new Map();
const usesOfModule = new Map();
for (const [file, ast] of scriptTrees) {
  let name = null;
  const uses = new Set();
  visit(ast, (node) => {
    const call = node.type === "CallExpression" && node.callee;
    if (call && isNamespaceUse(call) && call.property.name === "define" && node.arguments[0]?.type === "Literal")
      name = node.arguments[0].value;
    if (isModulesUse(node) && !node.computed) uses.add(node.property.name);
  });
  if (name === null) continue;
  moduleOfScript.set(file, name);
  usesOfModule.set(name, uses);
}
const scriptOrder = new Map([...moduleOfScript.values()].map((name, at) => [name, at]));
const librarySet = new Set(libraryScripts());

// The uses that lead from `from` back to `to`, or null.
function pathBetween(from, to, seen = new Set()) {
  if (from === to) return [to];
  if (seen.has(from)) return null;
  seen.add(from);
  for (const next of usesOfModule.get(from) ?? []) {
    const rest = pathBetween(next, to, seen);
    if (rest) return [from, ...rest];
  }
  return null;
}

const moduleGraph = {
  meta: { type: "problem", schema: [] },
  create(context) {
    const file = path.relative(webDir, context.filename).split(path.sep).join("/");
    const self = moduleOfScript.get(file);
    if (self === undefined) return {};
    return {
      MemberExpression(node) {
        if (isNamespaceUse(node) && !node.computed && node.property.name === "modules")
          return context.report({ node, message: "A module reaches the others through its own `modules`." });
        if (isNamespaceUse(node) && librarySet.has(file) && !(node.property.name === "define"))
          return context.report({
            node,
            message: "A module of the library names the modules it uses (`modules.<name>`), not the namespace.",
          });
        if (!isModulesUse(node)) return;
        if (node.computed)
          return context.report({ node, message: "A module names each module it uses as `modules.<name>`." });
        const used = node.property.name;
        const circle = pathBetween(used, self);
        if (circle)
          return context.report({
            node,
            message: "`modules." + used + "` closes a circle: " + [self, ...circle].join(" → ") + ".",
          });
        if (!scriptOrder.has(used) || scriptOrder.get(used) > scriptOrder.get(self))
          context.report({
            node,
            message: "`modules." + used + "` is not a module of a script that index.html lists before this one.",
          });
      },
    };
  },
};

export default [
  { ignores: ["node_modules/**"] },
  js.configs.recommended,
  {
    files: ["**/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
    rules: { "no-unused-vars": ["error", { vars: "local", args: "none", caughtErrors: "none" }] },
  },
  ...[...own.keys()].map((file) => ({ files: [file], languageOptions: { globals: pageGlobalsOf(file) } })),
  {
    files: [...moduleOfScript.keys()],
    plugins: { page: { rules: { "module-graph": moduleGraph } } },
    rules: { "page/module-graph": "error" },
  },
  // A page script is one `ReplayUI.define` call: what it shares is the module's exports, never
  // a top-level name another script could read or assign.
  {
    files: [...own.keys()].filter((file) => file !== "replay-ui.js"),
    rules: {
      "no-restricted-syntax": [
        "error",
        ...[
          "Program > :not(ExpressionStatement)",
          "Program > * ~ *",
          "Program > ExpressionStatement > :not(CallExpression[callee.object.name='ReplayUI'][callee.property.name='define'])",
        ].map((selector) => ({ selector, message: "A page script is one ReplayUI.define call." })),
      ],
    },
  },
  { files: ["**/plorimeth-pane-*.js"], languageOptions: { globals: paneGlobals } },
  {
    files: [
      "screens/spatial/spatial-document.js",
      "screens/spatial/spatial-panel.js",
      "screens/stream-screen.js",
      "screens/raster/raster-panel.js",
      "screens/scene/scene-panel.js",
    ],
    languageOptions: { globals: documentGlobals },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node, ...globals.browser } },
    rules: { "no-unused-vars": ["error", { args: "none", caughtErrors: "none" }] },
  },
  // Browser tests hand functions to the page, where they see the page's globals.
  { files: ["browser-test/**/*.mjs"], languageOptions: { globals: allPageGlobals } },
];
