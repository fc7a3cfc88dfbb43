// The pane's shared state and its geometry: the elements of the document, the draw model and
// the user's view of it (window, pan and zoom, gains, calipers, hover, timers), the theme's
// colours and the mappings from time and value to canvas pixels. Every other part reads and
// writes the same `shared` object.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneState", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneState(shared) {
    shared.readTheme = readTheme;
    shared.channelColor = channelColor;
    shared.kindColor = kindColor;
    shared.visibleWindow = visibleWindow;
    shared.setText = setText;

    shared.q = function (name) {
      return shared.doc.querySelector("[" + name + "]");
    };

    shared.post = function (action, payload) {
      window.plorimethPost(action, payload || {});
    };

    function readTheme() {
      var style = getComputedStyle(shared.doc.body);
      var names = {
        plotBg: "--sx-plot-bg",
        grid: "--sx-plot-grid",
        axis: "--sx-plot-axis",
        axisText: "--sx-plot-text",
        frame: "--sx-plot-frame",
        missing: "--sx-plot-gap-cue",
        cursor: "--sx-plot-cursor",
        annotation: "--sx-plot-annotation",
        measure: "--sx-plot-measure",
        tagBg: "--sx-plot-tag-bg",
        tagBgSolid: "--sx-plot-tag-bg-solid",
        navCursor: "--sx-plot-nav-cursor",
        freezeFill: "--sx-plot-freeze-fill",
        freezeStroke: "--sx-plot-freeze-stroke",
        ovViewport: "--sx-plot-ov-viewport",
        ovHandle: "--sx-plot-ov-handle",
        ovText: "--sx-plot-ov-text",
        zoneNormal: "--sx-ok-fg",
        zoneOutside: "--sx-warn-strong",
        zoneDanger: "--sx-danger-strong",
      };
      for (var key in names) shared.T[key] = style.getPropertyValue(names[key]).trim();
      shared.T.ch = [0, 1, 2, 3].map(function (i) {
        return style.getPropertyValue("--sx-ch-" + i).trim();
      });
      shared.T.mk = [0, 1, 2, 3, 4, 5].map(function (i) {
        return style.getPropertyValue("--sx-mk-" + i).trim();
      });
    }

    function channelColor(c, index) {
      if (typeof c.colorHint === "string" && /^#[0-9a-fA-F]{6}$/.test(c.colorHint)) return c.colorHint;
      return shared.T.ch[index % 4];
    }

    function kindColor(id) {
      return shared.T.mk[markerKindIndex(id)];
    }

    shared.hexHint = function (v) {
      return typeof v === "string" && /^#[0-9a-fA-F]{3,8}$/.test(v) ? v : null;
    };

    shared.win = function () {
      var s = finiteNumber(shared.model.visibleStartUs) ? shared.model.visibleStartUs : 0;
      var e = finiteNumber(shared.model.visibleEndUs) ? shared.model.visibleEndUs : 0;
      return { start: s, end: e, span: e - s > 0 ? e - s : 0 };
    };

    shared.identity = function () {
      return shared.view.scale === 1 && shared.view.panPx === 0;
    };

    shared.screenX = function (x) {
      return (x - shared.view.anchorX) * shared.view.scale + shared.view.anchorX + shared.view.panPx;
    };

    shared.timeX = function (t, w) {
      return shared.screenX(shared.PAD_L + ((t - w.start) / w.span) * shared.plotW);
    };

    shared.baseX = function (p) {
      return shared.PAD_L + (p.x / shared.globalMaxX) * shared.plotW;
    };

    shared.yOf = function (c, v) {
      var l = shared.local[c.channelId] || { gain: 1, offset: 0 };
      return scaleY(v, c.displayMin, c.displayMax, shared.plotH, l.gain, l.offset);
    };

    shared.usableRange = function (c) {
      return finiteNumber(c.displayMin) && finiteNumber(c.displayMax) && c.displayMin !== c.displayMax;
    };

    function visibleWindow() {
      var w = shared.win();
      if (!(w.span > 0)) return null;
      return plorimethVisibleWindowFromTransform(
        { visibleStartUs: w.start, visibleEndUs: w.end },
        shared.view,
        shared.PAD_L,
        shared.plotW,
      );
    }

    function setText(el, text) {
      if (el) el.textContent = text;
    }

    // Set up once every part has put its functions on `shared`.
    return function start() {
      shared.doc = document;
      shared.model = shared.C.model || {};
      shared.canvas = shared.q("data-plorimeth-canvas");
      shared.overlay = shared.q("data-plorimeth-overlay");
      shared.wrap = shared.q("data-plorimeth-canvas-wrap");
      shared.detailBox = shared.q("data-plorimeth-marker-detail");
      shared.ctx = shared.canvas ? shared.canvas.getContext("2d") : null;
      shared.AXIS_H = 14;
      shared.PAD_L = 30;
      shared.width = shared.canvas ? shared.canvas.width : 640;
      shared.height = shared.canvas ? shared.canvas.height : 180;
      shared.plotH = Math.max(1, shared.height - shared.AXIS_H);
      shared.plotW = Math.max(1, shared.width - shared.PAD_L);
      shared.channels = Array.isArray(shared.model.channels) ? shared.model.channels : [];
      shared.channels.forEach(function (c) {
        if (c && c.packedPoints) {
          c.points = unpackPlotPoints(c.packedPoints);
          delete c.packedPoints;
        }
      });
      shared.markers = Array.isArray(shared.model.markers) ? shared.model.markers : [];
      shared.annotations = Array.isArray(shared.model.segmentAnnotations) ? shared.model.segmentAnnotations : [];
      shared.globalMaxX = 1;
      shared.channels.forEach(function (c) {
        (c.points || []).forEach(function (p) {
          if (p.x > shared.globalMaxX) shared.globalMaxX = p.x;
        });
      });
      shared.view = { panPx: 0, scale: 1, anchorX: shared.PAD_L };
      shared.local = {};
      shared.channels.forEach(function (c) {
        shared.local[c.channelId] = {
          gain: finiteNumber(c.gain) && c.gain > 0 ? c.gain : 1,
          offset: finiteNumber(c.offset) ? c.offset : 0,
        };
      });
      shared.activeId = null;
      shared.channels.forEach(function (c) {
        if (c.active) shared.activeId = c.channelId;
      });
      shared.smoothing = shared.C.smoothing !== false;
      shared.measure = shared.C.measure || { aUs: null, bUs: null, aRealUs: null, bRealUs: null };
      shared.meterPresentation = shared.C.meters || null;
      shared.xyMarker = shared.C.xyMarker || null;
      shared.xySelectionUs = shared.C.xySelectionUs;
      shared.drawn = null;
      shared.paints = 0;
      shared.hover = null;
      shared.pan = null;
      shared.yDrag = null;
      shared.zoomTimer = null;
      shared.gainTimer = null;
      shared.reportTimer = null;
      shared.detailHeld = false;
      shared.detailText = "";
      shared.minimapPending = null;
      shared.minimapDragging = false;
      shared.laneBars = [];
      shared.identityKey = null;
      shared.T = {};
      // Every action goes to the host as one message carrying the document's request token.
      shared.hostApi = window._hostApi || (typeof acquireHostApi === "function" ? acquireHostApi() : null);
      window._hostApi = shared.hostApi;
      window.plorimethPost = function (action, payload) {
        if (!shared.hostApi) return;
        shared.hostApi.postMessage({
          command: "plorimethAction",
          action: action,
          request_token: shared.C.requestToken,
          presentation_origin: window.presentationOrigin === undefined ? null : window.presentationOrigin,
          payload: payload || {},
        });
      };
    };
  }

  exports.part = plorimethPaneState;
});
