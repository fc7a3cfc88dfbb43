// Loads the page's renderer library the way index.html does: every classic script before the
// host controller, in document order, so the tests follow the page's own list.
import fs from "node:fs";
import path from "node:path";
import { loadScripts, webDir } from "../test-support/load.mjs";

export function libraryScriptNames() {
  const html = fs.readFileSync(path.join(webDir, "index.html"), "utf8");
  const names = [...html.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]);
  return names.slice(0, names.indexOf("offline.js"));
}

export function loadLibrary(globals = {}) {
  const page = loadScripts(libraryScriptNames(), globals);
  return {
    ...page,
    modules: page.get("ReplayUI.modules"),
    registry: page.get("replayModules"),
  };
}

// The identifying fields a raster or scene answer echoes from its request.
export function streamAnswerIds(request) {
  return {
    replay: { replay_id: request.replayId },
    replay_revision: request.replayRevision,
    event_artifact_id: request.eventArtifactId,
    view_id: request.viewId,
    cursor_us: request.cursorUs,
    request_generation: request.requestGeneration,
  };
}
