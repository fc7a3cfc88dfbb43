// Pure helpers of the pane's canvas script: the value mapping, number texts, trace runs,
// readouts, meter tile layout, spectrum and XY axis texts, typed field values, the minimap
// target, segment cards and the zoom step, and the readers of the packed bodies
// (plorimeth-pane-packing.js). Each is a self-contained function: the pane surface embeds
// their source text in every pane document, and Node tests call the same functions here. The
// library's module `plorimethPaneHelpers`.
ReplayUI.define("plorimethPaneHelpers", function (exports, modules) {
  "use strict";

  const packing = modules.plorimethPanePacking;

  function finiteNumber(v) {
    return typeof v === "number" && isFinite(v);
  }

  function scaleY(value, min, max, plotH, gain, offset) {
    var g = typeof gain === "number" && isFinite(gain) && gain > 0 ? gain : 1;
    var o = typeof offset === "number" && isFinite(offset) ? offset : 0;
    var usable = plotH - Math.max(3, 0.04 * plotH);
    if (!finiteNumber(value) || !finiteNumber(min) || !finiteNumber(max) || min === max)
      return plotH - (0.5 + o) * usable;
    var norm = (value - min) / (max - min);
    var zero = (0 - min) / (max - min);
    return plotH - ((norm - zero) * g + zero + o) * usable;
  }

  function valueAtY(y, min, max, plotH, gain, offset) {
    if (!finiteNumber(min) || !finiteNumber(max) || !(plotH > 0)) return null;
    if (min === max) return min;
    var g = finiteNumber(gain) && gain > 0 ? gain : 1;
    var o = finiteNumber(offset) ? offset : 0;
    var usable = plotH - Math.max(3, 0.04 * plotH);
    var adj = (plotH - y) / Math.max(1, usable);
    var zero = (0 - min) / (max - min);
    return min + ((adj - zero - o) / g + zero) * (max - min);
  }

  function fmtTime(us, step) {
    if (typeof us !== "number" || !isFinite(us)) return "";
    var stepped = typeof step === "number" && isFinite(step) && step > 0;
    // Zero has no magnitude of its own: on a stepped axis it takes the unit of its neighbours.
    var a = us === 0 && stepped ? step : Math.abs(us);
    var d;
    if (a >= 1e6) {
      d = stepped ? Math.min(6, Math.max(2, Math.ceil(-Math.log10(step / 1e6)) + 1)) : 2;
      return (us / 1e6).toFixed(d) + " s";
    }
    if (a >= 1e3) {
      d = stepped ? Math.min(3, Math.max(1, Math.ceil(-Math.log10(step / 1e3)) + 1)) : 1;
      return (us / 1e3).toFixed(d) + " ms";
    }
    return Math.round(us) + " us";
  }

  function fmtVal(v) {
    if (typeof v !== "number" || !isFinite(v)) return "";
    var a = Math.abs(v);
    if (v !== 0 && (a >= 10000 || a < 0.01)) return v.toPrecision(3);
    var r = Math.round(v * 100) / 100;
    return String(r === 0 ? 0 : r);
  }

  function fmtReading(channel, value) {
    if (channel && channel.exactInteger && Number.isSafeInteger(value)) return String(value);
    return fmtVal(value);
  }

  function representativeValue(p) {
    if (finiteNumber(p.yLast)) return p.yLast;
    if (finiteNumber(p.yMin) && finiteNumber(p.yMax)) return (p.yMin + p.yMax) / 2;
    if (finiteNumber(p.yMax)) return p.yMax;
    if (finiteNumber(p.yMin)) return p.yMin;
    return null;
  }

  // Runs of points drawn as one envelope: a missing point or a change of segment ends a run,
  // a lossy point stands alone, an empty cell is skipped.
  function waveformRuns(points, segmentOf) {
    var runs = [];
    var current = [];
    var previousSegment;
    for (var i = 0; i < points.length; i++) {
      var p = points[i];
      if (segmentOf) {
        var segment = segmentOf(p);
        if (i > 0 && segment !== previousSegment && current.length) {
          runs.push(current);
          current = [];
        }
        previousSegment = segment;
      }
      if (p.coverage === "missing") {
        if (current.length) runs.push(current);
        current = [];
        continue;
      }
      if (!finiteNumber(p.yMin) || !finiteNumber(p.yMax)) continue;
      if (p.loss) {
        if (current.length) runs.push(current);
        runs.push([p]);
        current = [];
        continue;
      }
      current.push(p);
    }
    if (current.length) runs.push(current);
    return runs;
  }

  // g: {padL, plotW, globalMaxX}.
  function valueAtCursor(points, cursorX, pitch, g) {
    var cell = Math.floor(((cursorX - g.padL) / g.plotW) * g.globalMaxX);
    var baseX = function (p) {
      return g.padL + (p.x / g.globalMaxX) * g.plotW;
    };
    for (var i = 0; i < points.length; i++) {
      var p = points[i];
      if (p.x !== cell) continue;
      if (p.coverage === "missing" || p.loss) return null;
      var v = representativeValue(p);
      if (v !== null && p.coverage === "representative") return v;
      break;
    }
    var best = null;
    var bestDistance = Infinity;
    for (var j = 0; j < points.length; j++) {
      var q = points[j];
      var blank = q.coverage === "missing" || q.loss;
      if (!blank && representativeValue(q) === null) continue;
      var distance = Math.abs(baseX(q) - cursorX);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = q;
      }
    }
    if (!best || bestDistance > pitch) return null;
    if (best.coverage === "missing" || best.loss) return null;
    return representativeValue(best);
  }

  // Sample-and-hold runs of a state channel: each run is a list of holds {x0, x1, value}.
  function stateChannelPaths(points, xOf, rightX) {
    var runs = [];
    var open = null;
    var close = function (x) {
      if (!open) return;
      open.holds[open.holds.length - 1].x1 = x;
      runs.push(open);
      open = null;
    };
    for (var i = 0; i < points.length; i++) {
      var p = points[i];
      var x = xOf(p);
      if (p.coverage === "missing") {
        close(x);
        continue;
      }
      var v = finiteNumber(p.yLast) ? p.yLast : finiteNumber(p.yMax) ? p.yMax : finiteNumber(p.yMin) ? p.yMin : null;
      if (v === null) continue;
      if (p.loss) {
        close(x);
        runs.push({ holds: [{ x0: x, x1: i + 1 < points.length ? xOf(points[i + 1]) : rightX, value: v }] });
        continue;
      }
      if (open) {
        open.holds[open.holds.length - 1].x1 = x;
        open.holds.push({ x0: x, x1: x, value: v });
      } else open = { holds: [{ x0: x, x1: x, value: v }] };
    }
    close(rightX);
    return runs;
  }

  function meterTileLayout(n, width, height) {
    var best = 1;
    var bestScore = -Infinity;
    for (var c = 1; c <= n; c++) {
      var r = Math.ceil(n / c);
      var score = Math.min(width / c / 2.2, height / r);
      if (score > bestScore) {
        bestScore = score;
        best = c;
      }
    }
    var rows = Math.max(1, Math.ceil(n / best));
    return { columns: best, rows: rows, tileWidth: width / best, tileHeight: height / rows };
  }

  function spectrumTickStep(nyquist) {
    var raw = nyquist / 5;
    if (!(raw > 0)) return 1;
    var p = Math.pow(10, Math.floor(Math.log10(raw)));
    var factors = [1, 2, 5, 10];
    for (var i = 0; i < factors.length; i++) if (factors[i] * p >= raw * (1 - 1e-12)) return factors[i] * p;
    return 10 * p;
  }

  function spectrumFrequencyText(hz) {
    if (Math.abs(hz) >= 1000) return (hz / 1000).toFixed(2) + " kHz";
    return String(Math.round(hz * 10) / 10) + " Hz";
  }

  function xyNumberText(v) {
    if (typeof v !== "number" || !isFinite(v)) return "";
    var a = Math.abs(v);
    if (v !== 0 && (a >= 100000 || a < 0.001)) return v.toExponential(2);
    return String(Number(v.toPrecision(4)));
  }

  // The texts of a row of axis values: each in its own format while they all differ, else all
  // with as many digits as the smallest spacing between them needs.
  function distinctNumberTexts(values, format) {
    var texts = values.map(format);
    var seen = {};
    var clash = false;
    texts.forEach(function (t, i) {
      if (Object.prototype.hasOwnProperty.call(seen, t) && seen[t] !== values[i]) clash = true;
      seen[t] = values[i];
    });
    if (!clash) return texts;
    var step = Infinity;
    for (var i = 1; i < values.length; i++) {
      var d = Math.abs(values[i] - values[i - 1]);
      if (d > 0 && d < step) step = d;
    }
    if (!isFinite(step)) return texts;
    return values.map(function (v) {
      if (!finiteNumber(v)) return "";
      var a = Math.abs(v);
      if (a >= 1e6 || (a > 0 && a < 1e-3))
        return v.toExponential(Math.min(12, Math.max(2, Math.ceil(Math.log10(a / step)) + 1)));
      var text = v.toFixed(Math.min(10, Math.max(0, Math.ceil(-Math.log10(step) - 1e-9) + 1)));
      return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
    });
  }

  // A typed gain or offset: the first comma is the decimal point, a trailing "x" is allowed.
  function parseFieldNumber(text) {
    var s = String(text == null ? "" : text)
      .trim()
      .replace(",", ".")
      .replace(/x$/i, "")
      .trim();
    return s === "" ? NaN : Number(s);
  }

  function commitChannelFields(gainText, offsetText, current) {
    var g = parseFieldNumber(gainText);
    var o = parseFieldNumber(offsetText);
    return {
      gain: isFinite(g) && g > 0 ? Math.min(20, Math.max(0.1, g)) : current.gain,
      offset: isFinite(o) ? Math.min(4, Math.max(-4, o)) : current.offset,
    };
  }

  function minimapTarget(fraction, extent, span) {
    var f = Math.min(1, Math.max(0, fraction));
    var width = Math.max(1, span);
    var centre = extent.startUs + f * (extent.endUs - extent.startUs);
    var start = Math.round(centre - width / 2);
    var end = start + width;
    if (end > extent.endUs) {
      end = extent.endUs;
      start = end - width;
    }
    if (start < extent.startUs) {
      start = extent.startUs;
      end = start + width;
    }
    return { startUs: start, endUs: end };
  }

  // Segments of a segmented recording and the cards (recorded stretches) between its gaps.
  function segmentCards(annotations, windowStart, windowEnd) {
    var starts = [];
    var stops = [];
    for (var i = 0; i < annotations.length; i++) {
      var a = annotations[i];
      if (a.kind === "segment_start") starts.push(a);
      else if (a.kind === "segment_stop") stops.push(a);
    }
    var segments = starts
      .map(function (s) {
        var stop = null;
        for (var j = 0; j < stops.length; j++) if (stops[j].segmentId === s.segmentId) stop = stops[j];
        return {
          segmentId: s.segmentId,
          startUs: s.timeUs,
          stopUs: stop ? stop.timeUs : null,
          sourceUs: s.sourceTimeUs,
          windowUs: s.windowUs,
        };
      })
      .sort(function (x, y) {
        return x.startUs - y.startUs;
      });
    if (segments.length === 0 && stops.length === 0) return { segments: segments, cards: [], gaps: [] };
    var gaps = [];
    for (var k = 0; k < stops.length; k++) {
      var next = null;
      for (var m = 0; m < segments.length; m++) {
        if (segments[m].startUs > stops[k].timeUs) {
          next = segments[m];
          break;
        }
      }
      if (next) gaps.push({ startUs: stops[k].timeUs, endUs: next.startUs });
    }
    gaps.sort(function (x, y) {
      return x.startUs - y.startUs;
    });
    var firstStart = segments.length ? segments[0].startUs : null;
    var lastStart = segments.length ? segments[segments.length - 1].startUs : null;
    var stopTimes = stops.map(function (s) {
      return s.timeUs;
    });
    var firstStop = stopTimes.length ? Math.min.apply(null, stopTimes) : null;
    var lastStop = stopTimes.length ? Math.max.apply(null, stopTimes) : null;
    var left = firstStop !== null && (firstStart === null || firstStop < firstStart) ? windowStart : firstStart;
    var right = lastStop === null || (lastStart !== null && lastStart > lastStop) ? windowEnd : lastStop;
    var cards = [];
    var at = left;
    for (var n = 0; n < gaps.length; n++) {
      if (gaps[n].endUs <= at || gaps[n].startUs >= right) continue;
      if (gaps[n].startUs > at) cards.push({ startUs: at, endUs: gaps[n].startUs });
      at = Math.max(at, gaps[n].endUs);
    }
    if (right > at) cards.push({ startUs: at, endUs: right });
    return { segments: segments, cards: cards, gaps: gaps };
  }

  // The recorded source time of a display time, or null; `gap` when it lies between segments.
  function segmentProbe(segments, t) {
    var seg = null;
    for (var i = 0; i < segments.length; i++) if (segments[i].startUs <= t) seg = segments[i];
    if (!seg) return { gap: false, realUs: null };
    var hasWindow = typeof seg.windowUs === "number" && isFinite(seg.windowUs);
    var end =
      seg.stopUs !== null && seg.stopUs !== undefined ? seg.stopUs : hasWindow ? seg.startUs + seg.windowUs : Infinity;
    if (end < t) return { gap: true, realUs: null };
    if (typeof seg.sourceUs !== "number" || !isFinite(seg.sourceUs)) return { gap: false, realUs: null };
    var into = Math.max(0, t - seg.startUs);
    if (hasWindow) into = Math.min(seg.windowUs, into);
    return { gap: false, realUs: seg.sourceUs + into };
  }

  // One wheel notch of time zoom centred on the pointer at x.
  function zoomStep(view, x, zoomIn) {
    // The anchor becomes the base x drawn under the pointer, and the pan what puts it there, so
    // that the scale grows about the pointer whatever pan and scale came before (a pan of a
    // drag, a notch elsewhere).
    var anchorX = (x - view.anchorX - view.panPx) / view.scale + view.anchorX;
    return { panPx: x - anchorX, anchorX: anchorX, scale: zoomIn ? view.scale * 1.2 : view.scale / 1.2 };
  }

  function markerKindIndex(id) {
    var h = 0;
    var s = String(id || "");
    for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) % 4294967296;
    return s === "" ? 0 : h % 6;
  }

  // How many times, on average, a path through these heights crosses a row of the span it
  // covers: the software rasteriser's work per row grows with it.
  function rowCrossings(series) {
    var travel = 0;
    var lo = Infinity;
    var hi = -Infinity;
    for (var s = 0; s < series.length; s++) {
      var ys = series[s];
      for (var i = 0; i < ys.length; i++) {
        if (i > 0) travel += Math.abs(ys[i] - ys[i - 1]);
        if (ys[i] < lo) lo = ys[i];
        if (ys[i] > hi) hi = ys[i];
      }
    }
    return travel / Math.max(1, hi - lo);
  }

  // The value line through the vertices, as one stroke of the context's line width would
  // draw it. A long stroke that crosses itself (a noisy line on every bucket) costs the
  // software rasteriser time that grows with its length times its height, so its upright
  // and level pieces are filled as rectangles (exactly what a butt-capped, mitred stroke
  // covers there, its corner squares once each), and its slanted pieces are stroked a few
  // dozen vertices at a time.
  function strokePolyline(ctx, vx, vy, colour) {
    var half = ctx.lineWidth / 2;
    var n = vx.length;
    if (rowCrossings([vy]) < 16) {
      // A line that crosses each row a few times is cheap as it is.
      ctx.strokeStyle = colour;
      ctx.beginPath();
      for (var v = 0; v < n; v++) ctx[v ? "lineTo" : "moveTo"](vx[v], vy[v]);
      ctx.stroke();
      return;
    }
    var axis = function (i) {
      // Of the segment from vertex i to vertex i + 1: "h", "v", "d" (slanted) or "" (none).
      if (vx[i] === vx[i + 1] && vy[i] === vy[i + 1]) return "";
      if (vy[i] === vy[i + 1]) return "h";
      if (vx[i] === vx[i + 1]) return "v";
      return "d";
    };
    var kinds = [];
    for (var i = 0; i + 1 < n; i++) kinds.push(axis(i));
    var neighbour = function (i, step) {
      for (var j = i + step; j >= 0 && j < kinds.length; j += step) if (kinds[j] !== "") return kinds[j];
      return "";
    };
    var slanted = [];
    var flushSlanted = function () {
      if (slanted.length < 2) {
        slanted = [];
        return;
      }
      ctx.strokeStyle = colour;
      for (var from = 0; from + 1 < slanted.length; from += 32) {
        ctx.beginPath();
        ctx.moveTo(slanted[from][0], slanted[from][1]);
        for (var k = from + 1; k <= Math.min(slanted.length - 1, from + 32); k++)
          ctx.lineTo(slanted[k][0], slanted[k][1]);
        ctx.stroke();
      }
      slanted = [];
    };
    ctx.fillStyle = colour;
    for (i = 0; i < kinds.length; i++) {
      var kind = kinds[i];
      if (kind === "") continue;
      if (kind === "d") {
        if (slanted.length === 0) slanted.push([vx[i], vy[i]]);
        slanted.push([vx[i + 1], vy[i + 1]]);
        continue;
      }
      flushSlanted();
      var before = neighbour(i, -1);
      var after = neighbour(i, 1);
      // A corner with a level or upright piece before it was filled by that piece.
      var trimStart = before !== "" && before !== "d" && before !== kind;
      var extendEnd = after !== "" && after !== "d" && after !== kind;
      var a = kind === "h" ? vx[i] : vy[i];
      var b = kind === "h" ? vx[i + 1] : vy[i + 1];
      var dir = b > a ? 1 : -1;
      var start = trimStart ? a + dir * half : a;
      var end = extendEnd ? b + dir * half : b;
      if ((end - start) * dir <= 0) continue;
      var lo = Math.min(start, end);
      var len = Math.abs(end - start);
      if (kind === "h") ctx.fillRect(lo, vy[i] - half, len, 2 * half);
      else ctx.fillRect(vx[i] - half, lo, 2 * half, len);
    }
    flushSlanted();
  }

  // The vertices of an ordered line whose segments can reach [from, to]: two beyond the
  // last vertex left of it and the first right of it, so every join that can show keeps
  // both its segments (a 1 px join reaches at most 5 px from its vertex).
  function strokedRun(xs, from, to) {
    var n = xs.length;
    var first = n;
    for (var i = 0; i < n; i++) {
      if (xs[i] >= from - 8) {
        first = i;
        break;
      }
    }
    var last = -1;
    for (i = n - 1; i >= 0; i--) {
      if (xs[i] <= to + 8) {
        last = i;
        break;
      }
    }
    return [Math.max(0, first - 2), Math.min(n - 1, last + 2)];
  }

  // The band between the maxima and the minima of a run: the polygon along the maxima and back
  // along the minima, filled column by column of the canvas. One polygon of a noisy run has a
  // crossing on every bucket, and the software rasteriser then walks every edge of it on every
  // row it spans (half a second for 2000 buckets). In each pixel column the band covers in
  // full the stretch between the lowest point of its upper edge and the highest point of its
  // lower edge, and the stretches its edges cross in part; the full stretch is filled solid,
  // the edge stretches at the share of them the polygon covers, so each column holds the
  // polygon's own amount of colour and differs from it only in how its edge pixels are shaded.
  function fillEnvelope(ctx, xs, tops, bottoms, fill, within) {
    var n = xs.length;
    if (rowCrossings([tops, bottoms]) < 16) {
      // A band whose edges cross each row a few times is cheap as the one polygon.
      ctx.fillStyle = fill;
      ctx.beginPath();
      for (var p = 0; p < n; p++) ctx[p ? "lineTo" : "moveTo"](xs[p], tops[p]);
      for (p = n - 1; p >= 0; p--) ctx.lineTo(xs[p], bottoms[p]);
      ctx.closePath();
      ctx.fill();
      return;
    }
    var width = ctx.canvas.width;
    var origin = Math.max(0, Math.floor(Math.min(xs[0], xs[n - 1])));
    var end = Math.min(width, Math.ceil(Math.max(xs[0], xs[n - 1])));
    if (within) {
      // Only the columns a clip lets through: each one is drawn as it would be anyway.
      origin = Math.max(origin, Math.floor(within[0]));
      end = Math.min(end, Math.ceil(within[1]));
    }
    var count = Math.max(0, end - origin);
    if (count === 0) return;
    var topLo = new Float64Array(count).fill(Infinity);
    var topHi = new Float64Array(count).fill(-Infinity);
    var botLo = new Float64Array(count).fill(Infinity);
    var botHi = new Float64Array(count).fill(-Infinity);
    var area = new Float64Array(count);
    var from = new Float64Array(count).fill(Infinity);
    var to = new Float64Array(count).fill(-Infinity);
    var take = function (k, a, b, ta, tb, ba, bb) {
      if (ta < topLo[k]) topLo[k] = ta;
      if (tb < topLo[k]) topLo[k] = tb;
      if (ta > topHi[k]) topHi[k] = ta;
      if (tb > topHi[k]) topHi[k] = tb;
      if (ba < botLo[k]) botLo[k] = ba;
      if (bb < botLo[k]) botLo[k] = bb;
      if (ba > botHi[k]) botHi[k] = ba;
      if (bb > botHi[k]) botHi[k] = bb;
      area[k] += ((b - a) * (ba - ta + (bb - tb))) / 2;
      if (a < from[k]) from[k] = a;
      if (b > to[k]) to[k] = b;
    };
    for (var i = 1; i < n; i++) {
      var x0 = xs[i - 1];
      var x1 = xs[i];
      var dx = x1 - x0;
      if (dx === 0) {
        var c0 = Math.floor(x0) - origin;
        if (c0 >= 0 && c0 < count) take(c0, x0, x0, tops[i - 1], tops[i], bottoms[i - 1], bottoms[i]);
        continue;
      }
      var left = Math.min(x0, x1);
      var right = Math.max(x0, x1);
      var first = Math.max(origin, Math.floor(left));
      var last = Math.min(origin + count - 1, Math.ceil(right) - 1);
      for (var col = first; col <= last; col++) {
        var a = Math.max(left, col);
        var b = Math.min(right, col + 1);
        if (!(b > a)) continue;
        var fa = (a - x0) / dx;
        var fb = (b - x0) / dx;
        take(
          col - origin,
          a,
          b,
          tops[i - 1] + (tops[i] - tops[i - 1]) * fa,
          tops[i - 1] + (tops[i] - tops[i - 1]) * fb,
          bottoms[i - 1] + (bottoms[i] - bottoms[i - 1]) * fa,
          bottoms[i - 1] + (bottoms[i] - bottoms[i - 1]) * fb,
        );
      }
    }
    var alpha = ctx.globalAlpha;
    ctx.fillStyle = fill;
    for (var k = 0; k < count; k++) {
      var w = to[k] - from[k];
      if (!(w > 0) || !(botHi[k] >= topLo[k])) continue;
      var solidTop = topHi[k];
      var solidBottom = botLo[k];
      var solid = solidBottom > solidTop ? solidBottom - solidTop : 0;
      var edges = solid > 0 ? topHi[k] - topLo[k] + (botHi[k] - botLo[k]) : botHi[k] - topLo[k];
      if (solid > 0) ctx.fillRect(from[k], solidTop, w, solid);
      if (edges > 0) {
        var share = Math.min(1, Math.max(0, (area[k] - w * solid) / (w * edges)));
        if (share > 0) {
          ctx.globalAlpha = alpha * share;
          if (solid > 0) {
            ctx.fillRect(from[k], topLo[k], w, topHi[k] - topLo[k]);
            ctx.fillRect(from[k], botLo[k], w, botHi[k] - botLo[k]);
          } else ctx.fillRect(from[k], topLo[k], w, botHi[k] - topLo[k]);
          ctx.globalAlpha = alpha;
        }
      }
    }
  }

  // Embedded: the panel's status pill said failed (`failedText`) while a screen's stream cannot
  // be read, and turned back to what its document was written with once it reads. Its tone
  // follows its status attribute; what it was written with is kept beside it.
  function paneStreamReadPill(failed, failedText) {
    var pill = document.querySelector("[data-plorimeth-status]");
    if (!pill) return;
    var written = "data-plorimeth-written-status";
    if (failed && !pill.hasAttribute(written)) {
      pill.setAttribute(written, pill.getAttribute("data-plorimeth-status") || "");
      pill.setAttribute("data-plorimeth-written-text", pill.textContent);
      pill.setAttribute("data-plorimeth-status", "failed");
      pill.textContent = failedText;
    } else if (!failed && pill.hasAttribute(written)) {
      pill.setAttribute("data-plorimeth-status", pill.getAttribute(written));
      pill.textContent = pill.getAttribute("data-plorimeth-written-text");
      pill.removeAttribute(written);
      pill.removeAttribute("data-plorimeth-written-text");
    }
  }

  const PANE_HELPERS = [
    finiteNumber,
    scaleY,
    valueAtY,
    fmtTime,
    fmtVal,
    fmtReading,
    representativeValue,
    waveformRuns,
    valueAtCursor,
    stateChannelPaths,
    meterTileLayout,
    spectrumTickStep,
    spectrumFrequencyText,
    xyNumberText,
    distinctNumberTexts,
    parseFieldNumber,
    commitChannelFields,
    minimapTarget,
    segmentCards,
    segmentProbe,
    zoomStep,
    markerKindIndex,
    ...packing.PANE_UNPACKERS,
    rowCrossings,
    strokePolyline,
    fillEnvelope,
    strokedRun,
    paneStreamReadPill,
  ];

  for (const fn of PANE_HELPERS) exports[fn.name] = fn;
  exports.PANE_HELPERS = PANE_HELPERS;
  exports.packPlotPoints = packing.packPlotPoints;
  exports.packRecords = packing.packRecords;
});
