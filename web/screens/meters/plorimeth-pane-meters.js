// Meters: the tile layout of the meter screen (values, bars and gauges with their zones) and
// the replay slider that moves the meter cursor.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneMeters", function (exports, modules) {
  "use strict";

  // Fills `meters` with the functions the other parts call. Its source is embedded whole, so
  // all it uses comes in as arguments or is a pane helper.
  function plorimethPaneMeters(meters, state, stateFns, drawing) {
    meters.drawMeters = drawMeters;

    // ---------------------------------------------------------------------------------
    // Meter tiles.
    function drawMeters() {
      var tiles = state.channels.filter(function (c) {
        return c.visible;
      });
      var order = state.C.meterOrder || [];
      var place = function (c) {
        var i = order.indexOf(c.channelId);
        return i < 0 ? order.length + tiles.indexOf(c) : i;
      };
      tiles = tiles.slice().sort(function (a, b) {
        return place(a) - place(b);
      });
      var out = [];
      if (tiles.length) {
        var L = meterTileLayout(tiles.length, state.width, state.height);
        var numericFont = Math.min(34, Math.max(16, Math.floor(L.tileHeight * 0.26)));
        var smallFont = Math.min(24, Math.max(13, Math.floor(L.tileHeight * 0.17)));
        tiles.forEach(function (c, i) {
          var x = (i % L.columns) * L.tileWidth;
          var y = Math.floor(i / L.columns) * L.tileHeight;
          out.push({
            channel_id: c.channelId,
            value_shown: drawTile(c, x, y, L.tileWidth, L.tileHeight, numericFont, smallFont),
          });
        });
      }
      drawReadFailure();
      state.drawn = drawing.recordPaint(
        "meters",
        out,
        !out.some(function (t) {
          return t.value_shown;
        }),
      );
    }

    // A reading whose read failed says so over the tiles, in the failure's words, and the
    // panel's pill says failed until a reading comes.
    function readFailed() {
      var p = state.meterPresentation;
      return Boolean(p) && typeof p.failure === "string";
    }
    function drawReadFailure() {
      var p = state.meterPresentation;
      var failed = readFailed();
      paneStreamReadPill(failed, meterWord("failedStatus"));
      if (!failed) {
        state.canvas.removeAttribute("aria-label");
        return;
      }
      var text = [meterWord("unread"), p.failure].filter(Boolean).join("\n");
      state.canvas.setAttribute("aria-label", text);
      drawing.drawMessage(text, 0, state.width, state.height);
    }

    function meterWord(key) {
      var words = state.C.meterText || {};
      return typeof words[key] === "string" ? words[key] : "";
    }

    function zoneStyle(zoneClass) {
      if (zoneClass === "danger") return { colour: state.T.zoneDanger, dash: [2, 2] };
      if (zoneClass === "outside_normal") return { colour: state.T.zoneOutside, dash: [6, 3] };
      return { colour: state.T.zoneNormal, dash: [] };
    }

    // A zone band in its tone and line pattern, so classes differ without colour.
    function strokeZone(zoneClass, path) {
      var zs = zoneStyle(zoneClass);
      state.ctx.strokeStyle = zs.colour;
      state.ctx.setLineDash(zs.dash);
      state.ctx.lineWidth = 3;
      state.ctx.beginPath();
      path();
      state.ctx.stroke();
      state.ctx.setLineDash([]);
      state.ctx.lineWidth = 1;
    }

    function drawTile(c, x, y, tw, th, numericFont, smallFont) {
      var colour = stateFns.channelColor(c, state.channels.indexOf(c));
      var p = state.meterPresentation;
      var value =
        p && p.status === "current" && p.values && finiteNumber(p.values[c.channelId]) ? p.values[c.channelId] : null;
      var meterView = p && p.meters ? p.meters[c.channelId] || null : null;
      state.ctx.setLineDash([]);
      state.ctx.lineWidth = 1;
      state.ctx.strokeStyle = state.T.grid;
      state.ctx.strokeRect(x + 4.5, y + 4.5, tw - 9, th - 9);
      var footer = y + th - 12;
      state.ctx.fillStyle = colour;
      state.ctx.fillRect(x + 12, footer - 5, 10, 10);
      var reserved = 0;
      state.ctx.font = "bold 11px monospace";
      ((meterView && meterView.zones) || []).forEach(function (z) {
        reserved = Math.max(reserved, state.ctx.measureText(meterWord(z.zoneClass)).width);
      });
      state.ctx.save();
      state.ctx.beginPath();
      state.ctx.rect(x + 28, footer - 8, Math.max(0, tw - 28 - 14 - reserved - 6), 16);
      state.ctx.clip();
      state.ctx.font = "11px monospace";
      state.ctx.fillStyle = state.T.axisText;
      state.ctx.textAlign = "left";
      state.ctx.textBaseline = "middle";
      state.ctx.fillText(c.name || c.channelId, x + 28, footer);
      state.ctx.restore();
      if (value === null) {
        // A tile without a value says so instead of looking unfinished; a read that failed
        // says why over every tile.
        if (readFailed()) return false;
        state.ctx.font = smallFont + "px monospace";
        state.ctx.fillStyle = state.T.axisText;
        state.ctx.textAlign = "left";
        state.ctx.textBaseline = "middle";
        state.ctx.fillText(meterWord("none"), x + 14, y + (th - 12) / 2);
        return false;
      }
      var stateLabel = (c.stateValues || []).filter(function (s) {
        return s.value === value;
      })[0];
      var text = stateLabel ? stateLabel.label : fmtReading(c, value) + (c.unit ? " " + c.unit : "");
      var reading = !stateLabel && meterView ? plorimethMeterReading(meterView, value) : null;
      if (reading && reading.zoneClass) {
        var zs = zoneStyle(reading.zoneClass);
        state.ctx.font = "bold 11px monospace";
        state.ctx.fillStyle = zs.colour;
        state.ctx.textAlign = "right";
        state.ctx.fillText(meterWord(reading.zoneClass), x + tw - 14, footer);
      }
      var stored = (state.C.meterKinds || {})[c.channelId];
      var kind = (stored === "bar" || stored === "gauge") && reading && th >= 80 ? stored : "numeric";
      if (kind === "numeric") {
        state.ctx.font = "bold " + numericFont + "px monospace";
        state.ctx.fillStyle = colour;
        state.ctx.textAlign = "left";
        state.ctx.textBaseline = "middle";
        state.ctx.fillText(text, x + 14, y + (th - 12) / 2);
      } else if (kind === "bar") drawBar(c, colour, meterView, reading, value, text, x, y, tw, th, smallFont);
      else drawGauge(c, colour, meterView, reading, value, text, x, y, tw, th, numericFont);
      return true;
    }

    // The two ends of a range, each as `fmtVal` writes it unless that writes two different
    // numbers alike (100000 and 100149 both as 1.00e+5); then both with the digits that tell
    // them apart.
    function rangeTexts(lo, hi) {
      return distinctNumberTexts([lo, hi], fmtVal);
    }

    function observedWords(meterView) {
      if (!meterView.observed) return "";
      var texts = rangeTexts(meterView.observed.min, meterView.observed.max);
      var parts = [];
      if (meterWord("min")) parts.push(meterWord("min") + " " + texts[0]);
      if (meterWord("max")) parts.push(meterWord("max") + " " + texts[1]);
      return parts.join("  ");
    }

    function drawBar(c, colour, mv, reading, value, text, x, y, tw, th, smallFont) {
      state.ctx.font = "bold " + smallFont + "px monospace";
      state.ctx.fillStyle = colour;
      state.ctx.textAlign = "left";
      state.ctx.textBaseline = "middle";
      var rowY = y + 10 + smallFont / 2;
      state.ctx.fillText(text, x + 14, rowY);
      var bx = x + 14;
      var bw = tw - 28;
      var by = y + th - 46;
      var words = observedWords(mv);
      var textW = state.ctx.measureText(text).width;
      state.ctx.font = "9px monospace";
      if (words && textW + state.ctx.measureText(words).width + 12 <= bw) {
        state.ctx.fillStyle = state.T.axisText;
        state.ctx.textAlign = "right";
        state.ctx.fillText(words, bx + bw, rowY);
      }
      var fx = function (f) {
        return bx + 1 + f * (bw - 2);
      };
      var span = mv.hi - mv.lo;
      var frac = function (v) {
        return span > 0 ? Math.min(1, Math.max(0, (v - mv.lo) / span)) : 0.5;
      };
      state.ctx.strokeStyle = state.T.axis;
      (mv.ticks || []).forEach(function (t) {
        drawing.line(fx(frac(t)), by - 3, fx(frac(t)), by);
      });
      state.ctx.strokeStyle = state.T.grid;
      state.ctx.strokeRect(bx + 0.5, by + 0.5, bw - 1, 8);
      var a = fx(reading.anchorFrac);
      var b = fx(reading.frac);
      state.ctx.fillStyle = colour;
      state.ctx.fillRect(Math.min(a, b), by + 1, Math.max(1, Math.abs(b - a)), 7);
      if (reading.over) {
        var ex = reading.over === "high" ? bx + bw + 2 : bx - 2;
        var dir = reading.over === "high" ? 1 : -1;
        state.ctx.beginPath();
        state.ctx.moveTo(ex, by);
        state.ctx.lineTo(ex + dir * 5, by + 4.5);
        state.ctx.lineTo(ex, by + 9);
        state.ctx.closePath();
        state.ctx.fill();
      }
      (mv.bands || []).forEach(function (band) {
        strokeZone(band.zoneClass, function () {
          state.ctx.moveTo(fx(frac(band.from)), by + 12.5);
          state.ctx.lineTo(fx(frac(band.to)), by + 12.5);
        });
      });
      state.ctx.setLineDash([]);
      state.ctx.lineWidth = 1;
      if (mv.observed) {
        state.ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          state.ctx.fillRect(fx(frac(v)) - 0.75, by - 4, 1.5, 4);
        });
      }
      if (reading.zeroFrac !== null) {
        state.ctx.strokeStyle = state.T.axisText;
        drawing.line(fx(reading.zeroFrac), by - 3, fx(reading.zeroFrac), by + 11);
      }
      state.ctx.font = "9px monospace";
      state.ctx.fillStyle = state.T.axisText;
      state.ctx.textBaseline = "top";
      state.ctx.textAlign = "left";
      var ends = rangeTexts(mv.lo, mv.hi);
      var loText = ends[0];
      state.ctx.fillText(loText, bx, by + 21);
      state.ctx.textAlign = "right";
      var hiText = ends[1] + (mv.auto && meterWord("auto") ? " " + meterWord("auto") : "");
      state.ctx.fillText(hiText, bx + bw, by + 21);
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0) {
        var zx = fx(reading.zeroFrac);
        var half = state.ctx.measureText("0").width / 2;
        if (
          zx - half > bx + state.ctx.measureText(loText).width + 6 &&
          zx + half < bx + bw - state.ctx.measureText(hiText).width - 6
        ) {
          state.ctx.textAlign = "center";
          state.ctx.fillText("0", zx, by + 21);
        }
      }
    }

    function drawGauge(c, colour, mv, reading, value, text, x, y, tw, th, numericFont) {
      var valueFont = Math.min(numericFont - 4, Math.max(12, Math.floor(th * 0.16)));
      var g = gaugeGeometry(mv, x, y, tw, th, valueFont);
      drawGaugeScale(g, mv, reading);
      drawGaugeMarks(g, mv, colour);
      drawGaugeNeedle(g, reading, colour);
      drawGaugeTexts(g, mv, text, x, tw, valueFont, colour);
    }

    // The room the hub and the needle's tail take below the centre of a dial of radius r.
    function gaugeClearance(r) {
      return Math.max(Math.max(3, 0.07 * r), Math.min(8, Math.max(4, 0.1 * r)) + 3);
    }

    // The dial of a tile: the largest half circle that leaves room for the value text below
    // it, and the mapping from a value to its angle and to a point at a radius.
    function gaugeGeometry(mv, x, y, tw, th, valueFont) {
      var top = y + 12;
      var bottom = y + th - 21;
      var limit = tw / 2 - 50;
      var room = bottom - top - valueFont;
      var clamp = function (v) {
        return Math.max(12, Math.min(Math.max(12, limit), v));
      };
      var first = clamp(room - 7);
      var r = clamp(room - gaugeClearance(first));
      var cx = x + tw / 2;
      var cy = top + r;
      var angle = function (f) {
        return Math.PI * (1 + f);
      };
      var at = function (f, radius) {
        return [cx + Math.cos(angle(f)) * radius, cy + Math.sin(angle(f)) * radius];
      };
      var span = mv.hi - mv.lo;
      var frac = function (v) {
        return span > 0 ? Math.min(1, Math.max(0, (v - mv.lo) / span)) : 0.5;
      };
      return { cx: cx, cy: cy, r: r, span: span, major: Math.max(5, 0.12 * r), angle: angle, at: at, frac: frac };
    }

    // The arc, its minor and major ticks, the zero and the range's end values.
    function drawGaugeScale(g, mv, reading) {
      var cx = g.cx;
      var cy = g.cy;
      var r = g.r;
      var at = g.at;
      var frac = g.frac;
      var span = g.span;
      var major = g.major;
      state.ctx.lineWidth = 1.5;
      state.ctx.strokeStyle = state.T.axisText;
      state.ctx.beginPath();
      state.ctx.arc(cx, cy, r, Math.PI, 2 * Math.PI);
      state.ctx.stroke();
      var ticks = mv.ticks || [];
      var stepV = ticks.length > 1 ? ticks[1] - ticks[0] : span;
      if (stepV > 0 && span / (stepV / 5) <= 60) {
        state.ctx.lineWidth = 1;
        state.ctx.strokeStyle = state.T.axis;
        for (var k = Math.ceil(mv.lo / (stepV / 5)); k * (stepV / 5) <= mv.hi + 1e-9; k++) {
          var f = frac(k * (stepV / 5));
          var p0 = at(f, r);
          var p1 = at(f, r - Math.max(3, 0.06 * r));
          drawing.line(p0[0], p0[1], p1[0], p1[1]);
        }
      }
      state.ctx.lineWidth = 1.5;
      state.ctx.strokeStyle = state.T.axisText;
      ticks.concat([mv.lo, mv.hi]).forEach(function (t) {
        var p0 = at(frac(t), r);
        var p1 = at(frac(t), r - major);
        drawing.line(p0[0], p0[1], p1[0], p1[1]);
      });
      state.ctx.font = "9px monospace";
      state.ctx.fillStyle = state.T.axisText;
      state.ctx.textBaseline = "middle";
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0 && r >= 28) {
        var zp = at(reading.zeroFrac, r - major - 6);
        state.ctx.textAlign = "center";
        state.ctx.fillText("0", zp[0], zp[1]);
      }
      var ends = rangeTexts(mv.lo, mv.hi);
      state.ctx.textAlign = "right";
      state.ctx.fillText(ends[0], cx - r - 7, cy);
      state.ctx.textAlign = "left";
      state.ctx.fillText(ends[1] + (mv.auto && meterWord("auto") ? " " + meterWord("auto") : ""), cx + r + 7, cy);
    }

    // The observed minimum and maximum as arrowheads outside the arc, and the zone bands.
    function drawGaugeMarks(g, mv, colour) {
      var cx = g.cx;
      var cy = g.cy;
      var r = g.r;
      var at = g.at;
      var frac = g.frac;
      var angle = g.angle;
      var major = g.major;
      if (mv.observed) {
        state.ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          var a = angle(frac(v));
          var p = at(frac(v), r + 2);
          state.ctx.beginPath();
          state.ctx.moveTo(p[0], p[1]);
          state.ctx.lineTo(p[0] + Math.cos(a - 0.15) * 6, p[1] + Math.sin(a - 0.15) * 6);
          state.ctx.lineTo(p[0] + Math.cos(a + 0.15) * 6, p[1] + Math.sin(a + 0.15) * 6);
          state.ctx.closePath();
          state.ctx.fill();
        });
      }
      (mv.bands || []).forEach(function (band) {
        strokeZone(band.zoneClass, function () {
          state.ctx.arc(cx, cy, r - major - 4, angle(frac(band.from)), angle(frac(band.to)));
        });
      });
      state.ctx.setLineDash([]);
    }

    // The arrow of a reading out of range, the needle and its hub.
    function drawGaugeNeedle(g, reading, colour) {
      var cx = g.cx;
      var cy = g.cy;
      var r = g.r;
      var at = g.at;
      var angle = g.angle;
      state.ctx.fillStyle = colour;
      if (reading.over) {
        var end = reading.over === "high" ? [cx + r, cy] : [cx - r, cy];
        state.ctx.beginPath();
        state.ctx.moveTo(end[0], end[1] + 3);
        state.ctx.lineTo(end[0] - 4, end[1] + 9);
        state.ctx.lineTo(end[0] + 4, end[1] + 9);
        state.ctx.closePath();
        state.ctx.fill();
      }
      var hub = Math.max(3, 0.07 * r);
      var tail = Math.min(8, Math.max(4, 0.1 * r));
      var half = Math.max(1.5, 0.035 * r);
      var a = angle(reading.frac);
      var tip = at(reading.frac, r - 3);
      state.ctx.beginPath();
      state.ctx.moveTo(tip[0], tip[1]);
      state.ctx.lineTo(cx + Math.cos(a + Math.PI / 2) * half, cy + Math.sin(a + Math.PI / 2) * half);
      state.ctx.lineTo(cx - Math.cos(a) * tail, cy - Math.sin(a) * tail);
      state.ctx.lineTo(cx + Math.cos(a - Math.PI / 2) * half, cy + Math.sin(a - Math.PI / 2) * half);
      state.ctx.closePath();
      state.ctx.fill();
      state.ctx.beginPath();
      state.ctx.arc(cx, cy, hub, 0, 2 * Math.PI);
      state.ctx.fill();
      state.ctx.fillStyle = state.T.plotBg;
      state.ctx.beginPath();
      state.ctx.arc(cx, cy, hub / 2.5, 0, 2 * Math.PI);
      state.ctx.fill();
    }

    // The value under the dial, shrunk to fit the tile, with the observed extremes beside it
    // when both fit.
    function drawGaugeTexts(g, mv, text, x, tw, valueFont, colour) {
      var cx = g.cx;
      var cy = g.cy;
      var size = valueFont;
      state.ctx.font = "bold " + size + "px monospace";
      while (size > 9 && state.ctx.measureText(text).width > tw - 28) {
        size--;
        state.ctx.font = "bold " + size + "px monospace";
      }
      var ty = cy + gaugeClearance(g.r) + size / 2;
      state.ctx.fillStyle = colour;
      state.ctx.textAlign = "center";
      state.ctx.fillText(text, cx, ty);
      var observed = mv.observed ? rangeTexts(mv.observed.min, mv.observed.max) : null;
      var words = observed
        ? [
            meterWord("min") ? meterWord("min") + " " + observed[0] : "",
            meterWord("max") ? meterWord("max") + " " + observed[1] : "",
          ]
        : ["", ""];
      state.ctx.font = "9px monospace";
      var textW = state.ctx.measureText(text).width;
      if (
        words[0] &&
        words[1] &&
        state.ctx.measureText(words[0]).width + 8 < tw / 2 - textW / 2 - 8 &&
        state.ctx.measureText(words[1]).width + 8 < tw / 2 - textW / 2 - 8
      ) {
        state.ctx.fillStyle = state.T.axisText;
        state.ctx.textAlign = "left";
        state.ctx.fillText(words[0], x + 8, ty);
        state.ctx.textAlign = "right";
        state.ctx.fillText(words[1], x + tw - 8, ty);
      }
    }

    // Set up once every part has filled its object.
    return function start() {
      if (state.meterSlider) {
        var meterTimer = null;
        var meterLastSent = 0;
        var sendMeter = function () {
          meterTimer = null;
          meterLastSent = Date.now();
          state.meterPending = Number(state.meterSlider.value);
          stateFns.post("meterCursor", { cursor_us: state.meterPending });
        };
        state.meterSlider.addEventListener("input", function () {
          var wait = 60 - (Date.now() - meterLastSent);
          if (wait <= 0) sendMeter();
          else if (meterTimer === null) meterTimer = setTimeout(sendMeter, wait);
        });
        // A release sends at once, unless the move before it already sent this position.
        state.meterSlider.addEventListener("change", function () {
          var waiting = meterTimer !== null;
          clearTimeout(meterTimer);
          if (waiting || state.meterPending !== Number(state.meterSlider.value)) sendMeter();
          else meterTimer = null;
        });
      }
      window.presentationGestures = window.presentationGestures || {};
      window.presentationGestures.meterCursor = function (payload) {
        var t = payload && payload.cursor_us;
        if (
          !state.meterSlider ||
          !finiteNumber(t) ||
          t < Number(state.meterSlider.min) ||
          t > Number(state.meterSlider.max)
        )
          return { taken: false, reason: "cursor_out_of_range" };
        state.meterSlider.value = String(t);
        state.meterPending = t;
        stateFns.setText(stateFns.q("data-plorimeth-meter-cursor-text"), (t / 1e6).toFixed(3) + " s");
        stateFns.post("meterCursor", { cursor_us: t });
        return { taken: true, reason: null };
      };
    };
  }

  exports.part = plorimethPaneMeters;

  // The meter screen, drawn by the pane's canvas with this part, of a view that has meters.
  modules.screenTable.register({
    kind: "meters",
    icon: '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M2 11 A6 6 0 0 1 14 11"/><path d="M8 11 L11 5"/></svg>',
    shows: (mode, state) =>
      mode === "meters" && Array.isArray(state.displayModes) && state.displayModes.includes("meters"),
  });
});
