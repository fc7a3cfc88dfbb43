// The pane's state and its geometry: the one state object of the pane, which holds data only
// (the elements of the document, the draw model and the user's view of it: window, pan and
// zoom, gains, calipers, hover, timers; the theme's colours), and the functions over it (the
// mappings from time and value to canvas pixels, the theme's colours, the document's elements
// and the host's messages). The other parts get both: they read and write the state object and
// call these functions through `stateFns`.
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
    stateFns.post = post;
    stateFns.hexHint = hexHint;
    stateFns.win = win;
    stateFns.identity = identity;
    stateFns.screenX = screenX;
    stateFns.timeX = timeX;
    stateFns.baseX = baseX;
    stateFns.yOf = yOf;
    stateFns.usableRange = usableRange;
    stateFns.keep = keep;
    stateFns.postQueued = postQueued;
    stateFns.picksWindow = picksWindow;
    stateFns.sameWindow = sameWindow;

    function q(name) {
      return state.doc.querySelector("[" + name + "]");
    }

    // True when the host took the action (see `send` below). A step of the document's own that
    // the host cannot take is kept as what the document shows.
    function post(action, payload) {
      return send(action, payload || {}, { own: true });
    }

    // Posts an action the document before could not (`queued` below), as given on the window
    // it showed then; true when the host took it. Refused, it stays where it is in the queue.
    function postQueued(a) {
      return send(a.action, a.payload, { own: true, shown: a.shown });
    }

    // The document's own steps: its window, a channel's gain and offset, its size. One the host
    // cannot take is not lost: what it would have said is what the document shows, which the
    // next document takes on and settles (`keep`); its size the next document reports itself.
    var OWN_STEPS = ["setTimeViewport", "setChannelDisplay", "reportViewport"];

    // Posts an action to the host, and notes what the host has been told; true when the host
    // took it. Once the host has begun this document's successor, an action would be dropped:
    // any the user gave other than the document's own steps (a button, a slider, a point to
    // measure) is kept in order, with the window shown as it was given, for the successor to
    // post (plorimeth-pane-input.js).
    function send(action, payload, how) {
      if (!state.hostApi) return false;
      if (state.handover && !state.handover.current()) {
        if (!(how.own && OWN_STEPS.indexOf(action) >= 0)) queue(action, payload);
        return false;
      }
      state.hostApi.postMessage({
        command: "plorimethAction",
        action: action,
        request_token: state.C.requestToken,
        presentation_origin: window.presentationOrigin === undefined ? null : window.presentationOrigin,
        payload: payload,
      });
      told(action, payload, how.shown);
      keep();
      return true;
    }

    function queue(action, payload) {
      var last = state.queued[state.queued.length - 1];
      // Of a slider moved while no post is taken, only where it ended counts.
      if (last && last.action === action && /Cursor$/.test(action)) state.queued.pop();
      state.queued.push({ action: action, payload: payload, shown: visibleWindow() });
      keep();
    }

    // The actions answered with a window the host picks (recording-actions.js): the steps
    // shown before one are overtaken by it, and those after it are made on what it answers.
    var HOST_WINDOWS = ["fit", "fullCapture", "navJumpNext", "navJumpPrev", "panLeft", "panRight", "zoomIn", "zoomOut"];

    function picksWindow(action) {
      return HOST_WINDOWS.indexOf(action) >= 0;
    }

    // What the host has been told of the view, after an action it took: the window it will
    // show (null when it picks one) and the window the document showed as it was told (or, for
    // an action the document before kept, as it was given: `shown`), and each channel's gain
    // and offset as the document showed them (a reset the host makes of them is answered, and
    // the steps after it are made on what it answers).
    function told(action, p, shown) {
      if (action === "setTimeViewport") {
        state.told.window = { visibleStartUs: p.visible_start_us, visibleEndUs: p.visible_end_us };
        state.told.shown = shown || visibleWindow() || state.told.window;
      } else if (HOST_WINDOWS.indexOf(action) >= 0 && (shown || visibleWindow())) {
        state.told.window = null;
        state.told.shown = shown || visibleWindow();
      } else if (action === "setChannelDisplay" && state.local[p.channel_id]) {
        var l = state.local[p.channel_id];
        state.told.channels[p.channel_id] = { gain: l.gain, offset: l.offset };
      }
    }

    function sameWindow(a, b) {
      return a.visibleStartUs === b.visibleStartUs && a.visibleEndUs === b.visibleEndUs;
    }

    // What the document shows beyond what the host has been told, for the next document of the
    // view to take on (plorimeth-pane-input.js), so that no step the user gave while an answer
    // was on its way is lost with this document: the window shown and the one shown when the
    // host was last told of one, each changed channel's gain and offset and what it was told
    // of them, the drag in progress, and the actions it could not post (`queued`).
    function keep() {
      if (!state.handover) return;
      var shown = visibleWindow();
      var from = state.told.shown;
      var to = state.told.window;
      var channels = [];
      for (var id in state.local) {
        var l = state.local[id];
        var t = state.told.channels[id];
        if (t && (l.gain !== t.gain || l.offset !== t.offset))
          channels.push({ id: id, fromGain: t.gain, fromOffset: t.offset, gain: l.gain, offset: l.offset });
      }
      var drag = null;
      if (state.minimapDragging) drag = { kind: "minimap" };
      else if (state.yDrag) drag = { kind: "offset", id: state.yDrag.id, x: state.dragAt.x, y: state.dragAt.y };
      else if (state.pan) drag = { kind: "pan", x: state.dragAt.x, y: state.dragAt.y };
      state.handover.keep({
        window:
          shown && from && !sameWindow(shown, from)
            ? {
                fromStartUs: from.visibleStartUs,
                fromEndUs: from.visibleEndUs,
                startUs: shown.visibleStartUs,
                endUs: shown.visibleEndUs,
                toldStartUs: to ? to.visibleStartUs : null,
                toldEndUs: to ? to.visibleEndUs : null,
              }
            : null,
        channels: channels,
        drag: drag,
        queued: state.queued,
      });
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
      // The device point of the drag in progress where it was last seen.
      state.dragAt = null;
      // What the host knows of the view (see `told`): at first, what the document was given.
      var own = win().span > 0 ? { visibleStartUs: win().start, visibleEndUs: win().end } : null;
      state.told = { window: own, shown: own, channels: {} };
      // The actions the user gave that the host could not take yet, in order (`send`).
      state.queued = [];
      for (var id in state.local)
        state.told.channels[id] = { gain: state.local[id].gain, offset: state.local[id].offset };
      state.laneBars = [];
      state.identityKey = null;
      state.T = {};
      // Every action goes to the host as one message carrying the document's request token.
      state.hostApi = window._hostApi || (typeof acquireHostApi === "function" ? acquireHostApi() : null);
      window._hostApi = state.hostApi;
      // The host's hand-over between the documents of a view (host-services.js), where it has one.
      state.handover = window.plorimethHandover || null;
      // The document's buttons and sliders post through this.
      window.plorimethPost = function (action, payload) {
        return send(action, payload || {}, { own: false });
      };
    };
  }

  exports.part = plorimethPaneState;
});
