// Scene documents: a 2D drawing recorded over time as small CBOR documents, a fixed base per
// view and one frame per time. `sceneCbor` decodes and validates them within fixed limits (a
// hostile document fails with a reason instead of exhausting the page). The library's module
// `sceneCbor`; Node tests load this same file.
ReplayUI.define("sceneCbor", function (exports) {
  "use strict";

  const SCENE_DOCUMENT_MAX_BYTES = 131072;
  const SCENE_MAX_DEPTH = 16;
  const SCENE_MAX_ITEMS = 65536;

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

  // ---- the CBOR subset ---------------------------------------------------------------------

  // Byte strings decode to this wrapper, so a validator can tell them from lists and texts
  // whatever realm made the input bytes.
  class SceneBytes {
    constructor(bytes) {
      this.bytes = bytes;
    }
  }

  function decodeSceneCbor(input) {
    const bytes =
      input instanceof Uint8Array || ArrayBuffer.isView(input)
        ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength)
        : new Uint8Array(input);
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

  // ---- validation --------------------------------------------------------------------------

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
    [
      "line",
      7,
      (c) => ({
        x0: number(c[1]),
        y0: number(c[2]),
        x1: number(c[3]),
        y1: number(c[4]),
        color: color(c[5], false),
        width: size(c[6]),
      }),
    ],
    ["polyline", 4, (c) => ({ points: points(c[1], 2), color: color(c[2], false), width: size(c[3]) })],
    [
      "polygon",
      5,
      (c) => ({ points: points(c[1], 3), fill: color(c[2], true), stroke: color(c[3], true), width: size(c[4]) }),
    ],
    [
      "rect",
      8,
      (c) => ({
        x: number(c[1]),
        y: number(c[2]),
        w: size(c[3]),
        h: size(c[4]),
        fill: color(c[5], true),
        stroke: color(c[6], true),
        width: size(c[7]),
      }),
    ],
    [
      "circle",
      7,
      (c) => ({
        x: number(c[1]),
        y: number(c[2]),
        r: size(c[3]),
        fill: color(c[4], true),
        stroke: color(c[5], true),
        width: size(c[6]),
      }),
    ],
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
    const form = COMMANDS[number(raw[0])];
    if (!Number.isInteger(raw[0]) || !form) fail("unknown command");
    array(raw, form[1]);
    return { k: form[0], ...form[2](raw) };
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
      if (!okDomain || (out.scale === "log10" && !(d0 > 0 && d1 > 0)) || seen.has(id))
        fail("axis endpoints or duplicate id");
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
    if (typeof textValue !== "string" || textValue.length % 4 !== 0 || !/^[A-Za-z0-9+/]*={0,2}$/.test(textValue))
      fail("base64");
    const binary = atob(textValue);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }

  Object.assign(exports, {
    SCENE_DOCUMENT_MAX_BYTES,
    SCENE_MAX_DEPTH,
    SCENE_MAX_ITEMS,
    SceneDecodeError,
    decodeSceneCbor,
    parseSceneBase,
    parseSceneFrame,
    sceneBase64Bytes,
  });
});
