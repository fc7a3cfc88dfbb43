// Messages and reports: the canvas kept at its box size and the size reported to the host,
// the host's messages to the document, and the reports the self-test reads.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneMessages", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneMessages(shared) {
    shared.resize = resize;
    shared.report = report;
    shared.scheduleReport = scheduleReport;
    shared.armRatioQuery = armRatioQuery;

    // ---------------------------------------------------------------------------------
    // Size of the canvas and its report.
    function resize() {
      if (!shared.wrap || !shared.canvas) return;
      var rect = shared.wrap.getBoundingClientRect();
      var cssW = Math.round(rect.width);
      var cssH = Math.round(rect.height);
      if (!cssW || !cssH) return;
      var ratio = Math.min(4, Math.max(1, window.devicePixelRatio || 1));
      var dw = Math.round(Math.min(8192, Math.max(80, cssW)) * ratio);
      var dh = Math.round(Math.min(800, Math.max(120, cssH)) * ratio);
      if (dw === shared.canvas.width && dh === shared.canvas.height) return;
      // A pan or zoom not yet settled keeps the window it shows: its transform is in pixels of
      // the plot it was made on.
      var kept = shared.identity() ? null : shared.visibleWindow();
      shared.canvas.width = dw;
      shared.canvas.height = dh;
      if (shared.overlay) {
        shared.overlay.width = dw;
        shared.overlay.height = dh;
      }
      shared.width = dw;
      shared.height = dh;
      shared.plotH = Math.max(1, shared.height - shared.AXIS_H);
      shared.PAD_L = shared.leftPad();
      shared.plotW = Math.max(1, shared.width - shared.PAD_L);
      var w = shared.win();
      var view = { panPx: 0, scale: 1, anchorX: shared.PAD_L };
      if (kept) {
        view.scale = w.span / (kept.visibleEndUs - kept.visibleStartUs);
        view.panPx = (-(kept.visibleStartUs - w.start) / w.span) * shared.plotW * view.scale;
      }
      // A drag goes on from the same window.
      if (shared.pan) shared.pan.panPx += view.panPx - shared.view.panPx;
      shared.view = view;
      shared.draw(
        shared.hover && !shared.pan && !shared.yDrag ? shared.hover.x : null,
        shared.hover ? shared.hover.y : null,
      );
    }

    function report() {
      if (!shared.wrap) return;
      var rect = shared.wrap.getBoundingClientRect();
      var w = Math.round(rect.width);
      var h = Math.round(rect.height);
      if (w > 0 && h > 0)
        shared.post("reportViewport", {
          plot_pixel_width: w,
          plot_pixel_height: h,
          device_pixel_ratio: window.devicePixelRatio || 1,
        });
    }

    function scheduleReport() {
      clearTimeout(shared.reportTimer);
      shared.reportTimer = setTimeout(function () {
        shared.reportTimer = null;
        shared.report();
      }, 160);
    }

    function armRatioQuery() {
      if (!window.matchMedia) return;
      var mq = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      var once = function () {
        if (mq.removeEventListener) mq.removeEventListener("change", once);
        shared.resize();
        shared.scheduleReport();
        shared.armRatioQuery();
      };
      if (mq.addEventListener) mq.addEventListener("change", once);
    }

    shared.envelope = function (value) {
      if (shared.C.mode === "replay" && !shared.model.source)
        return { state: "unavailable", source: null, revision: null, value: null, reason: "no_graph" };
      return {
        state: "applied",
        source: shared.sourceRecord(),
        revision: shared.model.source ? shared.model.source.requestToken : null,
        value: value,
        reason: null,
      };
    };

    // Set up once every part has put its functions on `shared`.
    return function start() {
      // ---------------------------------------------------------------------------------
      // Messages from the host, reports for the self-test, slider keys.
      window.addEventListener("message", function (e) {
        var m = e.data || {};
        if (m.command === "plorimethReplayMeters") {
          var p = m.presentation;
          if (shared.C.drawKind !== "meters" || !p || p.replayId !== shared.C.selectedReplayId) return;
          shared.meterPresentation = p;
          var slider = shared.q("data-plorimeth-meter-cursor");
          shared.setText(shared.q("data-plorimeth-meter-cursor-text"), p.cursor || "");
          if (slider) {
            if (shared.meterPending === null || shared.meterPending === p.cursorUs) {
              if (shared.meterPending === p.cursorUs) shared.meterPending = null;
              slider.value = String(p.cursorUs);
            }
          }
          shared.draw(null, null);
        } else if (m.command === "plorimethXyMarker") {
          shared.xyMarker = m.marker || null;
          shared.drawXy();
        } else if (m.command === "plorimethOverview") {
          shared.C.overview = m.overview || null;
          shared.draw(null, null);
        }
      });
      window.presentationParts = window.presentationParts || {};
      window.presentationParts.graph = function () {
        var v = shared.visibleWindow();
        var displays = {};
        shared.channels.forEach(function (c) {
          displays[c.channelId] = {
            gain: shared.local[c.channelId].gain,
            offset: shared.local[c.channelId].offset,
            coupling: c.coupling,
            visible: c.visible,
            auto: c.auto,
          };
        });
        var ranges = {};
        var meters = (shared.meterPresentation && shared.meterPresentation.meters) || {};
        for (var id in meters) ranges[id] = { lo: meters[id].lo, hi: meters[id].hi, auto: meters[id].auto };
        return shared.envelope({
          mode: shared.C.mode,
          frozen: false,
          gesture_active:
            !shared.identity() ||
            shared.zoomTimer !== null ||
            Boolean(shared.pan) ||
            Boolean(shared.yDrag) ||
            shared.minimapDragging,
          channels: shared.channels
            .filter(function (c) {
              return c.visible;
            })
            .map(function (c) {
              return c.channelId;
            }),
          channel_display: displays,
          active_channel_id: shared.activeId,
          horizontal_mode: "roll",
          display_mode: shared.C.drawKind === "meters" ? "meters" : "waveform",
          trace_smoothing: shared.smoothing,
          meter_kinds: shared.C.meterKinds || {},
          meter_order: shared.C.meterOrder || [],
          visible_start_us: v ? v.visibleStartUs : shared.model.visibleStartUs,
          visible_end_us: v ? v.visibleEndUs : shared.model.visibleEndUs,
          autoscale: !shared.model.display || shared.model.display.autoscale !== false,
          common_scale: Boolean(shared.model.display && shared.model.display.commonScale),
          spectrum_channel_id: shared.model.spectrum ? shared.model.spectrum.channelId : null,
          meter_ranges: ranges,
          drawn: shared.drawn,
          canvas_visible: null,
        });
      };
      window.presentationParts.navigation = function () {
        var targets = [];
        shared.doc.querySelectorAll("[data-plorimeth-nav-target]").forEach(function (el) {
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
        return shared.envelope({
          caliper_a_us: finiteNumber(shared.measure.aUs) ? shared.measure.aUs : null,
          caliper_b_us: finiteNumber(shared.measure.bUs) ? shared.measure.bUs : null,
          nav_cursor_us: finiteNumber(shared.model.navCursorUs) ? shared.model.navCursorUs : null,
          nav_jump_from_us: finiteNumber(shared.model.navJumpFromUs) ? shared.model.navJumpFromUs : null,
          meter_cursor_us: shared.meterSlider ? Number(shared.meterSlider.value) : null,
          meter_cursor_pending_us: shared.meterPending,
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
