// XY: the trajectory, marker and cursor slider of the XY pane.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneXy", function (exports) {
  "use strict";

  // Fills `xyPane` (the other parts' `xy`) with the functions the other parts call. Its source
  // is embedded whole, so all it uses comes in as arguments or is a pane helper.
  function plorimethPaneXy(xyPane, state, stateFns, drawing, spectrum) {
    xyPane.drawXy = drawXy;

    function drawXy() {
      var xy = state.model.xy;
      var el = stateFns.q("data-plorimeth-xy-canvas");
      if (!xy || !xy.xChannelId || !xy.yChannelId || !el) return;
      stateFns.setText(
        stateFns.q("data-plorimeth-xy-cursor-text"),
        finiteNumber(state.xySelectionUs) ? (state.xySelectionUs / 1e6).toFixed(3) + " s" : "",
      );
      var P = spectrum.paneContext(el, 300, 200);
      var c2 = P.c;
      var rows = xy.points || [];
      var range = xyRanges(rows, xy.bounds);
      var texts = xyTickTexts(range.x, range.y);
      var frame = xyFrame(c2, P, texts.y);
      drawXyTitles(c2, P, xy, frame);
      if (!rows.length) return;
      var xr = range.x;
      var yr = range.y;
      var X = function (v) {
        return frame.L + ((v - xr[0]) / (xr[1] - xr[0])) * frame.pw;
      };
      var Y = function (v) {
        return frame.TOP + frame.ph - ((v - yr[0]) / (yr[1] - yr[0])) * frame.ph;
      };
      drawXyGrid(c2, P, frame, texts);
      drawXyTrajectory(c2, rows, X, Y);
      drawXyMarker(c2, xy, X, Y);
    }

    // The value ranges of the trajectory (its given bounds, else those of its points), each
    // widened by a twentieth on both sides; null without points.
    function xyRanges(rows, bounds) {
      var b = bounds;
      if (rows.length && !b) {
        b = { xMin: Infinity, xMax: -Infinity, yMin: Infinity, yMax: -Infinity };
        rows.forEach(function (r) {
          b.xMin = Math.min(b.xMin, r[1]);
          b.xMax = Math.max(b.xMax, r[1]);
          b.yMin = Math.min(b.yMin, r[2]);
          b.yMax = Math.max(b.yMax, r[2]);
        });
      }
      var widen = function (lo, hi) {
        var span = hi - lo;
        if (!(span > 0)) {
          span = Math.abs(lo) / 10 || 1;
          lo -= span / 2;
          hi = lo + span;
        }
        return [lo - span * 0.05, hi + span * 0.05];
      };
      var xr = rows.length ? widen(b.xMin, b.xMax) : null;
      var yr = rows.length ? widen(b.yMin, b.yMax) : null;
      return { x: xr, y: yr };
    }

    // The tick texts at the quarters of each range, made distinct.
    function xyTickTexts(xr, yr) {
      var quarters = [0, 1, 2, 3, 4];
      var xTexts = xr
        ? distinctNumberTexts(
            quarters.map(function (k) {
              return xr[0] + (k / 4) * (xr[1] - xr[0]);
            }),
            xyNumberText,
          )
        : [];
      var yTexts = yr
        ? distinctNumberTexts(
            quarters.map(function (k) {
              return yr[1] - (k / 4) * (yr[1] - yr[0]);
            }),
            xyNumberText,
          )
        : [];
      return { x: xTexts, y: yTexts };
    }

    // The plot's box in the canvas: the left margin grows to fit the y labels.
    function xyFrame(c2, P, yTexts) {
      var L = 52;
      // The y labels sit between the rotated axis title and the plot.
      c2.font = "10px sans-serif";
      yTexts.forEach(function (t) {
        L = Math.max(L, Math.ceil(c2.measureText(t).width) + 24);
      });
      var B = 30;
      var TOP = 8;
      var R = 10;
      var pw = P.w - L - R;
      var ph = P.h - TOP - B;
      return { L: L, TOP: TOP, pw: pw, ph: ph };
    }

    // The axis titles (the y one rotated) and the plot's frame.
    function drawXyTitles(c2, P, xy, frame) {
      var L = frame.L;
      var TOP = frame.TOP;
      var pw = frame.pw;
      var ph = frame.ph;
      c2.font = "10px sans-serif";
      c2.fillStyle = state.T.axisText || "#c8d0d4";
      c2.textAlign = "center";
      c2.textBaseline = "bottom";
      c2.fillText("X: " + (xy.xName || xy.xChannelId) + (xy.xUnit ? " (" + xy.xUnit + ")" : ""), L + pw / 2, P.h - 4);
      c2.save();
      c2.translate(11, TOP + ph / 2);
      c2.rotate(-Math.PI / 2);
      c2.textBaseline = "middle";
      c2.fillText("Y: " + (xy.yName || xy.yChannelId) + (xy.yUnit ? " (" + xy.yUnit + ")" : ""), 0, 0);
      c2.restore();
      c2.strokeStyle = state.T.axis;
      c2.strokeRect(L + 0.5, TOP + 0.5, pw, ph);
    }

    // The grid at the quarters with their tick texts.
    function drawXyGrid(c2, P, frame, texts) {
      var L = frame.L;
      var TOP = frame.TOP;
      var pw = frame.pw;
      var ph = frame.ph;
      var xTexts = texts.x;
      var yTexts = texts.y;
      c2.strokeStyle = state.T.grid;
      c2.lineWidth = 1;
      c2.fillStyle = state.T.axisText || "#c8d0d4";
      for (var k = 0; k <= 4; k++) {
        var gx = L + (k / 4) * pw;
        var gy = TOP + (k / 4) * ph;
        c2.beginPath();
        c2.moveTo(gx, TOP);
        c2.lineTo(gx, TOP + ph);
        c2.moveTo(L, gy);
        c2.lineTo(L + pw, gy);
        c2.stroke();
        c2.textAlign = "center";
        c2.textBaseline = "top";
        var xw = c2.measureText(xTexts[k]).width / 2;
        c2.fillText(xTexts[k], Math.min(P.w - xw - 1, Math.max(L + xw, gx)), TOP + ph + 2);
        c2.textAlign = "right";
        c2.textBaseline = k === 0 ? "top" : k === 4 ? "bottom" : "middle";
        c2.fillText(yTexts[k], L - 3, gy);
      }
    }

    // The trajectory: runs joined by lines, and a lone point of a run as a dot.
    function drawXyTrajectory(c2, rows, X, Y) {
      c2.strokeStyle = "#5fb3d4";
      c2.fillStyle = "#5fb3d4";
      c2.lineWidth = 1.2;
      c2.beginPath();
      rows.forEach(function (r, i) {
        if (i === 0 || r[3] !== 0) c2.moveTo(X(r[1]), Y(r[2]));
        else c2.lineTo(X(r[1]), Y(r[2]));
      });
      c2.stroke();
      rows.forEach(function (r, i) {
        var next = rows[i + 1];
        if (r[3] !== 0 && (!next || next[3] !== 0)) {
          c2.beginPath();
          c2.arc(X(r[1]), Y(r[2]), 1.5, 0, 2 * Math.PI);
          c2.fill();
        }
      });
    }

    // The marker at the cursor, when the reading there is current and of this pair and window.
    function drawXyMarker(c2, xy, X, Y) {
      var m = state.xyMarker;
      var src = state.model.source && state.model.source.replayId;
      if (
        m &&
        m.status === "current" &&
        finiteNumber(m.x) &&
        finiteNumber(m.y) &&
        m.xChannelId === xy.xChannelId &&
        m.yChannelId === xy.yChannelId &&
        (!src || m.replayId === src) &&
        m.cursorUs >= xy.windowStartUs &&
        m.cursorUs < xy.windowEndUs &&
        m.cursorUs === state.xySelectionUs
      ) {
        c2.beginPath();
        c2.arc(X(m.x), Y(m.y), 4.5, 0, 2 * Math.PI);
        c2.fillStyle = "#d4a25f";
        c2.fill();
        c2.lineWidth = 1.5;
        c2.strokeStyle = state.T.plotBg;
        c2.stroke();
      }
    }

    // Set up once every part has filled its object.
    return function start() {
      var pendingFrame = null;
      window.plorimethXyCursor = function (slider, commit) {
        var value = Number(slider.value);
        if (!isFinite(value)) return;
        state.xySelectionUs = value;
        stateFns.setText(stateFns.q("data-plorimeth-xy-cursor-text"), (value / 1e6).toFixed(3) + " s");
        state.model.navCursorUs = value;
        state.model.navJumpFromUs = null;
        if (pendingFrame === null) {
          pendingFrame = requestAnimationFrame(function () {
            pendingFrame = null;
            drawing.draw(null, null);
          });
        }
        stateFns.post("xyCursor", { cursor_us: value, commit: Boolean(commit) });
      };
    };
  }

  exports.part = plorimethPaneXy;
});
