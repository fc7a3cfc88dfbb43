// The pane's state and its geometry: the one state object of the pane, which holds data only
// (the elements of the document, the draw model and the user's view of it: window, pan and
// zoom, gains, calipers, hover, timers; the theme's colours), and the functions over it (the
// mappings from time and value to canvas pixels, the theme's colours, the document's elements).
// The other parts get both: they read and write the state object and call these functions
// through `stateFns`; the steps part adds `stateFns.post`, the way to the host.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneState", function (exports) {
  "use strict";

  // Fills `state` from the document's config (at once) and the document (at its start), and
  // `stateFns` with the functions the other parts call. Its source is embedded whole, so all it
  // uses comes in as arguments or is a pane helper.
  function plorimethPaneState(state, stateFns, config) {
    state.C = config;
    stateFns.readTheme = readTheme;
    stateFns.channelColor = channelColor;
    stateFns.kindColor = kindColor;
    stateFns.visibleWindow = visibleWindow;
    stateFns.setText = setText;
    stateFns.q = q;
    stateFns.hexHint = hexHint;
    stateFns.win = win;
    stateFns.identity = identity;
    stateFns.screenX = screenX;
    stateFns.timeX = timeX;
    stateFns.baseX = baseX;
    stateFns.yOf = yOf;
    stateFns.usableRange = usableRange;
    stateFns.sameWindow = sameWindow;

    function q(name) {
      return state.doc.querySelector("[" + name + "]");
    }

    function sameWindow(a, b) {
      return a.visibleStartUs === b.visibleStartUs && a.visibleEndUs === b.visibleEndUs;
    }

    function readTheme() {
      var style = getComputedStyle(state.doc.body);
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
      for (var key in names) state.T[key] = style.getPropertyValue(names[key]).trim();
      state.T.ch = [0, 1, 2, 3].map(function (i) {
        return style.getPropertyValue("--sx-ch-" + i).trim();
      });
      state.T.mk = [0, 1, 2, 3, 4, 5].map(function (i) {
        return style.getPropertyValue("--sx-mk-" + i).trim();
      });
    }

    function channelColor(c, index) {
      if (typeof c.colorHint === "string" && /^#[0-9a-fA-F]{6}$/.test(c.colorHint)) return c.colorHint;
      return state.T.ch[index % 4];
    }

    function kindColor(id) {
      return state.T.mk[markerKindIndex(id)];
    }

    function hexHint(v) {
      return typeof v === "string" && /^#[0-9a-fA-F]{3,8}$/.test(v) ? v : null;
    }

    function win() {
      var s = finiteNumber(state.model.visibleStartUs) ? state.model.visibleStartUs : 0;
      var e = finiteNumber(state.model.visibleEndUs) ? state.model.visibleEndUs : 0;
      return { start: s, end: e, span: e - s > 0 ? e - s : 0 };
    }

    function identity() {
      return state.view.scale === 1 && state.view.panPx === 0;
    }

    function screenX(x) {
      return (x - state.view.anchorX) * state.view.scale + state.view.anchorX + state.view.panPx;
    }

    function timeX(t, w) {
      return screenX(state.PAD_L + ((t - w.start) / w.span) * state.plotW);
    }

    function baseX(p) {
      return state.PAD_L + (p.x / state.globalMaxX) * state.plotW;
    }

    function yOf(c, v) {
      var l = state.local[c.channelId] || { gain: 1, offset: 0 };
      return scaleY(v, c.displayMin, c.displayMax, state.plotH, l.gain, l.offset);
    }

    function usableRange(c) {
      return finiteNumber(c.displayMin) && finiteNumber(c.displayMax) && c.displayMin !== c.displayMax;
    }

    function visibleWindow() {
      var w = win();
      if (!(w.span > 0)) return null;
      return plorimethVisibleWindowFromTransform(
        { visibleStartUs: w.start, visibleEndUs: w.end },
        state.view,
        state.PAD_L,
        state.plotW,
      );
    }

    function setText(el, text) {
      if (el) el.textContent = text;
    }

    // Set up once every part has filled its object.
    return function start() {
      state.doc = document;
      state.model = state.C.model || {};
      state.canvas = q("data-plorimeth-canvas");
      state.overlay = q("data-plorimeth-overlay");
      state.wrap = q("data-plorimeth-canvas-wrap");
      state.detailBox = q("data-plorimeth-marker-detail");
      state.meterSlider = q("data-plorimeth-meter-cursor");
      state.ctx = state.canvas ? state.canvas.getContext("2d") : null;
      state.AXIS_H = 14;
      state.PAD_L = 30;
      state.width = state.canvas ? state.canvas.width : 640;
      state.height = state.canvas ? state.canvas.height : 180;
      state.plotH = Math.max(1, state.height - state.AXIS_H);
      state.plotW = Math.max(1, state.width - state.PAD_L);
      state.channels = Array.isArray(state.model.channels) ? state.model.channels : [];
      state.channels.forEach(function (c) {
        if (c && c.packedPoints) {
          c.points = unpackPlotPoints(c.packedPoints);
          delete c.packedPoints;
        }
      });
      state.markers = Array.isArray(state.model.markers) ? state.model.markers : [];
      state.annotations = Array.isArray(state.model.segmentAnnotations) ? state.model.segmentAnnotations : [];
      state.globalMaxX = 1;
      state.channels.forEach(function (c) {
        (c.points || []).forEach(function (p) {
          if (p.x > state.globalMaxX) state.globalMaxX = p.x;
        });
      });
      state.view = { panPx: 0, scale: 1, anchorX: state.PAD_L };
      state.local = {};
      state.channels.forEach(function (c) {
        state.local[c.channelId] = {
          gain: finiteNumber(c.gain) && c.gain > 0 ? c.gain : 1,
          offset: finiteNumber(c.offset) ? c.offset : 0,
        };
      });
      state.activeId = null;
      state.channels.forEach(function (c) {
        if (c.active) state.activeId = c.channelId;
      });
      state.smoothing = state.C.smoothing !== false;
      state.measure = state.C.measure || { aUs: null, bUs: null, aRealUs: null, bRealUs: null };
      state.meterPresentation = state.C.meters || null;
      state.xyMarker = state.C.xyMarker || null;
      state.xySelectionUs = state.C.xySelectionUs;
      state.meterPending = null;
      state.drawn = null;
      state.paints = 0;
      state.hover = null;
      state.pan = null;
      state.yDrag = null;
      state.zoomTimer = null;
      state.gainTimer = null;
      state.reportTimer = null;
      state.detailHeld = false;
      state.detailText = "";
      state.minimapPending = null;
      state.minimapDragging = false;
      // The device point of the drag in progress where it was last seen, and the notches given
      // after its release before the document was handed the release (plorimeth-pane-input.js).
      state.dragAt = null;
      state.afterRelease = [];
      // A wheel step's window waiting for the drag in progress to end.
      state.settleAfterDrag = false;
      // What the host holds of the view, and the presses not yet posted (plorimeth-pane-steps.js).
      state.told = null;
      state.queue = [];
      state.laneBars = [];
      state.identityKey = null;
      state.T = {};
      // Every action goes to the host as one message carrying the document's request token.
      state.hostApi = window._hostApi || (typeof acquireHostApi === "function" ? acquireHostApi() : null);
      window._hostApi = state.hostApi;
      // The host's hand-over between the documents of a view (host-services.js), where it has one.
      state.handover = window.plorimethHandover || null;
    };
  }

  exports.part = plorimethPaneState;
});
