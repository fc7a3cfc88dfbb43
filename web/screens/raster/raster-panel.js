// Raster pane document: the HTML of a raster display and the decoder script of one document,
// which decodes the coded video frames of an event stream with the web view's WebCodecs video
// decoder. The library's module `rasterPanel`; Node tests load this same file.
ReplayUI.define("rasterPanel", function (exports, modules) {
  "use strict";

  const surface = modules.plorimethSurface;
  const rasterView = modules.rasterView;
  const stream = modules.streamScreen;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const esc = (v) => surface.plorimethEscapeHtml(v);
  // Said, with the failure's words, when the stream's pages could not be read: the catalog
  // has words for a time without an image and for a window that cannot decode, not for this.
  const RASTER_UNREAD_TEXT = "The images of this view could not be read.";

  // The decoder script of one raster document. It runs inside the frame and refers to nothing
  // outside itself but the page's globals, so its parts are functions inside it.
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
    // A decode that fails again from the key frame before any frame came out will fail on
    // every try: the packets cannot be decoded here. The document then says so once and stops
    // asking for them.
    var failedSinceFrame = false;

    exposePresentation();
    listen();
    begin();

    // ---- the decoder and the frames it draws

    function clearCanvas() {
      if (ctx) ctx.clearRect(0, 0, canvas.width, canvas.height);
    }
    function showNoFrame(availableFromUs) {
      shownUs = null;
      clearCanvas();
      setStatus(
        typeof availableFromUs === "number"
          ? cfg.text.availableFrom.split("{time}").join(fmt(availableFromUs))
          : cfg.text.noFrame,
      );
    }
    function closeDecoder() {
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
    }
    // The stream's pages could not be read: no picture, the words of the failure, and the
    // panel's pill failed until a page reads.
    function showUnread(words) {
      closeDecoder();
      shownUs = null;
      clearCanvas();
      setStatus([cfg.text.unread, words].filter(Boolean).join("\n"));
      paneStreamReadPill(true, cfg.text.failedStatus);
    }
    function becomeUnavailable() {
      closeDecoder();
      unavailable = true;
      shownUs = null;
      clearCanvas();
      setStatus(cfg.text.unavailable);
    }
    function bytesOf(text) {
      var binary = atob(text);
      var out = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
      return out;
    }
    function decoderConfig() {
      var c = { codec: cfg.codec, codedWidth: cfg.codedWidth, codedHeight: cfg.codedHeight };
      if (cfg.descriptionBase64) c.description = bytesOf(cfg.descriptionBase64);
      return c;
    }
    function maybeAck() {
      if (!ackDue || !decoder || flushing) return;
      if (decoder.decodeQueueSize > cfg.maxDecodeQueue || submitted - outputs > cfg.maxPendingOutputs) return;
      ackDue = false;
      post("rasterPageDone", { source_key: cfg.sourceKey, generation: decoderGeneration });
    }
    function restart(generation) {
      if (failedSinceFrame) {
        becomeUnavailable();
        return;
      }
      failedSinceFrame = true;
      closeDecoder();
      post("rasterDecoderRestart", { source_key: cfg.sourceKey, generation: generation });
    }
    function draw(frame) {
      if (!ctx) return;
      var w = frame.displayWidth || canvas.width;
      var h = frame.displayHeight || canvas.height;
      var s = Math.min(canvas.width / w, canvas.height / h);
      clearCanvas();
      ctx.drawImage(frame, (canvas.width - w * s) / 2, (canvas.height - h * s) / 2, w * s, h * s);
    }
    function startDecoder(generation) {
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
    }
    function onPage(m) {
      if (closed || unavailable || m.sourceKey !== cfg.sourceKey) return;
      if (replay && typeof m.seek === "number" && m.seek < startedSeek) return;
      if (typeof m.failure === "string") {
        if (replay && typeof m.seek === "number") startedSeek = m.seek;
        showUnread(m.failure);
        return;
      }
      paneStreamReadPill(false);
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
          d.decode(
            new EncodedVideoChunk({ type: p.key ? "key" : "delta", timestamp: p.timestampUs, data: bytesOf(p.data) }),
          );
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
            // Some decoders take packets they cannot decode without an error and give no
            // frame at all, not even the key frame's: that is a failed decode too.
            if (outputs === 0 && submitted > 0) {
              restart(generation);
              return;
            }
            if (!shownTarget) showNoFrame(null);
            maybeAck();
          },
          function () {
            if (d === decoder) flushing = false;
          },
        );
      }
      maybeAck();
    }

    // ---- the document's parts for the host, its gestures, its listeners and its start

    function exposePresentation() {
      window.presentationParts = window.presentationParts || {};
      window.presentationGestures = window.presentationGestures || {};
      window.presentationParts.raster = function () {
        return {
          state: "applied",
          source: { source_key: cfg.sourceKey },
          revision: shownGeneration,
          value: {
            mode: cfg.mode,
            shown_frame_us: shownUs,
            cursor_us: slider ? Number(slider.value) : null,
            seek: seek,
            unavailable: unavailable,
          },
          reason: null,
        };
      };
      window.presentationGestures.rasterCursor = function (payload) {
        if (paneSliderValue(slider, payload) === null) return { taken: false, reason: "cursor_out_of_range" };
        slider.dispatchEvent(new Event("input", { bubbles: true }));
        slider.dispatchEvent(new Event("change", { bubbles: true }));
        return { taken: true, reason: null };
      };
    }

    function listen() {
      if (slider) {
        slider.addEventListener("input", function () {
          var us = Number(slider.value);
          if (sliderText) sliderText.textContent = fmt(us);
          seek++;
          post("rasterCursor", { source_key: cfg.sourceKey, cursor_us: us, seek: seek });
        });
      }
      window.addEventListener("message", function (event) {
        var m = event.data;
        if (m && m.command === "plorimethRasterPage") onPage(m);
      });
      window.addEventListener("pagehide", function (event) {
        if (event.persisted) return;
        closeDecoder();
        closed = true;
      });
    }

    // Nothing is asked for before the decoder is known to take the stream's configuration.
    function begin() {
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
      VideoDecoder.isConfigSupported(config).then(function (answer) {
        if (!answer || !answer.supported) becomeUnavailable();
        else
          post("rasterReady", {
            source_key: cfg.sourceKey,
            cursor_us: slider ? Number(slider.value) : null,
            seek: seek,
          });
      }, becomeUnavailable);
    }
  }

  function rasterDocumentScript(config) {
    return stream.embeddedScript(rasterDocumentMain, config);
  }

  function renderRasterPaneParts(raster, text) {
    const r = isObject(raster) ? raster : {};
    const t = isObject(text) ? text : {};
    const view = isObject(r.config) ? r.config : {};
    const width = count(view.codedWidth) && view.codedWidth > 0 ? view.codedWidth : 16;
    const height = count(view.codedHeight) && view.codedHeight > 0 ? view.codedHeight : 9;
    const sourceKey = typeof r.sourceKey === "string" && r.sourceKey !== "" ? r.sourceKey : null;
    const mode = r.mode === "live" ? "live" : "replay";
    const cursorSlot =
      mode === "replay" ? stream.streamCursorSlotHtml("raster", r.cursor, t.cursor || "", sourceKey) : "";
    const screen =
      '<div data-plorimeth-raster-pane data-raster-source="' +
      esc(sourceKey || "") +
      '">' +
      '<div data-raster-bezel><div data-raster-canvas-host style="width:100%;aspect-ratio:' +
      width +
      " / " +
      height +
      ';background:#000">' +
      '<canvas data-raster-canvas width="' +
      width +
      '" height="' +
      height +
      '" style="display:block;width:100%;height:100%"></canvas></div></div>' +
      '<div data-raster-status role="status" style="font-size:12px;min-height:16px;margin-top:3px;white-space:pre-line">' +
      esc(t.loading || "") +
      "</div></div>";
    const config = {
      sourceKey,
      mode,
      declared: r.declared !== false,
      codec: view.codec || "",
      codedWidth: width,
      codedHeight: height,
      descriptionBase64: view.descriptionBase64 || null,
      maxDecodeQueue: rasterView.RASTER_MAX_DECODE_QUEUE,
      maxPendingOutputs: rasterView.RASTER_MAX_PENDING_OUTPUTS,
      text: stream.streamStatusTexts(t),
    };
    return { screen, cursorSlot, scripts: "<script>" + rasterDocumentScript(config) + "</script>" };
  }

  Object.assign(exports, { renderRasterPaneParts, rasterDocumentScript });

  // The parts of the raster screen of a recording view.
  function screenParts(state, text) {
    const raster = state.raster;
    const parts = renderRasterPaneParts(raster, {
      unavailable: text.rasterUnavailable,
      noFrame: text.rasterNoFrame,
      availableFrom: text.rasterAvailableFrom,
      unread: RASTER_UNREAD_TEXT,
      failedStatus: text.failedStatus,
      cursor: text.spatialCursor,
    });
    return {
      caption: raster.displayName || "",
      screen: parts.screen,
      underScreen: parts.cursorSlot,
      barControls: "",
      belowBar: "",
      scripts: "",
      lateScripts: parts.scripts,
    };
  }

  // Each raster source is a display of its own ("raster:<source key>", rasterDisplayId).
  modules.screenTable.register({
    kind: "raster",
    icon: '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><rect x="0.5" y="0.5" width="15" height="11"/><path d="M2 10 L6 5 L9 8 L11 6 L14 10"/></svg>',
    shows: (mode, state) => mode.startsWith("raster:") && Boolean(state.raster),
    displayId: (state) => state.displayMode,
    name: (state) => state.raster.displayName || "",
    parts: screenParts,
  });
});
