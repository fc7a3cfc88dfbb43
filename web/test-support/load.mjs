// Loads the page's classic scripts into one fresh context, as the page does: later scripts
// see the globals of earlier ones. `globals` are the page globals a test stands in for.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function loadScripts(names, globals = {}) {
  const context = vm.createContext({ URL, TextEncoder, TextDecoder, atob, btoa, console, setTimeout, clearTimeout, ...globals });
  for (const name of names) {
    vm.runInContext(fs.readFileSync(path.join(webDir, name), "utf8"), context, { filename: name });
  }
  return {
    context,
    // Script-level `let` and `const` are not properties of the global object; read them here.
    get: (expression) => vm.runInContext(expression, context),
  };
}

export function loadReplayUI() {
  return loadScripts(["replay-ui.js"]).get("ReplayUI");
}

// Values made in another context fail deepStrictEqual's prototype check; compare plain copies.
export function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}
