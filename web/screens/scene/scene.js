// Scene display: a 2D drawing recorded over time as small CBOR documents (scene-cbor.js
// decodes them). `sceneView` finds the scene sources of a replay description and pairs frame
// requests with the document's seeks, on the stream screens' base (stream-screen.js); the
// pane HTML and the script that fits, draws and picks are in scene-panel.js. The library's
// module `sceneView`; Node tests load this same file.
ReplayUI.define("sceneView", function (exports, modules) {
  "use strict";

  const cbor = modules.sceneCbor;
  const stream = modules.streamScreen;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const nonBlank = (v) => typeof v === "string" && v.trim() !== "";

  function sceneViewDecl(raw) {
    if (!isObject(raw) || raw.kind !== "timed_scene" || !nonBlank(raw.view_id) || !nonBlank(raw.display_name))
      return null;
    if (
      !Number.isSafeInteger(raw.scene_width) ||
      raw.scene_width === 0 ||
      !Number.isSafeInteger(raw.scene_height) ||
      raw.scene_height === 0
    )
      return null;
    if (!Array.isArray(raw.bases) || raw.bases.length === 0) return null;
    const bases = [];
    for (const b of raw.bases) {
      if (!isObject(b) || !nonBlank(b.base_id) || typeof b.data_base64 !== "string") return null;
      bases.push({ baseId: b.base_id, dataBase64: b.data_base64 });
    }
    return {
      viewId: raw.view_id,
      displayName: raw.display_name,
      sceneWidth: raw.scene_width,
      sceneHeight: raw.scene_height,
      bases,
    };
  }

  function decodeSceneBases(view) {
    if (!isObject(view) || !Array.isArray(view.bases)) return null;
    const out = new Map();
    for (const b of view.bases) {
      if (out.has(b.baseId)) return null;
      try {
        out.set(b.baseId, cbor.parseSceneBase(cbor.sceneBase64Bytes(b.dataBase64)));
      } catch (error) {
        if (error instanceof cbor.SceneDecodeError) return null;
        throw error;
      }
    }
    return out;
  }

  const replaySceneSources = (description) => stream.replayStreamSources(description, "scene_views", sceneViewDecl);

  const sceneDisplayId = (source) => "scene:" + source.key;

  class SceneSession extends stream.StreamSession {
    constructor() {
      super();
      this._bases = null;
      this._liveSequence = null;
    }

    setSource(source, bases) {
      if (!this._adopt(source)) return false;
      this._bases = this._source && bases instanceof Map ? bases : null;
      this._generation += 1;
      this._liveSequence = null;
      return true;
    }

    documentReady(sourceKey, cursor, seek) {
      if (!this._current(sourceKey)) return false;
      const replay = this._source.mode === "replay";
      if (replay && (!finite(cursor) || !stream.validSeek(seek))) return false;
      this._generation += 1;
      this._ready = true;
      this._liveSequence = null;
      if (replay) {
        this._pending = { cursorUs: Math.max(0, Math.floor(cursor)), seek };
        this._served = null;
      }
      return true;
    }

    requestSeek(sourceKey, cursor, seek) {
      return this._ready && this._move(sourceKey, cursor, seek);
    }

    nextReplayRequest() {
      const s = this._source;
      if (!stream.streamSourceReadable(s) || !this._ready || this._inFlight || !this._pending) return null;
      this._served = this._pending;
      this._pending = null;
      this._inFlight = stream.streamRequest(s, this._served.cursorUs, this._generation);
      return this._inFlight;
    }

    completeReplay(request, answer) {
      if (this._inFlight === request) this._inFlight = null;
      const s = this._source;
      if (stream.streamRequestStale(s, request, this._generation)) return "stale";
      // A newer position is read next; this answer would only flash by.
      if (this._pending) return "superseded";
      if (!isObject(answer)) return "failed";
      if (stream.streamAnswerForeign(request, answer)) return "stale";
      const f = answer.frame;
      const goodFrame =
        f === null || (isObject(f) && count(f.sequence) && count(f.timestamp_us) && typeof f.data_base64 === "string");
      if (!goodFrame || typeof answer.coverage !== "string") return "failed";
      let frame = null;
      let invalid = false;
      if (f !== null) {
        try {
          if (!this._bases) throw new cbor.SceneDecodeError("no bases");
          frame = cbor.parseSceneFrame(cbor.sceneBase64Bytes(f.data_base64), this._bases);
        } catch (error) {
          if (!(error instanceof cbor.SceneDecodeError)) throw error;
          invalid = true;
        }
      }
      const first = s.firstFrameDisplayUs;
      return {
        kind: "frame",
        message: {
          sourceKey: s.key,
          generation: this._generation,
          seek: this._served.seek,
          sequence: f ? f.sequence : null,
          timestampUs: f ? f.timestamp_us : null,
          frame,
          invalid,
          coverage: answer.coverage,
          availableFromUs: f === null && finite(first) && request.cursorUs < first ? first : null,
        },
      };
    }

    emptyMessage() {
      const s = this._source;
      return {
        sourceKey: s ? s.key : null,
        generation: this._generation,
        seek: this._served ? this._served.seek : 0,
        sequence: null,
        timestampUs: null,
        frame: null,
        invalid: false,
        coverage: null,
        availableFromUs: null,
      };
    }

    bases() {
      return this._bases;
    }
  }

  Object.assign(exports, {
    sceneViewDecl,
    decodeSceneBases,
    replaySceneSources,
    sceneDisplayId,
    SceneSession,
  });
});
