// Pure helpers of the pane's canvas script: the value mapping, number texts, trace runs,
// readouts, meter tile layout, spectrum and XY axis texts, typed field values, the minimap
// target, segment cards and the zoom step. Each is a self-contained function: the pane
// surface embeds their source text in every pane document, and Node tests call the same
// functions here. Classic script run after replay-ui.js.
(function (modules) {
  "use strict";

  function finiteNumber(v) {
    return typeof v === "number" && isFinite(v);
  }

  function scaleY(value, min, max, plotH, gain, offset) {
    var g = typeof gain === "number" && isFinite(gain) && gain > 0 ? gain : 1;
    var o = typeof offset === "number" && isFinite(offset) ? offset : 0;
    var usable = plotH - Math.max(3, 0.04 * plotH);
    if (!finiteNumber(value) || !finiteNumber(min) || !finiteNumber(max) || min === max) return plotH - (0.5 + o) * usable;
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
      if (a >= 1e6 || (a > 0 && a < 1e-3)) return v.toExponential(Math.min(12, Math.max(2, Math.ceil(Math.log10(a / step)) + 1)));
      var text = v.toFixed(Math.min(10, Math.max(0, Math.ceil(-Math.log10(step) - 1e-9) + 1)));
      return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
    });
  }

  // A typed gain or offset: the first comma is the decimal point, a trailing "x" is allowed.
  function parseFieldNumber(text) {
    var s = String(text == null ? "" : text).trim().replace(",", ".").replace(/x$/i, "").trim();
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
        return { segmentId: s.segmentId, startUs: s.timeUs, stopUs: stop ? stop.timeUs : null, sourceUs: s.sourceTimeUs, windowUs: s.windowUs };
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
    var end = seg.stopUs !== null && seg.stopUs !== undefined ? seg.stopUs : hasWindow ? seg.startUs + seg.windowUs : Infinity;
    if (end < t) return { gap: true, realUs: null };
    if (typeof seg.sourceUs !== "number" || !isFinite(seg.sourceUs)) return { gap: false, realUs: null };
    var into = Math.max(0, t - seg.startUs);
    if (hasWindow) into = Math.min(seg.windowUs, into);
    return { gap: false, realUs: seg.sourceUs + into };
  }

  // One wheel notch of time zoom centred on x: the pan absorbs the anchor's move first.
  function zoomStep(view, x, zoomIn) {
    var panPx = view.panPx + (x - view.anchorX) * (view.scale - 1);
    return { panPx: panPx, anchorX: x, scale: zoomIn ? view.scale * 1.2 : view.scale / 1.2 };
  }

  function markerKindIndex(id) {
    var h = 0;
    var s = String(id || "");
    for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) % 4294967296;
    return s === "" ? 0 : h % 6;
  }

  // The points of a channel as the pane document carries them: one flag byte per point
  // (coverage, loss, which values are null) and each number column in the narrowest typed
  // array that gives every value back exactly (decimal fixed point in 16 or 32 bits, else 32
  // or 64-bit floats), as base64. A bucket then costs some ten bytes of the document instead
  // of a JSON object, and the pane reads it without parsing a second text.
  function packPlotPoints(points) {
    var n = points.length;
    var COVERAGE = { representative: 0, sparse: 1, missing: 2 };
    var FIELDS = ["yFirst", "yLast", "yMin", "yMax"];
    var flags = new Uint8Array(n);
    var b64 = function (array) {
      var bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
      var text = "";
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    var column = function (values) {
      var d;
      var k;
      for (d = 0; d <= 6; d++) {
        var scale = Math.pow(10, d);
        var big = 0;
        for (k = 0; k < values.length; k++) {
          var r = Math.round(values[k] * scale);
          // Integers hold no negative zero; a float column keeps it.
          if (r / scale !== values[k] || Math.abs(r) > 2147483647 || Object.is(values[k], -0)) break;
          if (Math.abs(r) > big) big = Math.abs(r);
        }
        if (k === values.length) {
          var ints = big <= 32767 ? new Int16Array(values.length) : new Int32Array(values.length);
          for (k = 0; k < values.length; k++) ints[k] = Math.round(values[k] * scale);
          return { type: big <= 32767 ? "i16" : "i32", scale: scale, data: b64(ints) };
        }
      }
      var single = true;
      for (k = 0; k < values.length && single; k++) single = Math.fround(values[k]) === values[k];
      var floats = single ? new Float32Array(values) : new Float64Array(values);
      return { type: single ? "f32" : "f64", scale: 1, data: b64(floats) };
    };
    var out = { count: n, flags: null, x: null, time: null, values: {} };
    var dense = true;
    var times = [];
    var timeNull = false;
    for (var i = 0; i < n; i++) {
      var p = points[i];
      var f = p.coverage in COVERAGE ? COVERAGE[p.coverage] : 0;
      if (p.loss) f |= 4;
      for (var j = 0; j < FIELDS.length; j++) if (typeof p[FIELDS[j]] !== "number") f |= 8 << j;
      if (typeof p.timeUs !== "number") {
        f |= 128;
        timeNull = true;
      }
      flags[i] = f;
      if (p.x !== i) dense = false;
    }
    out.flags = b64(flags);
    if (!dense) {
      out.x = column(points.map(function (p) {
        return p.x;
      }));
    }
    // Times go as steps from the one before when every step is a whole number, so that the
    // sum gives each time back exactly.
    var integral = !timeNull;
    for (i = 0; i < n; i++) {
      var t = timeNull ? (typeof points[i].timeUs === "number" ? points[i].timeUs : 0) : points[i].timeUs;
      var step = i === 0 ? t : t - points[i - 1].timeUs;
      if (integral && (!Number.isSafeInteger(t) || !Number.isSafeInteger(step))) integral = false;
      times.push(t);
    }
    if (integral) {
      out.time = column(times.map(function (t, k) {
        return k === 0 ? t : t - times[k - 1];
      }));
      out.time.steps = true;
    } else out.time = column(times);
    FIELDS.forEach(function (field) {
      out.values[field] = column(points.map(function (p) {
        return typeof p[field] === "number" ? p[field] : 0;
      }));
    });
    return out;
  }

  // The points of `packPlotPoints` back as the draw model's point records.
  function unpackPlotPoints(packed) {
    var COVERAGE = ["representative", "sparse", "missing", "representative"];
    var bytes = function (text) {
      var raw = atob(text);
      var out = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
      return out;
    };
    var column = function (c) {
      if (!c) return null;
      var buffer = bytes(c.data).buffer;
      var array = c.type === "i16" ? new Int16Array(buffer) : c.type === "i32" ? new Int32Array(buffer) : c.type === "f32" ? new Float32Array(buffer) : new Float64Array(buffer);
      if (c.scale === 1) return array;
      var scaled = new Float64Array(array.length);
      for (var i = 0; i < array.length; i++) scaled[i] = array[i] / c.scale;
      return scaled;
    };
    var n = packed.count;
    var flags = bytes(packed.flags);
    var xs = column(packed.x);
    var times = column(packed.time);
    var first = column(packed.values.yFirst);
    var last = column(packed.values.yLast);
    var min = column(packed.values.yMin);
    var max = column(packed.values.yMax);
    var points = new Array(n);
    var t = 0;
    for (var i = 0; i < n; i++) {
      var f = flags[i];
      t = packed.time.steps ? t + times[i] : times[i];
      points[i] = {
        x: xs ? xs[i] : i,
        timeUs: f & 128 ? null : t,
        yFirst: f & 8 ? null : first[i],
        yLast: f & 16 ? null : last[i],
        yMin: f & 32 ? null : min[i],
        yMax: f & 64 ? null : max[i],
        coverage: COVERAGE[f & 3],
        loss: (f & 4) !== 0,
      };
    }
    return points;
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
    unpackPlotPoints,
  ];

  const helpers = modules.plorimethPaneHelpers || (modules.plorimethPaneHelpers = Object.create(null));
  for (const fn of PANE_HELPERS) helpers[fn.name] = fn;
  helpers.PANE_HELPERS = PANE_HELPERS;
  helpers.packPlotPoints = packPlotPoints;
})(ReplayUI.modules);
