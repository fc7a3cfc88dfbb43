// Messages and reports: the canvas kept at its box size and the size reported to the host,
// the host's messages to the document, and the reports the self-test reads.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneMessages", function (exports) {
  "use strict";

  // Fills `messages` with the functions the other parts call. Its source is embedded whole, so
  // all it uses comes in as arguments or is a pane helper.
  function plorimethPaneMessages(messages, state, stateFns, drawing, axes, xy, input) {
    messages.resize = resize;
    messages.report = report;
    messages.scheduleReport = scheduleReport;
    messages.armRatioQuery = armRatioQuery;

    // ---------------------------------------------------------------------------------
    // Size of the canvas and its report.
    function resize() {
      if (!state.wrap || !state.canvas) return;
      var rect = state.wrap.getBoundingClientRect();
      var cssW = Math.round(rect.width);
      var cssH = Math.round(rect.height);
      if (!cssW || !cssH) return;
      var ratio = Math.min(4, Math.max(1, window.devicePixelRatio || 1));
      var dw = Math.round(Math.min(8192, Math.max(80, cssW)) * ratio);
      var dh = Math.round(Math.min(800, Math.max(120, cssH)) * ratio);
      if (dw === state.canvas.width && dh === state.canvas.height) return;
      // A pan or zoom not yet settled keeps the window it shows: its transform is in pixels of
      // the plot it was made on.
      var kept = stateFns.identity() ? null : stateFns.visibleWindow();
      state.canvas.width = dw;
      state.canvas.height = dh;
      if (state.overlay) {
        state.overlay.width = dw;
        state.overlay.height = dh;
      }
      state.width = dw;
      state.height = dh;
      state.plotH = Math.max(1, state.height - state.AXIS_H);
      state.PAD_L = axes.leftPad();
      state.plotW = Math.max(1, state.width - state.PAD_L);
      var w = stateFns.win();
      var view = { panPx: 0, scale: 1, anchorX: state.PAD_L };
      if (kept) {
        view.scale = w.span / (kept.visibleEndUs - kept.visibleStartUs);
        view.panPx = (-(kept.visibleStartUs - w.start) / w.span) * state.plotW * view.scale;
      }
      // A drag goes on from the same window.
      state.view = view;
      input.rebaseDrag();
      drawing.draw(
        state.hover && !state.pan && !state.yDrag ? state.hover.x : null,
        state.hover ? state.hover.y : null,
      );
    }

    function report() {
      if (!state.wrap) return;
      var rect = state.wrap.getBoundingClientRect();
      var w = Math.round(rect.width);
      var h = Math.round(rect.height);
      if (w > 0 && h > 0)
        stateFns.post("reportViewport", {
          plot_pixel_width: w,
          plot_pixel_height: h,
          device_pixel_ratio: window.devicePixelRatio || 1,
        });
    }

    function scheduleReport() {
      clearTimeout(state.reportTimer);
      state.reportTimer = setTimeout(function () {
        state.reportTimer = null;
        report();
      }, 160);
    }

    function armRatioQuery() {
      if (!window.matchMedia) return;
      var mq = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      var once = function () {
        if (mq.removeEventListener) mq.removeEventListener("change", once);
        resize();
        scheduleReport();
        armRatioQuery();
      };
      if (mq.addEventListener) mq.addEventListener("change", once);
    }

    function envelope(value) {
      if (state.C.mode === "replay" && !state.model.source)
        return { state: "unavailable", source: null, revision: null, value: null, reason: "no_graph" };
      return {
        state: "applied",
        source: drawing.sourceRecord(),
        revision: state.model.source ? state.model.source.requestToken : null,
        value: value,
        reason: null,
      };
    }

    // Set up once every part has filled its object.
    return function start() {
      // ---------------------------------------------------------------------------------
      // Messages from the host, reports for the self-test, slider keys.
      window.addEventListener("message", function (e) {
        var m = e.data || {};
        if (m.command === "plorimethReplayMeters") {
          var p = m.presentation;
          if (state.C.drawKind !== "meters" || !p || p.replayId !== state.C.selectedReplayId) return;
          state.meterPresentation = p;
          var slider = stateFns.q("data-plorimeth-meter-cursor");
          stateFns.setText(stateFns.q("data-plorimeth-meter-cursor-text"), p.cursor || "");
          if (slider) {
            if (state.meterPending === null || state.meterPending === p.cursorUs) {
              if (state.meterPending === p.cursorUs) state.meterPending = null;
              slider.value = String(p.cursorUs);
            }
          }
          drawing.draw(null, null);
        } else if (m.command === "plorimethXyMarker") {
          state.xyMarker = m.marker || null;
          xy.drawXy();
        } else if (m.command === "plorimethOverview") {
          state.C.overview = m.overview || null;
          drawing.draw(null, null);
        }
      });
      window.presentationParts = window.presentationParts || {};
      window.presentationParts.graph = function () {
        var v = stateFns.visibleWindow();
        var displays = {};
        state.channels.forEach(function (c) {
          displays[c.channelId] = {
            gain: state.local[c.channelId].gain,
            offset: state.local[c.channelId].offset,
            coupling: c.coupling,
            visible: c.visible,
            auto: c.auto,
          };
        });
        var ranges = {};
        var meters = (state.meterPresentation && state.meterPresentation.meters) || {};
        for (var id in meters) ranges[id] = { lo: meters[id].lo, hi: meters[id].hi, auto: meters[id].auto };
        return envelope({
          mode: state.C.mode,
          frozen: false,
          gesture_active:
            !stateFns.identity() ||
            state.zoomTimer !== null ||
            state.gainTimer !== null ||
            Boolean(state.pan) ||
            Boolean(state.yDrag) ||
            state.minimapDragging,
          channels: state.channels
            .filter(function (c) {
              return c.visible;
            })
            .map(function (c) {
              return c.channelId;
            }),
          channel_display: displays,
          active_channel_id: state.activeId,
          horizontal_mode: "roll",
          display_mode: state.C.drawKind === "meters" ? "meters" : "waveform",
          trace_smoothing: state.smoothing,
          meter_kinds: state.C.meterKinds || {},
          meter_order: state.C.meterOrder || [],
          visible_start_us: v ? v.visibleStartUs : state.model.visibleStartUs,
          visible_end_us: v ? v.visibleEndUs : state.model.visibleEndUs,
          autoscale: !state.model.display || state.model.display.autoscale !== false,
          common_scale: Boolean(state.model.display && state.model.display.commonScale),
          spectrum_channel_id: state.model.spectrum ? state.model.spectrum.channelId : null,
          meter_ranges: ranges,
          drawn: state.drawn,
          // What the lanes' row said of each track whose lanes could not be read: the lines
          // drawn, whether they are the whole text, and where the words end.
          unread_lanes: state.unreadDrawn || [],
          plot_height_px: state.plotH,
          canvas_visible: null,
        });
      };
      window.presentationParts.navigation = function () {
        var targets = [];
        state.doc.querySelectorAll("[data-plorimeth-nav-target]").forEach(function (el) {
          var key;
          try {
            key = JSON.parse(el.getAttribute("data-plorimeth-nav-target"));
          } catch (err) {
            key = null;
          }
          targets.push({
            key: key,
            label: el.getAttribute("data-plorimeth-nav-label"),
            selected: el.getAttribute("data-plorimeth-nav-selected") === "1",
          });
        });
        return envelope({
          caliper_a_us: finiteNumber(state.measure.aUs) ? state.measure.aUs : null,
          caliper_b_us: finiteNumber(state.measure.bUs) ? state.measure.bUs : null,
          nav_cursor_us: finiteNumber(state.model.navCursorUs) ? state.model.navCursorUs : null,
          nav_jump_from_us: finiteNumber(state.model.navJumpFromUs) ? state.model.navJumpFromUs : null,
          meter_cursor_us: state.meterSlider ? Number(state.meterSlider.value) : null,
          meter_cursor_pending_us: state.meterPending,
          targets: targets,
          selected_target_keys: targets
            .filter(function (t) {
              return t.selected;
            })
            .map(function (t) {
              return t.key;
            }),
        });
      };
    };
  }

  exports.part = plorimethPaneMessages;
});
