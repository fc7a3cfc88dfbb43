// Loads the page's classic scripts into one fresh context, as the page does: each defines a
// module of `ReplayUI`, and later scripts see the modules of earlier ones. The scripts and
// their order are read from index.html, the one list the page, the application's embedding
// and every test share.
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { fileURLToPath } from "node:url";

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

// Every classic script of the page, in document order.
export function pageScripts() {
  const html = fs.readFileSync(path.join(webDir, "index.html"), "utf8");
  return [...html.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]);
}

// The renderer library: the scripts before the host page's first one, its state
// (host/viewer-state.js).
export function libraryScripts() {
  const names = pageScripts();
  return names.slice(0, names.indexOf("host/viewer-state.js"));
}

// The page's scripts up to and including `last` (the whole page when omitted).
export function scriptsThrough(last) {
  const names = pageScripts();
  if (last === undefined) return names;
  const end = names.indexOf(last);
  if (end < 0) throw new Error(last + " is not a script of the page");
  return names.slice(0, end + 1);
}

export function loadScripts(names, globals = {}) {
  const context = vm.createContext({
    URL,
    TextEncoder,
    TextDecoder,
    atob,
    btoa,
    console,
    setTimeout,
    clearTimeout,
    ...globals,
  });
  const run = (name) => vm.runInContext(fs.readFileSync(path.join(webDir, name), "utf8"), context, { filename: name });
  names.forEach(run);
  return {
    context,
    // Script-level `let` and `const` are not properties of the global object; read them here.
    get: (expression) => vm.runInContext(expression, context),
    // One more of the page's scripts, after the ones loaded.
    run,
  };
}

// The renderer library alone, as the pane documents and host page share it.
export function loadLibrary(globals = {}) {
  const page = loadScripts(libraryScripts(), globals);
  return { ...page, ui: page.get("ReplayUI"), modules: page.get("ReplayUI.modules") };
}

// The host page through its controller (host/viewer.js), without the self-test driver: its
// modules, and among them the page's state (`viewerState`).
export function loadHostPage(globals = {}) {
  const page = loadScripts(scriptsThrough("host/viewer.js"), globals);
  const modules = page.get("ReplayUI.modules");
  return { ...page, modules, state: modules.viewerState };
}

// Values made in another context fail deepStrictEqual's prototype check; compare plain copies.
export function plain(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

// A stand-in for the page's fetch of "replay/read/<token>": each posted envelope is answered
// from `answers` by its operation name (a value or a function of the request record), or
// with a failure; `reads` collects what was posted.
export function replayReads(
  answers,
  fallback = { failure: { code: "unsupported_protocol_operation", message: "not here" } },
) {
  const reads = [];
  const fetch = async (path, init = {}) => {
    const body = init.body ? JSON.parse(init.body) : null;
    const operation = body && Object.keys(body)[0];
    reads.push({ path, operation, record: body && body[operation] });
    const answer = answers[operation] ?? fallback;
    return { ok: true, json: async () => plain(typeof answer === "function" ? answer(body[operation]) : answer) };
  };
  return { reads, fetch };
}
