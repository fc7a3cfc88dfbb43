// The base of the stream screens (raster, scene and Spatial): what keys a stream source of a
// replay description and its reads, the session state the raster and scene sessions share
// (one source, a generation, whether its document is ready, the position waiting to be read
// and the one being served), the replay slider under each screen, and the embedding of a
// document script with the slider helpers it calls. The library's module `streamScreen`;
// Node tests load this same file.
ReplayUI.define("streamScreen", function (exports, modules) {
  "use strict";

  const surface = modules.plorimethSurface;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const nonBlank = (v) => typeof v === "string" && v.trim() !== "";
  const esc = (v) => surface.plorimethEscapeHtml(v);
  const scriptJson = (v) => surface.plorimethScriptJson(v);

  // The replay id and revision a stream source is keyed by, or null when the summary lacks them.
  function replayIdentity(description) {
    const summary = isObject(description) && isObject(description.summary) ? description.summary : {};
    if (!nonBlank(summary.replay_id) || !count(summary.revision)) return null;
    return { replayId: summary.replay_id, revision: summary.revision };
  }

  // The stream views of a replay description (`raster_views` or `scene_views`), one source per
  // entry with an event artifact and a view the page can show, in order.
  function replayStreamSources(description, listName, viewDecl) {
    const identity = replayIdentity(description);
    if (!identity) return [];
    const entries = Array.isArray(description[listName]) ? description[listName] : [];
    const sources = [];
    for (const entry of entries) {
      if (!isObject(entry) || !nonBlank(entry.event_artifact_id)) continue;
      const view = viewDecl(entry.view);
      if (!view) continue;
      sources.push({
        key:
          "replay:" + identity.replayId + "@" + identity.revision + "/" + entry.event_artifact_id + "/" + view.viewId,
        mode: "replay",
        view,
        replayId: identity.replayId,
        replayRevision: identity.revision,
        eventArtifactId: entry.event_artifact_id,
        firstFrameDisplayUs: finite(entry.first_frame_display_timestamp_us)
          ? entry.first_frame_display_timestamp_us
          : null,
      });
    }
    return sources;
  }

  // A read of one stream position: what identifies it, echoed by its answer.
  function streamRequest(source, cursorUs, generation) {
    return {
      sourceKey: source.key,
      replayId: source.replayId,
      replayRevision: source.replayRevision,
      eventArtifactId: source.eventArtifactId,
      viewId: source.view.viewId,
      cursorUs,
      requestGeneration: generation,
    };
  }

  const streamSourceReadable = (s) =>
    Boolean(s) && s.mode === "replay" && nonBlank(s.replayId) && count(s.replayRevision) && nonBlank(s.eventArtifactId);

  // A request made before the source, its ids or the generation changed.
  function streamRequestStale(source, request, generation) {
    return (
      !source ||
      !isObject(request) ||
      request.sourceKey !== source.key ||
      request.replayId !== source.replayId ||
      request.replayRevision !== source.replayRevision ||
      request.eventArtifactId !== source.eventArtifactId ||
      request.requestGeneration !== generation
    );
  }

  // An answer whose identifying fields are not those of its request.
  function streamAnswerForeign(request, answer) {
    const replayId = isObject(answer.replay) ? answer.replay.replay_id : undefined;
    return (
      replayId !== request.replayId ||
      answer.replay_revision !== request.replayRevision ||
      answer.event_artifact_id !== request.eventArtifactId ||
      answer.view_id !== request.viewId ||
      answer.cursor_us !== request.cursorUs ||
      answer.request_generation !== request.requestGeneration
    );
  }

  const validSeek = (seek) => Number.isSafeInteger(seek) && seek >= 0;

  // What the raster and scene sessions share: one source, a generation, whether its document
  // is ready, and the position waiting to be read and the one being served.
  class StreamSession {
    constructor() {
      this._source = null;
      this._generation = 0;
      this._inFlight = null;
      this._ready = false;
      this._pending = null;
      this._served = null;
    }

    _current(sourceKey) {
      return this._source !== null && sourceKey === this._source.key;
    }

    // Adopts another source (false for the same key); its document is not ready yet.
    _adopt(source) {
      const next = isObject(source) && typeof source.key === "string" ? source : null;
      if ((next && next.key) === (this._source && this._source.key)) return false;
      this._source = next;
      this._ready = false;
      this._pending = null;
      this._served = null;
      return true;
    }

    // A slider move of the current replay source; the newest move replaces one not yet served.
    _move(sourceKey, cursor, seek) {
      if (!this._current(sourceKey) || this._source.mode !== "replay" || !finite(cursor) || !validSeek(seek))
        return false;
      this._pending = { cursorUs: Math.max(0, Math.floor(cursor)), seek };
      return true;
    }

    generation() {
      return this._generation;
    }
    cursorUs() {
      return this._pending ? this._pending.cursorUs : this._served ? this._served.cursorUs : null;
    }
    hasDocument() {
      return this._ready;
    }
    source() {
      return this._source;
    }
  }

  // The replay time slider shared by the raster, scene and Spatial documents: an 11 px row under the
  // screen with the range input and its time text. It names the stream it moves through
  // (`source`), so that the focus carried to the next document stays on that stream's slider.
  function streamCursorSlotHtml(prefix, cursor, label, source) {
    if (!isObject(cursor)) return "";
    const start = finite(cursor.startUs) ? cursor.startUs : 0;
    const end = Math.max(start, finite(cursor.endUs) ? cursor.endUs : start);
    const value = Math.min(end, Math.max(start, finite(cursor.initialUs) ? cursor.initialUs : start));
    return (
      "<div data-" +
      prefix +
      '-cursor-slot style="display:flex;align-items:center;gap:6px;height:11px;margin-top:3px">' +
      '<input type="range" data-' +
      prefix +
      "-cursor" +
      (source ? ' data-plorimeth-of="' + esc(source) + '"' : "") +
      ' min="' +
      start +
      '" max="' +
      end +
      '" step="1" value="' +
      value +
      '" title="' +
      esc(label) +
      '" aria-label="' +
      esc(label) +
      '" style="flex:1;height:11px;margin:0">' +
      "<span data-" +
      prefix +
      '-cursor-text style="font:10px monospace;text-align:right;min-width:64px">' +
      esc(paneSeconds(value)) +
      "</span></div>"
    );
  }

  // Embedded in the raster, scene and Spatial documents: a slider gesture's position, set on
  // the slider when it lies in its range, else null.
  function paneSliderValue(slider, payload) {
    var us = payload && payload.cursor_us;
    if (!slider || typeof us !== "number" || !isFinite(us) || us < Number(slider.min) || us > Number(slider.max))
      return null;
    slider.value = String(us);
    return us;
  }

  // Embedded: a time in seconds with three decimals.
  function paneSeconds(us) {
    return (us / 1e6).toFixed(3) + " s";
  }

  // The texts a raster or scene document says in its status line, each empty when not handed
  // in: the view cannot be shown, no picture at this time, none before a time, the stream
  // could not be read (with the pill's failed text).
  function streamStatusTexts(t) {
    return {
      unavailable: t.unavailable || "",
      noFrame: t.noFrame || "",
      availableFrom: t.availableFrom || "",
      unread: t.unread || "",
      failedStatus: t.failedStatus || "",
    };
  }

  const PANE_SCRIPT_HELPERS = [paneSliderValue, paneSeconds, modules.plorimethPaneHelpers.paneStreamReadPill];

  function embeddedScript(main, config) {
    const code = PANE_SCRIPT_HELPERS.map((fn) => fn.toString()).join("\n") + "\n(" + main.toString() + ")";
    // The script text is ours; this guards against a later edit that would end the element.
    if (/<\/script/i.test(code)) throw new Error("pane script contains an end tag");
    return "(function(){" + code + "(" + scriptJson(config) + ");})();";
  }

  Object.assign(exports, {
    replayStreamSources,
    streamRequest,
    streamSourceReadable,
    streamRequestStale,
    streamAnswerForeign,
    validSeek,
    StreamSession,
    streamCursorSlotHtml,
    embeddedScript,
    streamStatusTexts,
    PANE_SCRIPT_HELPERS,
  });
});
