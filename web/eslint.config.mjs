// The linter of the front end. The page's classic scripts share one global scope, in the
// order index.html lists them, so each script's top-level names are globals of the others
// (each script defines one module of `ReplayUI`, so the one such name is `ReplayUI`); the pane
// parts run inside the pane document, beside the helpers the surface embeds there.
import fs from "node:fs";
import js from "@eslint/js";
import globals from "globals";
import * as espree from "espree";
import { loadLibrary, pageScripts } from "./test-support/load.mjs";

function topLevelNames(file) {
  const ast = espree.parse(fs.readFileSync(file, "utf8"), { ecmaVersion: "latest", sourceType: "script" });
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
  "plorimethMinimapWindowGeometry",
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

export default [
  { ignores: ["node_modules/**"] },
  js.configs.recommended,
  {
    files: ["**/*.js"],
    languageOptions: { sourceType: "script", globals: globals.browser },
    rules: { "no-unused-vars": ["error", { vars: "local", args: "none", caughtErrors: "none" }] },
  },
  ...[...own.keys()].map((file) => ({ files: [file], languageOptions: { globals: pageGlobalsOf(file) } })),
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
  { files: ["plorimeth-pane-*.js"], languageOptions: { globals: paneGlobals } },
  {
    files: ["spatial-document.js", "spatial-panel.js", "stream-screen.js", "raster-panel.js", "scene-panel.js"],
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
