// Meters: the tile layout of the meter screen (values, bars and gauges with their zones) and
// the replay slider that moves the meter cursor.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneMeters", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneMeters(shared) {
    shared.drawMeters = drawMeters;
    shared.zoneStyle = zoneStyle;
    shared.strokeZone = strokeZone;
    shared.drawTile = drawTile;
    shared.observedWords = observedWords;
    shared.drawBar = drawBar;
    shared.drawGauge = drawGauge;

    // ---------------------------------------------------------------------------------
    // Meter tiles.
    function drawMeters() {
      var tiles = shared.channels.filter(function (c) {
        return c.visible;
      });
      var order = shared.C.meterOrder || [];
      var place = function (c) {
        var i = order.indexOf(c.channelId);
        return i < 0 ? order.length + tiles.indexOf(c) : i;
      };
      tiles = tiles.slice().sort(function (a, b) {
        return place(a) - place(b);
      });
      var out = [];
      if (tiles.length) {
        var L = meterTileLayout(tiles.length, shared.width, shared.height);
        var numericFont = Math.min(34, Math.max(16, Math.floor(L.tileHeight * 0.26)));
        var smallFont = Math.min(24, Math.max(13, Math.floor(L.tileHeight * 0.17)));
        tiles.forEach(function (c, i) {
          var x = (i % L.columns) * L.tileWidth;
          var y = Math.floor(i / L.columns) * L.tileHeight;
          out.push({
            channel_id: c.channelId,
            value_shown: shared.drawTile(c, x, y, L.tileWidth, L.tileHeight, numericFont, smallFont),
          });
        });
      }
      shared.drawn = shared.recordPaint(
        "meters",
        out,
        !out.some(function (t) {
          return t.value_shown;
        }),
      );
    }

    shared.meterWord = function (key) {
      var words = shared.C.meterText || {};
      return typeof words[key] === "string" ? words[key] : "";
    };

    function zoneStyle(zoneClass) {
      if (zoneClass === "danger") return { colour: shared.T.zoneDanger, dash: [2, 2] };
      if (zoneClass === "outside_normal") return { colour: shared.T.zoneOutside, dash: [6, 3] };
      return { colour: shared.T.zoneNormal, dash: [] };
    }

    // A zone band in its tone and line pattern, so classes differ without colour.
    function strokeZone(zoneClass, path) {
      var zs = shared.zoneStyle(zoneClass);
      shared.ctx.strokeStyle = zs.colour;
      shared.ctx.setLineDash(zs.dash);
      shared.ctx.lineWidth = 3;
      shared.ctx.beginPath();
      path();
      shared.ctx.stroke();
      shared.ctx.setLineDash([]);
      shared.ctx.lineWidth = 1;
    }

    function drawTile(c, x, y, tw, th, numericFont, smallFont) {
      var colour = shared.channelColor(c, shared.channels.indexOf(c));
      var p = shared.meterPresentation;
      var value =
        p && p.status === "current" && p.values && finiteNumber(p.values[c.channelId]) ? p.values[c.channelId] : null;
      var meterView = p && p.meters ? p.meters[c.channelId] || null : null;
      shared.ctx.setLineDash([]);
      shared.ctx.lineWidth = 1;
      shared.ctx.strokeStyle = shared.T.grid;
      shared.ctx.strokeRect(x + 4.5, y + 4.5, tw - 9, th - 9);
      var footer = y + th - 12;
      shared.ctx.fillStyle = colour;
      shared.ctx.fillRect(x + 12, footer - 5, 10, 10);
      var reserved = 0;
      shared.ctx.font = "bold 11px monospace";
      ((meterView && meterView.zones) || []).forEach(function (z) {
        reserved = Math.max(reserved, shared.ctx.measureText(shared.meterWord(z.zoneClass)).width);
      });
      shared.ctx.save();
      shared.ctx.beginPath();
      shared.ctx.rect(x + 28, footer - 8, Math.max(0, tw - 28 - 14 - reserved - 6), 16);
      shared.ctx.clip();
      shared.ctx.font = "11px monospace";
      shared.ctx.fillStyle = shared.T.axisText;
      shared.ctx.textAlign = "left";
      shared.ctx.textBaseline = "middle";
      shared.ctx.fillText(c.name || c.channelId, x + 28, footer);
      shared.ctx.restore();
      if (value === null) {
        // A tile without a value says so instead of looking unfinished.
        shared.ctx.font = smallFont + "px monospace";
        shared.ctx.fillStyle = shared.T.axisText;
        shared.ctx.textAlign = "left";
        shared.ctx.textBaseline = "middle";
        shared.ctx.fillText(shared.meterWord("none"), x + 14, y + (th - 12) / 2);
        return false;
      }
      var stateLabel = (c.stateValues || []).filter(function (s) {
        return s.value === value;
      })[0];
      var text = stateLabel ? stateLabel.label : fmtReading(c, value) + (c.unit ? " " + c.unit : "");
      var reading = !stateLabel && meterView ? plorimethMeterReading(meterView, value) : null;
      if (reading && reading.zoneClass) {
        var zs = shared.zoneStyle(reading.zoneClass);
        shared.ctx.font = "bold 11px monospace";
        shared.ctx.fillStyle = zs.colour;
        shared.ctx.textAlign = "right";
        shared.ctx.fillText(shared.meterWord(reading.zoneClass), x + tw - 14, footer);
      }
      var stored = (shared.C.meterKinds || {})[c.channelId];
      var kind = (stored === "bar" || stored === "gauge") && reading && th >= 80 ? stored : "numeric";
      if (kind === "numeric") {
        shared.ctx.font = "bold " + numericFont + "px monospace";
        shared.ctx.fillStyle = colour;
        shared.ctx.textAlign = "left";
        shared.ctx.textBaseline = "middle";
        shared.ctx.fillText(text, x + 14, y + (th - 12) / 2);
      } else if (kind === "bar") shared.drawBar(c, colour, meterView, reading, value, text, x, y, tw, th, smallFont);
      else shared.drawGauge(c, colour, meterView, reading, value, text, x, y, tw, th, numericFont);
      return true;
    }

    function observedWords(meterView) {
      if (!meterView.observed) return "";
      var parts = [];
      if (shared.meterWord("min")) parts.push(shared.meterWord("min") + " " + fmtVal(meterView.observed.min));
      if (shared.meterWord("max")) parts.push(shared.meterWord("max") + " " + fmtVal(meterView.observed.max));
      return parts.join("  ");
    }

    function drawBar(c, colour, mv, reading, value, text, x, y, tw, th, smallFont) {
      shared.ctx.font = "bold " + smallFont + "px monospace";
      shared.ctx.fillStyle = colour;
      shared.ctx.textAlign = "left";
      shared.ctx.textBaseline = "middle";
      var rowY = y + 10 + smallFont / 2;
      shared.ctx.fillText(text, x + 14, rowY);
      var bx = x + 14;
      var bw = tw - 28;
      var by = y + th - 46;
      var words = shared.observedWords(mv);
      var textW = shared.ctx.measureText(text).width;
      shared.ctx.font = "9px monospace";
      if (words && textW + shared.ctx.measureText(words).width + 12 <= bw) {
        shared.ctx.fillStyle = shared.T.axisText;
        shared.ctx.textAlign = "right";
        shared.ctx.fillText(words, bx + bw, rowY);
      }
      var fx = function (f) {
        return bx + 1 + f * (bw - 2);
      };
      var span = mv.hi - mv.lo;
      var frac = function (v) {
        return span > 0 ? Math.min(1, Math.max(0, (v - mv.lo) / span)) : 0.5;
      };
      shared.ctx.strokeStyle = shared.T.axis;
      (mv.ticks || []).forEach(function (t) {
        shared.line(fx(frac(t)), by - 3, fx(frac(t)), by);
      });
      shared.ctx.strokeStyle = shared.T.grid;
      shared.ctx.strokeRect(bx + 0.5, by + 0.5, bw - 1, 8);
      var a = fx(reading.anchorFrac);
      var b = fx(reading.frac);
      shared.ctx.fillStyle = colour;
      shared.ctx.fillRect(Math.min(a, b), by + 1, Math.max(1, Math.abs(b - a)), 7);
      if (reading.over) {
        var ex = reading.over === "high" ? bx + bw + 2 : bx - 2;
        var dir = reading.over === "high" ? 1 : -1;
        shared.ctx.beginPath();
        shared.ctx.moveTo(ex, by);
        shared.ctx.lineTo(ex + dir * 5, by + 4.5);
        shared.ctx.lineTo(ex, by + 9);
        shared.ctx.closePath();
        shared.ctx.fill();
      }
      (mv.bands || []).forEach(function (band) {
        shared.strokeZone(band.zoneClass, function () {
          shared.ctx.moveTo(fx(frac(band.from)), by + 12.5);
          shared.ctx.lineTo(fx(frac(band.to)), by + 12.5);
        });
      });
      shared.ctx.setLineDash([]);
      shared.ctx.lineWidth = 1;
      if (mv.observed) {
        shared.ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          shared.ctx.fillRect(fx(frac(v)) - 0.75, by - 4, 1.5, 4);
        });
      }
      if (reading.zeroFrac !== null) {
        shared.ctx.strokeStyle = shared.T.axisText;
        shared.line(fx(reading.zeroFrac), by - 3, fx(reading.zeroFrac), by + 11);
      }
      shared.ctx.font = "9px monospace";
      shared.ctx.fillStyle = shared.T.axisText;
      shared.ctx.textBaseline = "top";
      shared.ctx.textAlign = "left";
      var loText = fmtVal(mv.lo);
      shared.ctx.fillText(loText, bx, by + 21);
      shared.ctx.textAlign = "right";
      var hiText = fmtVal(mv.hi) + (mv.auto && shared.meterWord("auto") ? " " + shared.meterWord("auto") : "");
      shared.ctx.fillText(hiText, bx + bw, by + 21);
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0) {
        var zx = fx(reading.zeroFrac);
        var half = shared.ctx.measureText("0").width / 2;
        if (
          zx - half > bx + shared.ctx.measureText(loText).width + 6 &&
          zx + half < bx + bw - shared.ctx.measureText(hiText).width - 6
        ) {
          shared.ctx.textAlign = "center";
          shared.ctx.fillText("0", zx, by + 21);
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
      shared.ctx.lineWidth = 1.5;
      shared.ctx.strokeStyle = shared.T.axisText;
      shared.ctx.beginPath();
      shared.ctx.arc(cx, cy, r, Math.PI, 2 * Math.PI);
      shared.ctx.stroke();
      var ticks = mv.ticks || [];
      var stepV = ticks.length > 1 ? ticks[1] - ticks[0] : span;
      if (stepV > 0 && span / (stepV / 5) <= 60) {
        shared.ctx.lineWidth = 1;
        shared.ctx.strokeStyle = shared.T.axis;
        for (var k = Math.ceil(mv.lo / (stepV / 5)); k * (stepV / 5) <= mv.hi + 1e-9; k++) {
          var f = frac(k * (stepV / 5));
          var p0 = at(f, r);
          var p1 = at(f, r - Math.max(3, 0.06 * r));
          shared.line(p0[0], p0[1], p1[0], p1[1]);
        }
      }
      shared.ctx.lineWidth = 1.5;
      shared.ctx.strokeStyle = shared.T.axisText;
      ticks.concat([mv.lo, mv.hi]).forEach(function (t) {
        var p0 = at(frac(t), r);
        var p1 = at(frac(t), r - major);
        shared.line(p0[0], p0[1], p1[0], p1[1]);
      });
      shared.ctx.font = "9px monospace";
      shared.ctx.fillStyle = shared.T.axisText;
      shared.ctx.textBaseline = "middle";
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0 && r >= 28) {
        var zp = at(reading.zeroFrac, r - major - 6);
        shared.ctx.textAlign = "center";
        shared.ctx.fillText("0", zp[0], zp[1]);
      }
      shared.ctx.textAlign = "right";
      shared.ctx.fillText(fmtVal(mv.lo), cx - r - 7, cy);
      shared.ctx.textAlign = "left";
      shared.ctx.fillText(
        fmtVal(mv.hi) + (mv.auto && shared.meterWord("auto") ? " " + shared.meterWord("auto") : ""),
        cx + r + 7,
        cy,
      );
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
        shared.ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          var a = angle(frac(v));
          var p = at(frac(v), r + 2);
          shared.ctx.beginPath();
          shared.ctx.moveTo(p[0], p[1]);
          shared.ctx.lineTo(p[0] + Math.cos(a - 0.15) * 6, p[1] + Math.sin(a - 0.15) * 6);
          shared.ctx.lineTo(p[0] + Math.cos(a + 0.15) * 6, p[1] + Math.sin(a + 0.15) * 6);
          shared.ctx.closePath();
          shared.ctx.fill();
        });
      }
      (mv.bands || []).forEach(function (band) {
        shared.strokeZone(band.zoneClass, function () {
          shared.ctx.arc(cx, cy, r - major - 4, angle(frac(band.from)), angle(frac(band.to)));
        });
      });
      shared.ctx.setLineDash([]);
    }

    // The arrow of a reading out of range, the needle and its hub.
    function drawGaugeNeedle(g, reading, colour) {
      var cx = g.cx;
      var cy = g.cy;
      var r = g.r;
      var at = g.at;
      var angle = g.angle;
      shared.ctx.fillStyle = colour;
      if (reading.over) {
        var end = reading.over === "high" ? [cx + r, cy] : [cx - r, cy];
        shared.ctx.beginPath();
        shared.ctx.moveTo(end[0], end[1] + 3);
        shared.ctx.lineTo(end[0] - 4, end[1] + 9);
        shared.ctx.lineTo(end[0] + 4, end[1] + 9);
        shared.ctx.closePath();
        shared.ctx.fill();
      }
      var hub = Math.max(3, 0.07 * r);
      var tail = Math.min(8, Math.max(4, 0.1 * r));
      var half = Math.max(1.5, 0.035 * r);
      var a = angle(reading.frac);
      var tip = at(reading.frac, r - 3);
      shared.ctx.beginPath();
      shared.ctx.moveTo(tip[0], tip[1]);
      shared.ctx.lineTo(cx + Math.cos(a + Math.PI / 2) * half, cy + Math.sin(a + Math.PI / 2) * half);
      shared.ctx.lineTo(cx - Math.cos(a) * tail, cy - Math.sin(a) * tail);
      shared.ctx.lineTo(cx + Math.cos(a - Math.PI / 2) * half, cy + Math.sin(a - Math.PI / 2) * half);
      shared.ctx.closePath();
      shared.ctx.fill();
      shared.ctx.beginPath();
      shared.ctx.arc(cx, cy, hub, 0, 2 * Math.PI);
      shared.ctx.fill();
      shared.ctx.fillStyle = shared.T.plotBg;
      shared.ctx.beginPath();
      shared.ctx.arc(cx, cy, hub / 2.5, 0, 2 * Math.PI);
      shared.ctx.fill();
    }

    // The value under the dial, shrunk to fit the tile, with the observed extremes beside it
    // when both fit.
    function drawGaugeTexts(g, mv, text, x, tw, valueFont, colour) {
      var cx = g.cx;
      var cy = g.cy;
      var size = valueFont;
      shared.ctx.font = "bold " + size + "px monospace";
      while (size > 9 && shared.ctx.measureText(text).width > tw - 28) {
        size--;
        shared.ctx.font = "bold " + size + "px monospace";
      }
      var ty = cy + gaugeClearance(g.r) + size / 2;
      shared.ctx.fillStyle = colour;
      shared.ctx.textAlign = "center";
      shared.ctx.fillText(text, cx, ty);
      var words = mv.observed
        ? [
            shared.meterWord("min") ? shared.meterWord("min") + " " + fmtVal(mv.observed.min) : "",
            shared.meterWord("max") ? shared.meterWord("max") + " " + fmtVal(mv.observed.max) : "",
          ]
        : ["", ""];
      shared.ctx.font = "9px monospace";
      var textW = shared.ctx.measureText(text).width;
      if (
        words[0] &&
        words[1] &&
        shared.ctx.measureText(words[0]).width + 8 < tw / 2 - textW / 2 - 8 &&
        shared.ctx.measureText(words[1]).width + 8 < tw / 2 - textW / 2 - 8
      ) {
        shared.ctx.fillStyle = shared.T.axisText;
        shared.ctx.textAlign = "left";
        shared.ctx.fillText(words[0], x + 8, ty);
        shared.ctx.textAlign = "right";
        shared.ctx.fillText(words[1], x + tw - 8, ty);
      }
    }

    // Set up once every part has put its functions on `shared`.
    return function start() {
      shared.meterPending = null;
      shared.meterSlider = shared.q("data-plorimeth-meter-cursor");
      if (shared.meterSlider) {
        shared.meterTimer = null;
        shared.meterLastSent = 0;
        shared.sendMeter = function () {
          shared.meterTimer = null;
          shared.meterLastSent = Date.now();
          shared.meterPending = Number(shared.meterSlider.value);
          shared.post("meterCursor", { cursor_us: shared.meterPending });
        };
        shared.meterSlider.addEventListener("input", function () {
          var wait = 60 - (Date.now() - shared.meterLastSent);
          if (wait <= 0) shared.sendMeter();
          else if (shared.meterTimer === null) shared.meterTimer = setTimeout(shared.sendMeter, wait);
        });
        // A release sends at once, unless the move before it already sent this position.
        shared.meterSlider.addEventListener("change", function () {
          var waiting = shared.meterTimer !== null;
          clearTimeout(shared.meterTimer);
          if (waiting || shared.meterPending !== Number(shared.meterSlider.value)) shared.sendMeter();
          else shared.meterTimer = null;
        });
      }
      window.presentationGestures = window.presentationGestures || {};
      window.presentationGestures.meterCursor = function (payload) {
        var t = payload && payload.cursor_us;
        if (
          !shared.meterSlider ||
          !finiteNumber(t) ||
          t < Number(shared.meterSlider.min) ||
          t > Number(shared.meterSlider.max)
        )
          return { taken: false, reason: "cursor_out_of_range" };
        shared.meterSlider.value = String(t);
        shared.meterPending = t;
        shared.setText(shared.q("data-plorimeth-meter-cursor-text"), (t / 1e6).toFixed(3) + " s");
        shared.post("meterCursor", { cursor_us: t });
        return { taken: true, reason: null };
      };
    };
  }

  exports.part = plorimethPaneMeters;
});
