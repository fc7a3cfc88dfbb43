// What the stream display tests share besides the page loader.
export { loadLibrary } from "../test-support/load.mjs";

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
