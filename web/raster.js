// Raster display: coded video frames of an event stream, decoded by the page with the web
// view's WebCodecs video decoder. `rasterView` (host side) finds the raster sources of a
// replay description and paces page requests by seek generation and the document's
// acknowledgement; `rasterPanel` writes the pane HTML and the decoder script of one document.
// A classic script run after the pane surface; Node tests load this same file.
(function (registry, modules) {
  "use strict";

  const RASTER_PAGE_MAX_PAYLOAD_BYTES = 262144;
  const RASTER_MAX_DECODE_QUEUE = 8;
  const RASTER_MAX_PENDING_OUTPUTS = 8;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const nonBlank = (v) => typeof v === "string" && v.trim() !== "";
  const esc = (v) => modules.plorimethSurface.plorimethEscapeHtml(v);
  const scriptJson = (v) => modules.plorimethSurface.plorimethScriptJson(v);

  // ---- rasterView ---------------------------------------------------------------------------

  function rasterViewFromEntry(entry) {
    if (!isObject(entry) || entry.kind !== "timed_raster") return null;
    const { view_id: viewId, display_name: displayName, codec, coded_width: codedWidth, coded_height: codedHeight } = entry;
    if (!nonBlank(viewId) || !nonBlank(displayName) || !nonBlank(codec)) return null;
    if (!count(codedWidth) || codedWidth === 0 || !count(codedHeight) || codedHeight === 0) return null;
    const view = { viewId, displayName, codec, codedWidth, codedHeight };
    if (typeof entry.description_base64 === "string" && entry.description_base64 !== "") view.descriptionBase64 = entry.description_base64;
    return view;
  }

  function rasterViewsFromEventDescriptor(descriptor) {
    const views = isObject(descriptor) && Array.isArray(descriptor.views) ? descriptor.views : [];
    return views.map(rasterViewFromEntry).filter(Boolean);
  }

  function rasterViewIdentity(view) {
    return JSON.stringify([view.viewId, view.codec, view.codedWidth, view.codedHeight, view.descriptionBase64 ?? null]);
  }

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
        key: "replay:" + identity.replayId + "@" + identity.revision + "/" + entry.event_artifact_id + "/" + view.viewId,
        mode: "replay",
        view,
        replayId: identity.replayId,
        replayRevision: identity.revision,
        eventArtifactId: entry.event_artifact_id,
        firstFrameDisplayUs: finite(entry.first_frame_display_timestamp_us) ? entry.first_frame_display_timestamp_us : null,
      });
    }
    return sources;
  }

  const replayRasterSources = (description) => replayStreamSources(description, "raster_views", rasterViewFromEntry);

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

  const streamSourceReadable = (s) => Boolean(s) && s.mode === "replay" && nonBlank(s.replayId) && count(s.replayRevision) && nonBlank(s.eventArtifactId);

  // A request made before the source, its ids or the generation changed.
  function streamRequestStale(source, request, generation) {
    return !source || !isObject(request) || request.sourceKey !== source.key || request.replayId !== source.replayId ||
      request.replayRevision !== source.replayRevision || request.eventArtifactId !== source.eventArtifactId || request.requestGeneration !== generation;
  }

  // An answer whose identifying fields are not those of its request.
  function streamAnswerForeign(request, answer) {
    const replayId = isObject(answer.replay) ? answer.replay.replay_id : undefined;
    return replayId !== request.replayId || answer.replay_revision !== request.replayRevision || answer.event_artifact_id !== request.eventArtifactId ||
      answer.view_id !== request.viewId || answer.cursor_us !== request.cursorUs || answer.request_generation !== request.requestGeneration;
  }

  const rasterDisplayId = (source) => "raster:" + source.key;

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
      if (!this._current(sourceKey) || this._source.mode !== "replay" || !finite(cursor) || !validSeek(seek)) return false;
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

  class RasterSession extends StreamSession {
    constructor() {
      super();
      this._after = null;
      this._awaitingAck = false;
      this._more = false;
    }

    _restart() {
      this._generation += 1;
      this._after = null;
      this._awaitingAck = false;
      this._more = false;
    }

    setSource(source) {
      if (!this._adopt(source)) return false;
      this._restart();
      return true;
    }

    documentReady(sourceKey, cursor, seek) {
      if (!this._current(sourceKey)) return false;
      const replay = this._source.mode === "replay";
      if (replay && !validSeek(seek)) return false;
      this._restart();
      this._ready = true;
      const wanted = finite(cursor) ? Math.max(0, Math.floor(cursor)) : this._pending ? this._pending.cursorUs : this._served ? this._served.cursorUs : null;
      this._pending = wanted === null ? null : { cursorUs: wanted, seek: replay ? seek : 0 };
      this._served = null;
      return true;
    }

    requestSeek(sourceKey, cursor, seek) {
      return this._move(sourceKey, cursor, seek);
    }

    acknowledge(sourceKey, generation) {
      if (!this._current(sourceKey) || generation !== this._generation) return false;
      this._awaitingAck = false;
      return true;
    }

    // The decode starts over at a key frame for the position being served.
    restartDecoder(sourceKey, generation) {
      if (!this._current(sourceKey) || generation !== this._generation) return false;
      this._restart();
      if (this._served) this._pending = this._served;
      this._served = null;
      return true;
    }

    nextReplayRequest() {
      const s = this._source;
      if (!streamSourceReadable(s) || !this._ready || this._inFlight || this._awaitingAck) return null;
      if (!(this._more && this._served)) {
        if (!this._pending) return null;
        this._generation += 1;
        this._served = this._pending;
        this._pending = null;
        this._after = null;
        this._more = true;
      }
      const request = { ...streamRequest(s, this._served.cursorUs, this._generation), afterSequence: this._after, maxPayloadBytes: RASTER_PAGE_MAX_PAYLOAD_BYTES };
      this._inFlight = request;
      return request;
    }

    completeReplay(request, answer) {
      if (this._inFlight === request) this._inFlight = null;
      const s = this._source;
      if (streamRequestStale(s, request, this._generation)) return "stale";
      if (!isObject(answer)) {
        this._more = false;
        return "failed";
      }
      if (streamAnswerForeign(request, answer)) return "stale";
      const rawPackets = answer.packets;
      const goodPacket = (p) => isObject(p) && count(p.sequence) && count(p.timestamp_us) && nonBlank(p.data_base64) && typeof p.key === "boolean";
      if (!Array.isArray(rawPackets) || !rawPackets.every(goodPacket) || typeof answer.has_more !== "boolean" || typeof answer.coverage !== "string") {
        this._more = false;
        return "failed";
      }
      if (count(answer.last_sequence)) this._after = answer.last_sequence;
      const packets = rawPackets.map((p) => ({ sequence: p.sequence, timestampUs: p.timestamp_us, key: p.key, data: p.data_base64 }));
      this._more = answer.has_more === true && packets.length > 0;
      if (packets.length > 0) this._awaitingAck = true;
      const final = !this._more;
      const first = s.firstFrameDisplayUs;
      const before = packets.length === 0 && final && finite(first) && request.cursorUs < first;
      return {
        kind: "page",
        message: {
          sourceKey: s.key,
          generation: this._generation,
          reset: request.afterSequence === null,
          packets,
          final,
          targetSourceTimestampUs: finite(answer.target_source_timestamp_us) ? answer.target_source_timestamp_us : null,
          coverage: answer.coverage,
          seek: this._served ? this._served.seek : 0,
          availableFromUs: before ? first : null,
        },
      };
    }

    seek() {
      return this._served ? this._served.seek : this._pending ? this._pending.seek : 0;
    }
    busy() {
      return this._inFlight !== null || this._awaitingAck;
    }
  }

  // ---- rasterPanel --------------------------------------------------------------------------

  // The replay time slider shared by the raster, scene and Spatial documents: an 11 px row under the
  // screen with the range input and its time text.
  function streamCursorSlotHtml(prefix, cursor, label) {
    if (!isObject(cursor)) return "";
    const start = finite(cursor.startUs) ? cursor.startUs : 0;
    const end = Math.max(start, finite(cursor.endUs) ? cursor.endUs : start);
    const value = Math.min(end, Math.max(start, finite(cursor.initialUs) ? cursor.initialUs : start));
    return (
      '<div data-' + prefix + '-cursor-slot style="display:flex;align-items:center;gap:6px;height:11px;margin-top:3px">' +
      '<input type="range" data-' + prefix + '-cursor min="' + start + '" max="' + end + '" step="1" value="' + value + '" title="' + esc(label) +
      '" aria-label="' + esc(label) + '" style="flex:1;height:11px;margin:0">' +
      '<span data-' + prefix + '-cursor-text style="font:10px monospace;text-align:right;min-width:64px">' + esc(paneSeconds(value)) + "</span></div>"
    );
  }

  // Embedded in the raster, scene and Spatial documents: a slider gesture's position, set on
  // the slider when it lies in its range, else null.
  function paneSliderValue(slider, payload) {
    var us = payload && payload.cursor_us;
    if (!slider || typeof us !== "number" || !isFinite(us) || us < Number(slider.min) || us > Number(slider.max)) return null;
    slider.value = String(us);
    return us;
  }

  // Embedded: a time in seconds with three decimals.
  function paneSeconds(us) {
    return (us / 1e6).toFixed(3) + " s";
  }

  const PANE_SCRIPT_HELPERS = [paneSliderValue, paneSeconds];

  function embeddedScript(main, config) {
    const code = PANE_SCRIPT_HELPERS.map((fn) => fn.toString()).join("\n") + "\n(" + main.toString() + ")";
    // The script text is ours; this guards against a later edit that would end the element.
    if (/<\/script/i.test(code)) throw new Error("pane script contains an end tag");
    return "(function(){" + code + "(" + scriptJson(config) + ");})();";
  }

  // The decoder script of one raster document. It runs inside the frame and refers to nothing
  // outside itself but the page's globals.
  function rasterDocumentMain(cfg) {
    var canvas = document.querySelector("[data-raster-canvas]");
    var status = document.querySelector("[data-raster-status]");
    var slider = document.querySelector("[data-raster-cursor]");
    var sliderText = document.querySelector("[data-raster-cursor-text]");
    var ctx = canvas ? canvas.getContext("2d") : null;
    var replay = cfg.mode !== "live";
    var seek = 0;
    var startedSeek = 0;
    var decoder = null;
    var decoderGeneration = null;
    var unavailable = false;
    var closed = false;
    var target = null;
    var ackDue = false;
    var flushing = false;
    var submitted = 0;
    var outputs = 0;
    var shownUs = null;
    var shownGeneration = null;
    var shownTarget = false;
    var post = function (action, payload) {
      if (!closed && typeof window.plorimethPost === "function") window.plorimethPost(action, payload);
    };
    var fmt = paneSeconds;
    var setStatus = function (text) {
      if (!status) return;
      status.textContent = text || "";
      status.hidden = !text;
    };
    var clearCanvas = function () {
      if (ctx) ctx.clearRect(0, 0, canvas.width, canvas.height);
    };
    var showNoFrame = function (availableFromUs) {
      shownUs = null;
      clearCanvas();
      setStatus(typeof availableFromUs === "number" ? cfg.text.availableFrom.split("{time}").join(fmt(availableFromUs)) : cfg.text.noFrame);
    };
    var closeDecoder = function () {
      var d = decoder;
      decoder = null;
      decoderGeneration = null;
      flushing = false;
      ackDue = false;
      submitted = 0;
      outputs = 0;
      if (d && d.state !== "closed") {
        try {
          d.close();
        } catch (e) {
          // A decoder that failed may close itself first; nothing is left to release.
        }
      }
    };
    var becomeUnavailable = function () {
      closeDecoder();
      unavailable = true;
      shownUs = null;
      clearCanvas();
      setStatus(cfg.text.unavailable);
    };
    var bytesOf = function (text) {
      var binary = atob(text);
      var out = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
      return out;
    };
    var decoderConfig = function () {
      var c = { codec: cfg.codec, codedWidth: cfg.codedWidth, codedHeight: cfg.codedHeight };
      if (cfg.descriptionBase64) c.description = bytesOf(cfg.descriptionBase64);
      return c;
    };
    var maybeAck = function () {
      if (!ackDue || !decoder || flushing) return;
      if (decoder.decodeQueueSize > cfg.maxDecodeQueue || submitted - outputs > cfg.maxPendingOutputs) return;
      ackDue = false;
      post("rasterPageDone", { source_key: cfg.sourceKey, generation: decoderGeneration });
    };
    // A decode that fails again from the key frame before any frame came out will fail on
    // every try: the packets cannot be decoded here. The document then says so once and stops
    // asking for them.
    var failedSinceFrame = false;
    var restart = function (generation) {
      if (failedSinceFrame) {
        becomeUnavailable();
        return;
      }
      failedSinceFrame = true;
      closeDecoder();
      post("rasterDecoderRestart", { source_key: cfg.sourceKey, generation: generation });
    };
    var draw = function (frame) {
      if (!ctx) return;
      var w = frame.displayWidth || canvas.width;
      var h = frame.displayHeight || canvas.height;
      var s = Math.min(canvas.width / w, canvas.height / h);
      clearCanvas();
      ctx.drawImage(frame, (canvas.width - w * s) / 2, (canvas.height - h * s) / 2, w * s, h * s);
    };
    var startDecoder = function (generation) {
      var d;
      try {
        d = new VideoDecoder({
          output: function (frame) {
            try {
              if (d === decoder) {
                outputs++;
                failedSinceFrame = false;
                if (!replay || frame.timestamp === target) {
                  draw(frame);
                  shownUs = frame.timestamp;
                  shownGeneration = generation;
                  shownTarget = true;
                  setStatus("");
                }
              }
            } finally {
              frame.close();
            }
            if (d === decoder) maybeAck();
          },
          error: function () {
            if (d === decoder) restart(generation);
          },
        });
        d.configure(decoderConfig());
      } catch (e) {
        becomeUnavailable();
        return false;
      }
      // Each chunk the decoder takes may free the queue enough to acknowledge.
      if (typeof d.addEventListener === "function") {
        d.addEventListener("dequeue", function () {
          if (d === decoder) maybeAck();
        });
      }
      decoder = d;
      decoderGeneration = generation;
      shownTarget = false;
      return true;
    };
    var onPage = function (m) {
      if (closed || unavailable || m.sourceKey !== cfg.sourceKey) return;
      if (replay && typeof m.seek === "number" && m.seek < startedSeek) return;
      var packets = Array.isArray(m.packets) ? m.packets : [];
      if (!decoder || m.generation !== decoderGeneration || m.reset) {
        closeDecoder();
        if (replay && typeof m.seek === "number") startedSeek = m.seek;
        if (packets.length === 0) {
          if (replay && m.final) showNoFrame(m.availableFromUs);
          return;
        }
        if (!startDecoder(m.generation)) return;
      }
      if (replay) target = m.targetSourceTimestampUs;
      var d = decoder;
      var generation = decoderGeneration;
      for (var i = 0; i < packets.length; i++) {
        var p = packets[i];
        try {
          d.decode(new EncodedVideoChunk({ type: p.key ? "key" : "delta", timestamp: p.timestampUs, data: bytesOf(p.data) }));
          submitted++;
        } catch (e) {
          restart(generation);
          return;
        }
      }
      if (packets.length > 0) ackDue = true;
      if (replay && m.final) {
        flushing = true;
        d.flush().then(
          function () {
            if (d !== decoder) return;
            flushing = false;
            if (!shownTarget) showNoFrame(null);
            maybeAck();
          },
          function () {
            if (d === decoder) flushing = false;
          },
        );
      }
      maybeAck();
    };

    if (slider) {
      slider.addEventListener("input", function () {
        var us = Number(slider.value);
        if (sliderText) sliderText.textContent = fmt(us);
        seek++;
        post("rasterCursor", { source_key: cfg.sourceKey, cursor_us: us, seek: seek });
      });
    }
    window.presentationParts = window.presentationParts || {};
    window.presentationGestures = window.presentationGestures || {};
    window.presentationParts.raster = function () {
      return {
        state: "applied",
        source: { source_key: cfg.sourceKey },
        revision: shownGeneration,
        value: { mode: cfg.mode, shown_frame_us: shownUs, cursor_us: slider ? Number(slider.value) : null, seek: seek, unavailable: unavailable },
        reason: null,
      };
    };
    window.presentationGestures.rasterCursor = function (payload) {
      if (paneSliderValue(slider, payload) === null) return { taken: false, reason: "cursor_out_of_range" };
      slider.dispatchEvent(new Event("input", { bubbles: true }));
      slider.dispatchEvent(new Event("change", { bubbles: true }));
      return { taken: true, reason: null };
    };
    window.addEventListener("message", function (event) {
      var m = event.data;
      if (m && m.command === "plorimethRasterPage") onPage(m);
    });
    window.addEventListener("pagehide", function (event) {
      if (event.persisted) return;
      closeDecoder();
      closed = true;
    });

    if (!cfg.sourceKey) {
      setStatus(cfg.text.noFrame);
      return;
    }
    if (typeof VideoDecoder === "undefined" || typeof EncodedVideoChunk === "undefined") {
      becomeUnavailable();
      return;
    }
    var config;
    try {
      config = decoderConfig();
    } catch (e) {
      becomeUnavailable();
      return;
    }
    VideoDecoder.isConfigSupported(config).then(
      function (answer) {
        if (!answer || !answer.supported) becomeUnavailable();
        else post("rasterReady", { source_key: cfg.sourceKey, cursor_us: slider ? Number(slider.value) : null, seek: seek });
      },
      becomeUnavailable,
    );
  }

  function rasterDocumentScript(config) {
    return embeddedScript(rasterDocumentMain, config);
  }

  function renderRasterPaneParts(raster, text) {
    const r = isObject(raster) ? raster : {};
    const t = isObject(text) ? text : {};
    const view = isObject(r.config) ? r.config : {};
    const width = count(view.codedWidth) && view.codedWidth > 0 ? view.codedWidth : 16;
    const height = count(view.codedHeight) && view.codedHeight > 0 ? view.codedHeight : 9;
    const sourceKey = typeof r.sourceKey === "string" && r.sourceKey !== "" ? r.sourceKey : null;
    const mode = r.mode === "live" ? "live" : "replay";
    const cursorSlot = mode === "replay" ? streamCursorSlotHtml("raster", r.cursor, t.cursor || "") : "";
    const screen =
      '<div data-plorimeth-raster-pane data-raster-source="' + esc(sourceKey || "") + '">' +
      '<div data-raster-bezel><div data-raster-canvas-host style="width:100%;aspect-ratio:' + width + " / " + height + ';background:#000">' +
      '<canvas data-raster-canvas width="' + width + '" height="' + height + '" style="display:block;width:100%;height:100%"></canvas></div></div>' +
      '<div data-raster-status role="status" style="font-size:12px;min-height:16px;margin-top:3px">' + esc(t.loading || "") + "</div></div>";
    const config = {
      sourceKey,
      mode,
      declared: r.declared !== false,
      codec: view.codec || "",
      codedWidth: width,
      codedHeight: height,
      descriptionBase64: view.descriptionBase64 || null,
      maxDecodeQueue: RASTER_MAX_DECODE_QUEUE,
      maxPendingOutputs: RASTER_MAX_PENDING_OUTPUTS,
      text: { unavailable: t.unavailable || "", noFrame: t.noFrame || "", availableFrom: t.availableFrom || "" },
    };
    return { screen, cursorSlot, scripts: "<script>" + rasterDocumentScript(config) + "</script>" };
  }

  const rasterView = {
    RASTER_PAGE_MAX_PAYLOAD_BYTES,
    RASTER_MAX_DECODE_QUEUE,
    RASTER_MAX_PENDING_OUTPUTS,
    rasterViewsFromEventDescriptor,
    rasterViewIdentity,
    replayRasterSources,
    rasterDisplayId,
    RasterSession,
    StreamSession,
    // Shared with the scene module, which keys its sources and slider the same way.
    replayStreamSources,
    streamRequest,
    streamSourceReadable,
    streamRequestStale,
    streamAnswerForeign,
    streamCursorSlotHtml,
    embeddedScript,
    PANE_SCRIPT_HELPERS,
  };
  const rasterPanel = { renderRasterPaneParts, rasterDocumentScript };
  modules.rasterView = rasterView;
  modules.rasterPanel = rasterPanel;
  registry.rasterPanel = rasterPanel;

  // The pane surface asks this for the raster screen of a recording view.
  rasterPanel.screen = function (state, text) {
    const raster = state.raster;
    const parts = renderRasterPaneParts(raster, {
      unavailable: text.rasterUnavailable,
      noFrame: text.rasterNoFrame,
      availableFrom: text.rasterAvailableFrom,
      cursor: text.spatialCursor,
    });
    return { caption: raster.displayName || "", screen: parts.screen, underScreen: parts.cursorSlot, barControls: "", belowBar: "", scripts: "", lateScripts: parts.scripts };
  };
})(replayModules, ReplayUI.modules);
