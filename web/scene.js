// Scene display: a 2D drawing recorded over time as small CBOR documents, a fixed base per
// view and one frame per time. `sceneCbor` decodes and validates them within fixed limits
// (a hostile document fails with a reason instead of exhausting the page), `sceneView` finds
// the scene sources of a replay description and pairs frame requests with the document's
// seeks, `scenePanel` writes the pane HTML and the script that fits, draws and picks.
// A classic script run after raster.js; Node tests load this same file.
(function (registry, modules) {
  "use strict";

  const SCENE_DOCUMENT_MAX_BYTES = 131072;
  const SCENE_MAX_DEPTH = 16;
  const SCENE_MAX_ITEMS = 65536;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const nonBlank = (v) => typeof v === "string" && v.trim() !== "";
  const raster = modules.rasterView;
  const esc = (v) => modules.plorimethSurface.plorimethEscapeHtml(v);

  class SceneDecodeError extends Error {
    constructor(reason) {
      super(reason);
      this.name = "SceneDecodeError";
      this.reason = reason;
    }
  }
  const fail = (reason) => {
    throw new SceneDecodeError(reason);
  };

  // ---- sceneCbor: the CBOR subset -----------------------------------------------------------

  // Byte strings decode to this wrapper, so a validator can tell them from lists and texts
  // whatever realm made the input bytes.
  class SceneBytes {
    constructor(bytes) {
      this.bytes = bytes;
    }
  }

  function decodeSceneCbor(input) {
    const bytes = input instanceof Uint8Array || ArrayBuffer.isView(input) ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength) : new Uint8Array(input);
    if (bytes.length > SCENE_DOCUMENT_MAX_BYTES) fail("document exceeds 128 KiB");
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const utf8 = new TextDecoder("utf-8", { fatal: true });
    let pos = 0;
    let items = 0;
    const need = (n) => {
      if (n > bytes.length - pos) fail("truncated CBOR");
    };
    const argument = (info) => {
      if (info < 24) return info;
      if (info >= 28) fail("indefinite/reserved CBOR");
      const size = 1 << (info - 24);
      need(size);
      let value;
      if (size === 1) value = view.getUint8(pos);
      else if (size === 2) value = view.getUint16(pos);
      else if (size === 4) value = view.getUint32(pos);
      else {
        const high = view.getUint32(pos);
        if (high > 2097151) fail("CBOR integer or length out of range");
        value = high * 4294967296 + view.getUint32(pos + 4);
      }
      pos += size;
      return value;
    };
    // Recursion is bounded by the depth limit, so no document can exhaust the stack.
    const item = (depth) => {
      items += 1;
      if (depth > SCENE_MAX_DEPTH || items > SCENE_MAX_ITEMS) fail("CBOR nesting/item limit");
      need(1);
      const initial = bytes[pos++];
      const major = initial >> 5;
      const info = initial & 31;
      switch (major) {
        case 0:
          return argument(info);
        case 1:
          return -1 - argument(info);
        case 2: {
          const n = argument(info);
          need(n);
          const out = new SceneBytes(bytes.slice(pos, pos + n));
          pos += n;
          return out;
        }
        case 3: {
          const n = argument(info);
          need(n);
          let text;
          try {
            text = utf8.decode(bytes.subarray(pos, pos + n));
          } catch (e) {
            fail("CBOR UTF-8");
          }
          pos += n;
          return text;
        }
        case 4: {
          const n = argument(info);
          if (n > SCENE_MAX_ITEMS) fail("CBOR array limit");
          const out = [];
          for (let i = 0; i < n; i++) out.push(item(depth + 1));
          return out;
        }
        case 7: {
          if (info !== 26 && info !== 27) fail("unsupported CBOR type");
          const size = info === 26 ? 4 : 8;
          need(size);
          const value = size === 4 ? view.getFloat32(pos) : view.getFloat64(pos);
          pos += size;
          if (!Number.isFinite(value)) fail("nonfinite number");
          return value;
        }
        default:
          return fail("unsupported CBOR type");
      }
    };
    const top = item(0);
    if (pos !== bytes.length) fail("trailing CBOR bytes");
    return top;
  }

  // ---- sceneCbor: validation ----------------------------------------------------------------

  const array = (v, arity) => {
    if (!Array.isArray(v)) fail("expected array");
    if (arity !== undefined && v.length !== arity) fail("wrong array arity");
    return v;
  };
  const number = (v) => (typeof v === "number" ? v : fail("expected number"));
  const text = (v) => (typeof v === "string" ? v : fail("expected text"));
  const identity = (v) => (text(v).trim() === "" ? fail("empty identity") : v);
  const size = (v) => (number(v) >= 0 ? v : fail("negative size/width"));
  const color = (v, emptyAllowed) => {
    text(v);
    if (v === "" && emptyAllowed) return v;
    return /^#(?:[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(v) ? v : fail("expected hex color");
  };
  const points = (v, least) => {
    array(v).forEach(number);
    if (v.length % 2 !== 0 || v.length / 2 < least) fail("point list length");
    return v.slice();
  };

  const COMMANDS = [
    ["line", 7, (c) => ({ x0: number(c[1]), y0: number(c[2]), x1: number(c[3]), y1: number(c[4]), color: color(c[5], false), width: size(c[6]) })],
    ["polyline", 4, (c) => ({ points: points(c[1], 2), color: color(c[2], false), width: size(c[3]) })],
    ["polygon", 5, (c) => ({ points: points(c[1], 3), fill: color(c[2], true), stroke: color(c[3], true), width: size(c[4]) })],
    ["rect", 8, (c) => ({ x: number(c[1]), y: number(c[2]), w: size(c[3]), h: size(c[4]), fill: color(c[5], true), stroke: color(c[6], true), width: size(c[7]) })],
    ["circle", 7, (c) => ({ x: number(c[1]), y: number(c[2]), r: size(c[3]), fill: color(c[4], true), stroke: color(c[5], true), width: size(c[6]) })],
    [
      "text",
      7,
      (c) => {
        const out = { x: number(c[1]), y: number(c[2]), text: text(c[3]) };
        if (!(number(c[4]) > 0)) fail("text size");
        out.size = c[4];
        out.color = color(c[5], false);
        if (!["left", "center", "right"].includes(text(c[6]))) fail("text align");
        out.align = c[6];
        return out;
      },
    ],
  ];

  function command(raw) {
    array(raw);
    if (raw.length === 0) fail("empty command");
    const spec = COMMANDS[number(raw[0])];
    if (!Number.isInteger(raw[0]) || !spec) fail("unknown command");
    array(raw, spec[1]);
    return { k: spec[0], ...spec[2](raw) };
  }

  const commands = (raw) => array(raw).map(command);

  function axes(raw) {
    const seen = new Set();
    return array(raw).map((a) => {
      array(a, 8);
      const id = identity(a[0]);
      const out = { id, label: text(a[1]), unit: text(a[2]), scale: text(a[3]) };
      if (out.scale !== "linear" && out.scale !== "log10") fail("axis scale");
      const [d0, d1, s0, s1] = [number(a[4]), number(a[5]), number(a[6]), number(a[7])];
      const okDomain = d0 !== d1 && Number.isFinite(d1 - d0) && s0 !== s1 && Number.isFinite(s1 - s0);
      if (!okDomain || (out.scale === "log10" && !(d0 > 0 && d1 > 0)) || seen.has(id)) fail("axis endpoints or duplicate id");
      seen.add(id);
      return { ...out, domain0: d0, domain1: d1, scene0: s0, scene1: s1 };
    });
  }

  const DTYPES = {
    f64: [8, (v, at) => v.getFloat64(at, true)],
    f32: [4, (v, at) => v.getFloat32(at, true)],
    i16: [2, (v, at) => v.getInt16(at, true)],
    u8: [1, (v, at) => v.getUint8(at)],
  };

  function seriesValues(raw) {
    array(raw, 4);
    if (text(raw[0]) === "uniform") {
      const [start, step, n] = [number(raw[1]), number(raw[2]), number(raw[3])];
      if (!Number.isInteger(n) || n < 1 || n > SCENE_MAX_ITEMS) fail("uniform count");
      const out = new Array(n);
      for (let i = 0; i < n; i++) {
        out[i] = start + step * i;
        if (!Number.isFinite(out[i])) fail("uniform overflow");
      }
      return out;
    }
    if (!(raw[1] instanceof SceneBytes)) fail("numeric values require bytes");
    const dtype = DTYPES[raw[0]];
    if (!Object.prototype.hasOwnProperty.call(DTYPES, raw[0])) fail("numeric dtype");
    const data = raw[1].bytes;
    if (data.length === 0 || data.length % dtype[0] !== 0) fail("numeric byte length");
    const scale = number(raw[2]);
    const offset = number(raw[3]);
    const dv = new DataView(data.buffer, data.byteOffset, data.byteLength);
    const out = new Array(data.length / dtype[0]);
    for (let i = 0; i < out.length; i++) {
      out[i] = dtype[1](dv, i * dtype[0]) * scale + offset;
      if (!Number.isFinite(out[i])) fail("numeric value overflow/nonfinite");
    }
    return out;
  }

  function parseSceneBase(bytes) {
    const doc = array(decodeSceneCbor(bytes), 3);
    if (doc[0] !== 1) fail("base version");
    return { commands: commands(doc[1]), axes: axes(doc[2]) };
  }

  function parseSceneFrame(bytes, bases) {
    const doc = array(decodeSceneCbor(bytes), 4);
    if (doc[0] !== 1) fail("frame version");
    const baseId = text(doc[1]);
    const base = bases && typeof bases.get === "function" ? bases.get(baseId) : undefined;
    if (!base) fail("unknown base version");
    const frameCommands = commands(doc[2]);
    const axisById = new Map(base.axes.map((a) => [a.id, a]));
    const ids = new Set();
    const series = array(doc[3]).map((s) => {
      array(s, 8);
      const id = identity(s[0]);
      if (ids.has(id)) fail("duplicate series id");
      ids.add(id);
      const label = text(s[1]);
      const xAxis = axisById.get(text(s[2])) || fail("unknown x axis");
      const yAxis = axisById.get(text(s[3])) || fail("unknown y axis");
      const x = seriesValues(s[4]);
      const y = seriesValues(s[5]);
      const logOk = (axis, values) => axis.scale !== "log10" || values.every((v) => v > 0);
      if (x.length !== y.length || !logOk(xAxis, x) || !logOk(yAxis, y)) fail("series length/log domain");
      return { id, label, xAxisId: xAxis.id, yAxisId: yAxis.id, x, y, color: color(s[6], false), width: size(s[7]) };
    });
    return { baseId, commands: frameCommands, series };
  }

  function sceneBase64Bytes(textValue) {
    if (typeof textValue !== "string" || textValue.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(textValue)) fail("base64");
    const binary = atob(textValue);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }

  // ---- sceneView ----------------------------------------------------------------------------

  function sceneViewDecl(raw) {
    if (!isObject(raw) || raw.kind !== "timed_scene" || !nonBlank(raw.view_id) || !nonBlank(raw.display_name)) return null;
    if (!Number.isSafeInteger(raw.scene_width) || raw.scene_width === 0 || !Number.isSafeInteger(raw.scene_height) || raw.scene_height === 0) return null;
    if (!Array.isArray(raw.bases) || raw.bases.length === 0) return null;
    const bases = [];
    for (const b of raw.bases) {
      if (!isObject(b) || !nonBlank(b.base_id) || typeof b.data_base64 !== "string") return null;
      bases.push({ baseId: b.base_id, dataBase64: b.data_base64 });
    }
    return { viewId: raw.view_id, displayName: raw.display_name, sceneWidth: raw.scene_width, sceneHeight: raw.scene_height, bases };
  }

  function decodeSceneBases(view) {
    if (!isObject(view) || !Array.isArray(view.bases)) return null;
    const out = new Map();
    for (const b of view.bases) {
      if (out.has(b.baseId)) return null;
      try {
        out.set(b.baseId, parseSceneBase(sceneBase64Bytes(b.dataBase64)));
      } catch (error) {
        if (error instanceof SceneDecodeError) return null;
        throw error;
      }
    }
    return out;
  }

  const replaySceneSources = (description) => raster.replayStreamSources(description, "scene_views", sceneViewDecl);

  const sceneDisplayId = (source) => "scene:" + source.key;
  const validSeek = (seek) => Number.isSafeInteger(seek) && seek >= 0;

  class SceneSession extends raster.StreamSession {
    constructor() {
      super();
      this._bases = null;
      this._liveSequence = null;
    }

    setSource(source, bases) {
      if (!this._adopt(source)) return false;
      this._bases = this._source && bases instanceof Map ? bases : null;
      this._generation += 1;
      this._liveSequence = null;
      return true;
    }

    documentReady(sourceKey, cursor, seek) {
      if (!this._current(sourceKey)) return false;
      const replay = this._source.mode === "replay";
      if (replay && (!finite(cursor) || !validSeek(seek))) return false;
      this._generation += 1;
      this._ready = true;
      this._liveSequence = null;
      if (replay) {
        this._pending = { cursorUs: Math.max(0, Math.floor(cursor)), seek };
        this._served = null;
      }
      return true;
    }

    requestSeek(sourceKey, cursor, seek) {
      return this._ready && this._move(sourceKey, cursor, seek);
    }

    nextReplayRequest() {
      const s = this._source;
      if (!raster.streamSourceReadable(s) || !this._ready || this._inFlight || !this._pending) return null;
      this._served = this._pending;
      this._pending = null;
      this._inFlight = raster.streamRequest(s, this._served.cursorUs, this._generation);
      return this._inFlight;
    }

    completeReplay(request, answer) {
      if (this._inFlight === request) this._inFlight = null;
      const s = this._source;
      if (raster.streamRequestStale(s, request, this._generation)) return "stale";
      // A newer position is read next; this answer would only flash by.
      if (this._pending) return "superseded";
      if (!isObject(answer)) return "failed";
      if (raster.streamAnswerForeign(request, answer)) return "stale";
      const f = answer.frame;
      const goodFrame = f === null || (isObject(f) && count(f.sequence) && count(f.timestamp_us) && typeof f.data_base64 === "string");
      if (!goodFrame || typeof answer.coverage !== "string") return "failed";
      let frame = null;
      let invalid = false;
      if (f !== null) {
        try {
          if (!this._bases) fail("no bases");
          frame = parseSceneFrame(sceneBase64Bytes(f.data_base64), this._bases);
        } catch (error) {
          if (!(error instanceof SceneDecodeError)) throw error;
          invalid = true;
        }
      }
      const first = s.firstFrameDisplayUs;
      return {
        kind: "frame",
        message: {
          sourceKey: s.key,
          generation: this._generation,
          seek: this._served.seek,
          sequence: f ? f.sequence : null,
          timestampUs: f ? f.timestamp_us : null,
          frame,
          invalid,
          coverage: answer.coverage,
          availableFromUs: f === null && finite(first) && request.cursorUs < first ? first : null,
        },
      };
    }

    emptyMessage() {
      const s = this._source;
      return {
        sourceKey: s ? s.key : null,
        generation: this._generation,
        seek: this._served ? this._served.seek : 0,
        sequence: null,
        timestampUs: null,
        frame: null,
        invalid: false,
        coverage: null,
        availableFromUs: null,
      };
    }

    bases() {
      return this._bases;
    }
  }

  // ---- scenePanel ---------------------------------------------------------------------------

  // The document script. It refers to nothing outside itself but the page's globals.
  function sceneDocumentMain(cfg) {
    var host = document.querySelector("[data-scene-canvas-host]");
    var canvas = document.querySelector("[data-scene-canvas]");
    var status = document.querySelector("[data-scene-status]");
    var readout = document.querySelector("[data-scene-readout]");
    var slider = document.querySelector("[data-scene-cursor]");
    var sliderText = document.querySelector("[data-scene-cursor-text]");
    var ctx = canvas ? canvas.getContext("2d") : null;
    var replay = cfg.mode !== "live";
    var bases = {};
    (cfg.bases || []).forEach(function (entry) {
      bases[entry[0]] = entry[1];
    });
    var seek = 0;
    var shownSeek = null;
    var frame = null;
    var picks = null;
    var fit = { s: 1, ox: 0, oy: 0, ratio: 1 };
    var post = function (action, payload) {
      if (typeof window.plorimethPost === "function") window.plorimethPost(action, payload);
    };
    var fmtTime = paneSeconds;
    var setStatus = function (t) {
      if (!status) return;
      status.textContent = t || "";
      status.hidden = !t;
    };
    var isCurrent = function () {
      return frame !== null && (!replay || shownSeek === seek);
    };
    var axisMap = function (axis, v) {
      var log = axis.scale === "log10";
      var a = log ? Math.log10(axis.domain0) : axis.domain0;
      var b = log ? Math.log10(axis.domain1) : axis.domain1;
      var t = ((log ? Math.log10(v) : v) - a) / (b - a);
      return axis.scene0 + t * (axis.scene1 - axis.scene0);
    };
    var axisOf = function (base, id) {
      for (var i = 0; i < base.axes.length; i++) if (base.axes[i].id === id) return base.axes[i];
      return null;
    };
    var toPx = function (x, y) {
      return [fit.ox + x * fit.s, fit.oy + y * fit.s];
    };
    var seriesPoints = function (base, series) {
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var out = [];
      for (var i = 0; i < series.x.length; i++) out.push(toPx(axisMap(xa, series.x[i]), axisMap(ya, series.y[i])));
      return out;
    };
    var paint = function (fill, stroke, width) {
      if (fill) {
        ctx.fillStyle = fill;
        ctx.fill();
      }
      if (stroke && width > 0) {
        ctx.strokeStyle = stroke;
        ctx.lineWidth = width * fit.s;
        ctx.stroke();
      }
    };
    var pathOf = function (pts, close) {
      ctx.beginPath();
      for (var i = 0; i + 1 < pts.length; i += 2) {
        var p = toPx(pts[i], pts[i + 1]);
        if (i === 0) ctx.moveTo(p[0], p[1]);
        else ctx.lineTo(p[0], p[1]);
      }
      if (close) ctx.closePath();
    };
    var drawCommand = function (c) {
      var p;
      if (c.k === "line") {
        pathOf([c.x0, c.y0, c.x1, c.y1], false);
        paint("", c.color, c.width);
      } else if (c.k === "polyline") {
        pathOf(c.points, false);
        paint("", c.color, c.width);
      } else if (c.k === "polygon") {
        pathOf(c.points, true);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "rect") {
        p = toPx(c.x, c.y);
        ctx.beginPath();
        ctx.rect(p[0], p[1], c.w * fit.s, c.h * fit.s);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "circle") {
        p = toPx(c.x, c.y);
        ctx.beginPath();
        ctx.arc(p[0], p[1], c.r * fit.s, 0, Math.PI * 2);
        paint(c.fill, c.stroke, c.width);
      } else if (c.k === "text") {
        p = toPx(c.x, c.y);
        ctx.font = c.size * fit.s + "px sans-serif";
        ctx.textAlign = c.align;
        ctx.textBaseline = "alphabetic";
        ctx.fillStyle = c.color;
        ctx.fillText(c.text, p[0], p[1]);
      }
    };
    var drawSeries = function (base, series) {
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var a = toPx(xa.scene0, ya.scene0);
      var b = toPx(xa.scene1, ya.scene1);
      var pts = seriesPoints(base, series);
      ctx.save();
      ctx.beginPath();
      ctx.rect(Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(b[0] - a[0]), Math.abs(b[1] - a[1]));
      ctx.clip();
      ctx.strokeStyle = series.color;
      ctx.fillStyle = series.color;
      if (pts.length >= 2) {
        ctx.beginPath();
        pts.forEach(function (p, i) {
          if (i === 0) ctx.moveTo(p[0], p[1]);
          else ctx.lineTo(p[0], p[1]);
        });
        ctx.lineWidth = series.width * fit.s;
        if (series.width > 0) ctx.stroke();
      } else if (pts.length === 1) {
        ctx.beginPath();
        ctx.arc(pts[0][0], pts[0][1], Math.max(1.5 * fit.ratio, series.width * fit.s), 0, Math.PI * 2);
        ctx.fill();
      }
      ctx.restore();
    };
    var findSeries = function (id) {
      if (!frame) return null;
      for (var i = 0; i < frame.series.length; i++) if (frame.series[i].id === id) return frame.series[i];
      return null;
    };
    var drawPicks = function (base) {
      if (!picks || !isCurrent()) return;
      var series = findSeries(picks.series_id);
      if (!series) return;
      var pts = seriesPoints(base, series);
      [picks.a, picks.b].forEach(function (index) {
        if (index === null || index === undefined || !pts[index]) return;
        ctx.beginPath();
        ctx.arc(pts[index][0], pts[index][1], 4 * fit.ratio, 0, Math.PI * 2);
        ctx.fillStyle = series.color;
        ctx.fill();
        ctx.lineWidth = 2 * fit.ratio;
        ctx.strokeStyle = "#ffffff";
        ctx.stroke();
      });
    };
    var draw = function () {
      if (!ctx) return;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      var base = frame ? bases[frame.baseId] : null;
      if (!frame || !base) return;
      base.commands.forEach(drawCommand);
      frame.commands.forEach(drawCommand);
      frame.series.forEach(function (s) {
        drawSeries(base, s);
      });
      drawPicks(base);
    };
    var resize = function () {
      if (!canvas || !host) return;
      var ratio = window.devicePixelRatio || 1;
      var rect = host.getBoundingClientRect();
      canvas.width = Math.max(1, Math.round(rect.width * ratio));
      canvas.height = Math.max(1, Math.round(rect.height * ratio));
      var s = Math.min(canvas.width / cfg.sceneWidth, canvas.height / cfg.sceneHeight);
      fit = { s: s, ox: (canvas.width - cfg.sceneWidth * s) / 2, oy: (canvas.height - cfg.sceneHeight * s) / 2, ratio: ratio };
      draw();
    };
    var fmtValue = function (v) {
      if (v !== 0 && (Math.abs(v) >= 1e6 || Math.abs(v) < 1e-4)) return v.toExponential(4);
      return String(Number(v.toPrecision(6)));
    };
    var quantity = function (axis, v) {
      return [axis.label, fmtValue(v), axis.unit]
        .filter(function (part) {
          return part !== "";
        })
        .join(" ");
    };
    var refreshReadout = function () {
      if (!readout) return;
      var series = picks && isCurrent() ? findSeries(picks.series_id) : null;
      var base = frame ? bases[frame.baseId] : null;
      if (!series || !base || picks.a === null || series.x[picks.a] === undefined) {
        readout.hidden = true;
        readout.textContent = "";
        return;
      }
      var xa = axisOf(base, series.xAxisId);
      var ya = axisOf(base, series.yAxisId);
      var line = function (letter, i) {
        return letter + " [" + i + "]  " + quantity(xa, series.x[i]) + ",  " + quantity(ya, series.y[i]);
      };
      var lines = [series.label, line("A", picks.a)];
      if (picks.b !== null && series.x[picks.b] !== undefined) {
        lines.push(line("B", picks.b));
        lines.push("B-A  " + quantity(xa, series.x[picks.b] - series.x[picks.a]) + ",  " + quantity(ya, series.y[picks.b] - series.y[picks.a]));
      }
      readout.textContent = lines.join("\n");
      readout.hidden = false;
    };
    var pickKept = function (next) {
      if (!picks || !next) return null;
      for (var i = 0; i < next.series.length; i++) {
        var s = next.series[i];
        if (s.id !== picks.series_id) continue;
        var ok = function (index) {
          return index === null || (index >= 0 && index < s.x.length);
        };
        return ok(picks.a) && ok(picks.b) ? picks : null;
      }
      return null;
    };
    var onFrame = function (m) {
      if (m.sourceKey !== cfg.sourceKey) return;
      if (replay && m.seek !== seek) return;
      shownSeek = m.seek;
      frame = m.frame || null;
      picks = pickKept(frame);
      if (m.invalid) setStatus(cfg.text.unavailable);
      else if (!frame) setStatus(typeof m.availableFromUs === "number" ? cfg.text.availableFrom.split("{time}").join(fmtTime(m.availableFromUs)) : cfg.text.noFrame);
      else setStatus("");
      draw();
      refreshReadout();
    };
    var nearestPoint = function (px, py) {
      var base = frame ? bases[frame.baseId] : null;
      if (!base) return null;
      var best = null;
      frame.series.forEach(function (s) {
        seriesPoints(base, s).forEach(function (p, i) {
          var d = Math.hypot(p[0] - px, p[1] - py);
          if (!best || d < best.d) best = { d: d, series: s.id, index: i };
        });
      });
      return best;
    };
    var pick = function (seriesId, index) {
      if (!picks || picks.b !== null || picks.series_id !== seriesId) picks = { series_id: seriesId, a: index, b: null };
      else picks = { series_id: seriesId, a: picks.a, b: index };
      draw();
      refreshReadout();
    };

    window.presentationParts = window.presentationParts || {};
    window.presentationGestures = window.presentationGestures || {};
    window.presentationParts.scene = function () {
      return {
        state: "applied",
        source: { source_key: cfg.sourceKey },
        revision: shownSeek,
        value: { mode: cfg.mode, frame_shown: frame !== null, current: isCurrent(), cursor_us: slider ? Number(slider.value) : null, seek: seek, picks: picks ? { series_id: picks.series_id, a: picks.a, b: picks.b } : null },
        reason: null,
      };
    };
    window.presentationGestures.scenePick = function (payload) {
      var p = payload || {};
      if (p.clear === true) {
        picks = null;
        draw();
        refreshReadout();
        return { taken: true, reason: null };
      }
      if (!isCurrent()) return { taken: false, reason: "no_current_frame" };
      var s = findSeries(p.series_id);
      var inRange = function (i, optional) {
        return (optional && (i === null || i === undefined)) || (Number.isInteger(i) && s && i >= 0 && i < s.x.length);
      };
      if (!s || !inRange(p.a, false) || !inRange(p.b, true)) return { taken: false, reason: "no_such_point" };
      picks = { series_id: p.series_id, a: p.a, b: p.b === undefined ? null : p.b };
      draw();
      refreshReadout();
      return { taken: true, reason: null };
    };
    window.presentationGestures.sceneCursor = function (payload) {
      if (paneSliderValue(slider, payload) === null) return { taken: false, reason: "cursor_out_of_range" };
      slider.dispatchEvent(new Event("input", { bubbles: true }));
      return { taken: true, reason: null };
    };

    if (slider) {
      slider.addEventListener("input", function () {
        var us = Number(slider.value);
        if (sliderText) sliderText.textContent = fmtTime(us);
        seek++;
        draw();
        refreshReadout();
        post("sceneCursor", { source_key: cfg.sourceKey, cursor_us: us, seek: seek });
      });
    }
    if (canvas) {
      canvas.addEventListener("click", function (event) {
        if (!isCurrent()) return;
        var rect = canvas.getBoundingClientRect();
        var px = ((event.clientX - rect.left) * canvas.width) / Math.max(1, rect.width);
        var py = ((event.clientY - rect.top) * canvas.height) / Math.max(1, rect.height);
        var hit = nearestPoint(px, py);
        if (hit) pick(hit.series, hit.index);
      });
    }
    window.addEventListener("message", function (event) {
      var m = event.data;
      if (m && m.command === "plorimethSceneFrame") onFrame(m);
    });
    if (typeof ResizeObserver === "function" && host) new ResizeObserver(resize).observe(host);
    resize();

    if (!cfg.sourceKey) {
      setStatus(cfg.text.noFrame);
      return;
    }
    if (!cfg.bases) {
      setStatus(cfg.text.unavailable);
      return;
    }
    post("sceneReady", { source_key: cfg.sourceKey, cursor_us: slider ? Number(slider.value) : null, seek: seek });
  }

  function sceneDocumentScript(config) {
    return raster.embeddedScript(sceneDocumentMain, config);
  }

  function renderScenePaneParts(scene, texts) {
    const s = isObject(scene) ? scene : {};
    const t = isObject(texts) ? texts : {};
    const width = Number.isSafeInteger(s.sceneWidth) && s.sceneWidth !== 0 ? Math.abs(s.sceneWidth) : 16;
    const height = Number.isSafeInteger(s.sceneHeight) && s.sceneHeight !== 0 ? Math.abs(s.sceneHeight) : 9;
    const sourceKey = typeof s.sourceKey === "string" && s.sourceKey !== "" ? s.sourceKey : null;
    const mode = s.mode === "live" ? "live" : "replay";
    const cursorSlot = mode === "replay" ? raster.streamCursorSlotHtml("scene", s.cursor, t.cursor || "") : "";
    const screen =
      '<div data-plorimeth-scene-pane data-scene-source="' + esc(sourceKey || "") + '">' +
      '<div data-scene-bezel><div data-scene-canvas-host style="width:100%;aspect-ratio:' + width + " / " + height + '">' +
      '<canvas data-scene-canvas title="' + esc(t.pickHint || "") + '" style="display:block;width:100%;height:100%;cursor:crosshair"></canvas></div></div>' +
      '<div data-scene-status role="status" style="font-size:12px;min-height:16px;margin-top:3px"></div></div>';
    const below = '<pre data-scene-readout hidden style="font:11px monospace;white-space:pre;margin:4px 0 0"></pre>';
    const config = {
      sourceKey,
      mode,
      sceneWidth: width,
      sceneHeight: height,
      bases: Array.isArray(s.bases) ? s.bases : null,
      text: { unavailable: t.unavailable || "", noFrame: t.noFrame || "", availableFrom: t.availableFrom || "" },
    };
    return { screen, cursorSlot, below, scripts: "<script>" + sceneDocumentScript(config) + "</script>" };
  }

  modules.sceneCbor = {
    SCENE_DOCUMENT_MAX_BYTES,
    SCENE_MAX_DEPTH,
    SCENE_MAX_ITEMS,
    SceneDecodeError,
    decodeSceneCbor,
    parseSceneBase,
    parseSceneFrame,
    sceneBase64Bytes,
  };
  modules.sceneView = {
    sceneViewDecl,
    decodeSceneBases,
    replaySceneSources,
    sceneDisplayId,
    SceneSession,
  };
  modules.scenePanel = { renderScenePaneParts, sceneDocumentScript };

  // The pane surface asks this for the scene screen of a recording view.
  modules.scenePanel.screen = function (state, text) {
    const scene = state.scene;
    const parts = renderScenePaneParts(scene, {
      unavailable: text.sceneUnavailable,
      noFrame: text.sceneNoFrame,
      availableFrom: text.sceneAvailableFrom,
      pickHint: text.scenePickHint,
      cursor: text.spatialCursor,
    });
    return { caption: scene.displayName || "", screen: parts.screen, underScreen: parts.cursorSlot, barControls: "", belowBar: parts.below, scripts: "", lateScripts: parts.scripts };
  };
})(replayModules, ReplayUI.modules);
