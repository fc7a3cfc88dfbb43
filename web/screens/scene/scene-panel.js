// Scene pane document: the HTML of a scene display and the script that fits, draws and picks
// the decoded base and frames inside the frame document. The library's module `scenePanel`;
// Node tests load this same file.
ReplayUI.define("scenePanel", function (exports, modules) {
  "use strict";

  const surface = modules.plorimethSurface;
  const stream = modules.streamScreen;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const esc = (v) => surface.plorimethEscapeHtml(v);
  // Said, with the failure's words, when the stream's frames could not be read: the catalog
  // has words for a time without a scene and for a frame that does not decode, not for this.
  const SCENE_UNREAD_TEXT = "The scenes of this view could not be read.";

  // The document script. It refers to nothing outside itself but the page's globals, so its
  // parts are functions inside it.
  function sceneDocumentMain(cfg) {
    var host = document.querySelector("[data-scene-canvas-host]");
    var canvas = document.querySelector("[data-scene-canvas]");
    var status = document.querySelector("[data-scene-status]");
    var readout = document.querySelector("[data-scene-readout]");
    var slider = document.querySelector("[data-scene-cursor]");
    var sliderText = document.querySelector("[data-scene-cursor-text]");
    var ctx = canvas ? canvas.getContext("2d") : null;
    var replay = cfg.mode !== "live";
    var bases = {};
    (cfg.bases || []).forEach(function (entry) {
      bases[entry[0]] = entry[1];
    });
    var seek = 0;
    var shownSeek = null;
    var frame = null;
    var picks = null;
    var fit = { s: 1, ox: 0, oy: 0, ratio: 1 };
    var post = function (action, payload) {
      if (typeof window.plorimethPost === "function") window.plorimethPost(action, payload);
    };
    var fmtTime = paneSeconds;
    var setStatus = function (t) {
      if (!status) return;
      status.textContent = t || "";
      status.hidden = !t;
    };

    exposePresentation();
    listen();
    resize();
    begin();

    // ---- the scene on the canvas: its axes, commands and series, and the picks

    function isCurrent() {
      return frame !== null && (!replay || shownSeek === seek);
    }
    function axisMap(axis, v) {
      var log = axis.scale === "log10";
      var a = log ? Math.log10(axis.domain0) : axis.domain0;
      var b = log ? Math.log10(axis.domain1) : axis.domain1;
      var t = ((log ? Math.log10(v) : v) - a) / (b - a);
      return axis.scene0 + t * (axis.scene1 - axis.scene0);
    }
    function axisOf(base, id) {
      for (var i = 0; i < base.axes.length; i++) if (base.axes[i].id === id) return base.axes[i];
      return null;
    }
    function toPx(x, y) {
      return [fit.ox + x * fit.s, fit.oy + y * fit.s];
    }
    function seriesPoints(base, series) {
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var out = [];
      for (var i = 0; i < series.x.length; i++) out.push(toPx(axisMap(xa, series.x[i]), axisMap(ya, series.y[i])));
      return out;
    }
    function paint(fill, stroke, width) {
      if (fill) {
        ctx.fillStyle = fill;
        ctx.fill();
      }
      if (stroke && width > 0) {
        ctx.strokeStyle = stroke;
        ctx.lineWidth = width * fit.s;
        ctx.stroke();
      }
    }
    function pathOf(pts, close) {
      ctx.beginPath();
      for (var i = 0; i + 1 < pts.length; i += 2) {
        var p = toPx(pts[i], pts[i + 1]);
        if (i === 0) ctx.moveTo(p[0], p[1]);
        else ctx.lineTo(p[0], p[1]);
      }
      if (close) ctx.closePath();
    }
    function drawCommand(c) {
      var p;
      if (c.k === "line") {
        pathOf([c.x0, c.y0, c.x1, c.y1], false);
        paint("", c.color, c.width);
      } else if (c.k === "polyline") {
        pathOf(c.points, false);
        paint("", c.color, c.width);
      } else if (c.k === "polygon") {
        pathOf(c.points, true);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "rect") {
        p = toPx(c.x, c.y);
        ctx.beginPath();
        ctx.rect(p[0], p[1], c.w * fit.s, c.h * fit.s);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "circle") {
        p = toPx(c.x, c.y);
        ctx.beginPath();
        ctx.arc(p[0], p[1], c.r * fit.s, 0, Math.PI * 2);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "text") {
        p = toPx(c.x, c.y);
        ctx.font = c.size * fit.s + "px sans-serif";
        ctx.textAlign = c.align;
        ctx.textBaseline = "alphabetic";
        ctx.fillStyle = c.color;
        ctx.fillText(c.text, p[0], p[1]);
      }
    }
    function drawSeries(base, series) {
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var a = toPx(xa.scene0, ya.scene0);
      var b = toPx(xa.scene1, ya.scene1);
      var pts = seriesPoints(base, series);
      ctx.save();
      ctx.beginPath();
      ctx.rect(Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(b[0] - a[0]), Math.abs(b[1] - a[1]));
      ctx.clip();
      ctx.strokeStyle = series.color;
      ctx.fillStyle = series.color;
      if (pts.length >= 2) {
        ctx.beginPath();
        pts.forEach(function (p, i) {
          if (i === 0) ctx.moveTo(p[0], p[1]);
          else ctx.lineTo(p[0], p[1]);
        });
        ctx.lineWidth = series.width * fit.s;
        if (series.width > 0) ctx.stroke();
      } else if (pts.length === 1) {
        ctx.beginPath();
        ctx.arc(pts[0][0], pts[0][1], Math.max(1.5 * fit.ratio, series.width * fit.s), 0, Math.PI * 2);
        ctx.fill();
      }
      ctx.restore();
    }
    function findSeries(id) {
      if (!frame) return null;
      for (var i = 0; i < frame.series.length; i++) if (frame.series[i].id === id) return frame.series[i];
      return null;
    }
    function drawPicks(base) {
      if (!picks || !isCurrent()) return;
      var series = findSeries(picks.series_id);
      if (!series) return;
      var pts = seriesPoints(base, series);
      [picks.a, picks.b].forEach(function (index) {
        if (index === null || index === undefined || !pts[index]) return;
        ctx.beginPath();
        ctx.arc(pts[index][0], pts[index][1], 4 * fit.ratio, 0, Math.PI * 2);
        ctx.fillStyle = series.color;
        ctx.fill();
        ctx.lineWidth = 2 * fit.ratio;
        ctx.strokeStyle = "#ffffff";
        ctx.stroke();
      });
    }
    function draw() {
      if (!ctx) return;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      var base = frame ? bases[frame.baseId] : null;
      if (!frame || !base) return;
      base.commands.forEach(drawCommand);
      frame.commands.forEach(drawCommand);
      frame.series.forEach(function (s) {
        drawSeries(base, s);
      });
      drawPicks(base);
    }
    function resize() {
      if (!canvas || !host) return;
      var ratio = window.devicePixelRatio || 1;
      var rect = host.getBoundingClientRect();
      canvas.width = Math.max(1, Math.round(rect.width * ratio));
      canvas.height = Math.max(1, Math.round(rect.height * ratio));
      var s = Math.min(canvas.width / cfg.sceneWidth, canvas.height / cfg.sceneHeight);
      fit = {
        s: s,
        ox: (canvas.width - cfg.sceneWidth * s) / 2,
        oy: (canvas.height - cfg.sceneHeight * s) / 2,
        ratio: ratio,
      };
      draw();
    }

    // ---- the readout of the picked points, and the frames and picks it follows

    function fmtValue(v) {
      if (v !== 0 && (Math.abs(v) >= 1e6 || Math.abs(v) < 1e-4)) return v.toExponential(4);
      return String(Number(v.toPrecision(6)));
    }
    function quantity(axis, v) {
      return [axis.label, fmtValue(v), axis.unit]
        .filter(function (part) {
          return part !== "";
        })
        .join(" ");
    }
    function refreshReadout() {
      if (!readout) return;
      var series = picks && isCurrent() ? findSeries(picks.series_id) : null;
      var base = frame ? bases[frame.baseId] : null;
      if (!series || !base || picks.a === null || series.x[picks.a] === undefined) {
        readout.hidden = true;
        readout.textContent = "";
        return;
      }
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var line = function (letter, i) {
        return letter + " [" + i + "]  " + quantity(xa, series.x[i]) + ",  " + quantity(ya, series.y[i]);
      };
      var lines = [series.label, line("A", picks.a)];
      if (picks.b !== null && series.x[picks.b] !== undefined) {
        lines.push(line("B", picks.b));
        lines.push(
          "B-A  " +
            quantity(xa, series.x[picks.b] - series.x[picks.a]) +
            ",  " +
            quantity(ya, series.y[picks.b] - series.y[picks.a]),
        );
      }
      readout.textContent = lines.join("\n");
      readout.hidden = false;
    }
    function pickKept(next) {
      if (!picks || !next) return null;
      for (var i = 0; i < next.series.length; i++) {
        var s = next.series[i];
        if (s.id !== picks.series_id) continue;
        var ok = function (index) {
          return index === null || (index >= 0 && index < s.x.length);
        };
        return ok(picks.a) && ok(picks.b) ? picks : null;
      }
      return null;
    }
    function onFrame(m) {
      if (m.sourceKey !== cfg.sourceKey) return;
      if (replay && m.seek !== seek) return;
      shownSeek = m.seek;
      frame = m.frame || null;
      picks = pickKept(frame);
      // A frame that could not be read is no time without a scene: the words of the failure,
      // and the panel's pill failed until a frame reads.
      var unread = typeof m.failure === "string";
      paneStreamReadPill(unread, cfg.text.failedStatus);
      if (unread) setStatus([cfg.text.unread, m.failure].filter(Boolean).join("\n"));
      else if (m.invalid) setStatus(cfg.text.unavailable);
      else if (!frame)
        setStatus(
          typeof m.availableFromUs === "number"
            ? cfg.text.availableFrom.split("{time}").join(fmtTime(m.availableFromUs))
            : cfg.text.noFrame,
        );
      else setStatus("");
      draw();
      refreshReadout();
    }
    function nearestPoint(px, py) {
      var base = frame ? bases[frame.baseId] : null;
      if (!base) return null;
      var best = null;
      frame.series.forEach(function (s) {
        seriesPoints(base, s).forEach(function (p, i) {
          var d = Math.hypot(p[0] - px, p[1] - py);
          if (!best || d < best.d) best = { d: d, series: s.id, index: i };
        });
      });
      return best;
    }
    function pick(seriesId, index) {
      if (!picks || picks.b !== null || picks.series_id !== seriesId)
        picks = { series_id: seriesId, a: index, b: null };
      else picks = { series_id: seriesId, a: picks.a, b: index };
      draw();
      refreshReadout();
    }

    // ---- the document's parts for the host, its gestures, its listeners and its start

    function exposePresentation() {
      window.presentationParts = window.presentationParts || {};
      window.presentationGestures = window.presentationGestures || {};
      window.presentationParts.scene = function () {
        return {
          state: "applied",
          source: { source_key: cfg.sourceKey },
          revision: shownSeek,
          value: {
            mode: cfg.mode,
            frame_shown: frame !== null,
            current: isCurrent(),
            cursor_us: slider ? Number(slider.value) : null,
            seek: seek,
            picks: picks ? { series_id: picks.series_id, a: picks.a, b: picks.b } : null,
          },
          reason: null,
        };
      };
      window.presentationGestures.scenePick = function (payload) {
        var p = payload || {};
        if (p.clear === true) {
          picks = null;
          draw();
          refreshReadout();
          return { taken: true, reason: null };
        }
        if (!isCurrent()) return { taken: false, reason: "no_current_frame" };
        var s = findSeries(p.series_id);
        var inRange = function (i, optional) {
          return (
            (optional && (i === null || i === undefined)) || (Number.isInteger(i) && s && i >= 0 && i < s.x.length)
          );
        };
        if (!s || !inRange(p.a, false) || !inRange(p.b, true)) return { taken: false, reason: "no_such_point" };
        picks = { series_id: p.series_id, a: p.a, b: p.b === undefined ? null : p.b };
        draw();
        refreshReadout();
        return { taken: true, reason: null };
      };
      window.presentationGestures.sceneCursor = function (payload) {
        if (paneSliderValue(slider, payload) === null) return { taken: false, reason: "cursor_out_of_range" };
        slider.dispatchEvent(new Event("input", { bubbles: true }));
        return { taken: true, reason: null };
      };
    }

    function listen() {
      if (slider) {
        slider.addEventListener("input", function () {
          var us = Number(slider.value);
          if (sliderText) sliderText.textContent = fmtTime(us);
          seek++;
          draw();
          refreshReadout();
          post("sceneCursor", { source_key: cfg.sourceKey, cursor_us: us, seek: seek });
        });
      }
      if (canvas) {
        canvas.addEventListener("click", function (event) {
          if (!isCurrent()) return;
          var rect = canvas.getBoundingClientRect();
          var px = ((event.clientX - rect.left) * canvas.width) / Math.max(1, rect.width);
          var py = ((event.clientY - rect.top) * canvas.height) / Math.max(1, rect.height);
          var hit = nearestPoint(px, py);
          if (hit) pick(hit.series, hit.index);
        });
      }
      window.addEventListener("message", function (event) {
        var m = event.data;
        if (m && m.command === "plorimethSceneFrame") onFrame(m);
      });
      if (typeof ResizeObserver === "function" && host) new ResizeObserver(resize).observe(host);
    }

    function begin() {
      if (!cfg.sourceKey) {
        setStatus(cfg.text.noFrame);
        return;
      }
      if (!cfg.bases) {
        setStatus(cfg.text.unavailable);
        return;
      }
      post("sceneReady", { source_key: cfg.sourceKey, cursor_us: slider ? Number(slider.value) : null, seek: seek });
    }
  }

  function sceneDocumentScript(config) {
    return stream.embeddedScript(sceneDocumentMain, config);
  }

  function renderScenePaneParts(scene, texts) {
    const s = isObject(scene) ? scene : {};
    const t = isObject(texts) ? texts : {};
    const width = Number.isSafeInteger(s.sceneWidth) && s.sceneWidth !== 0 ? Math.abs(s.sceneWidth) : 16;
    const height = Number.isSafeInteger(s.sceneHeight) && s.sceneHeight !== 0 ? Math.abs(s.sceneHeight) : 9;
    const sourceKey = typeof s.sourceKey === "string" && s.sourceKey !== "" ? s.sourceKey : null;
    const mode = s.mode === "live" ? "live" : "replay";
    const cursorSlot =
      mode === "replay" ? stream.streamCursorSlotHtml("scene", s.cursor, t.cursor || "", sourceKey) : "";
    const screen =
      '<div data-plorimeth-scene-pane data-scene-source="' +
      esc(sourceKey || "") +
      '">' +
      '<div data-scene-bezel><div data-scene-canvas-host style="width:100%;aspect-ratio:' +
      width +
      " / " +
      height +
      '">' +
      '<canvas data-scene-canvas title="' +
      esc(t.pickHint || "") +
      '" style="display:block;width:100%;height:100%;cursor:crosshair"></canvas></div></div>' +
      '<div data-scene-status role="status" style="font-size:12px;min-height:16px;margin-top:3px;white-space:pre-line"></div></div>';
    const below = '<pre data-scene-readout hidden style="font:11px monospace;white-space:pre;margin:4px 0 0"></pre>';
    const config = {
      sourceKey,
      mode,
      sceneWidth: width,
      sceneHeight: height,
      bases: Array.isArray(s.bases) ? s.bases : null,
      text: stream.streamStatusTexts(t),
    };
    return { screen, cursorSlot, below, scripts: "<script>" + sceneDocumentScript(config) + "</script>" };
  }

  Object.assign(exports, { renderScenePaneParts, sceneDocumentScript });

  // The parts of the scene screen of a recording view.
  function screenParts(state, text) {
    const scene = state.scene;
    const parts = renderScenePaneParts(scene, {
      unavailable: text.sceneUnavailable,
      noFrame: text.sceneNoFrame,
      availableFrom: text.sceneAvailableFrom,
      pickHint: text.scenePickHint,
      unread: SCENE_UNREAD_TEXT,
      failedStatus: text.failedStatus,
      cursor: text.spatialCursor,
    });
    return {
      caption: scene.displayName || "",
      screen: parts.screen,
      underScreen: parts.cursorSlot,
      barControls: "",
      belowBar: parts.below,
      scripts: "",
      lateScripts: parts.scripts,
    };
  }

  // Each scene source is a display of its own ("scene:<source key>", sceneDisplayId).
  modules.screenTable.register({
    kind: "scene",
    icon: '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M1 11 L15 11 M1 11 L1 1"/><path d="M2 9 Q6 1 10 6 T15 3"/></svg>',
    shows: (mode, state) => mode.startsWith("scene:") && Boolean(state.scene),
    displayId: (state) => state.displayMode,
    name: (state) => state.scene.displayName || "",
    parts: screenParts,
  });
});
