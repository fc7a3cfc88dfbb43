// The bodies a pane document carries packed: typed arrays as base64, number columns in the
// narrowest exact typed array, long lists of flat records as columns, and a channel's points
// as flag bytes and number columns. The host packs them; the pane document embeds the
// readers' source text (`PANE_UNPACKERS`, among the pane helpers) and reads them back. The
// library's module `plorimethPanePacking`.
ReplayUI.define("plorimethPanePacking", function (exports) {
  "use strict";

  // Bytes of a typed array as base64, and back.
  function packBase64(array) {
    var bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function unpackBase64(text) {
    var raw = atob(text);
    var out = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  }

  // Numbers in the narrowest typed array that gives every one back exactly: decimal fixed
  // point in 16 or 32 bits, else 32 or 64-bit floats.
  function packNumberColumn(values) {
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
        return { type: big <= 32767 ? "i16" : "i32", scale: scale, data: packBase64(ints) };
      }
    }
    var single = true;
    for (k = 0; k < values.length && single; k++) single = Math.fround(values[k]) === values[k];
    var floats = single ? new Float32Array(values) : new Float64Array(values);
    return { type: single ? "f32" : "f64", scale: 1, data: packBase64(floats) };
  }

  function unpackNumberColumn(c) {
    if (!c) return null;
    var buffer = unpackBase64(c.data).buffer;
    var array =
      c.type === "i16"
        ? new Int16Array(buffer)
        : c.type === "i32"
          ? new Int32Array(buffer)
          : c.type === "f32"
            ? new Float32Array(buffer)
            : new Float64Array(buffer);
    if (c.scale === 1) return array;
    var scaled = new Float64Array(array.length);
    for (var i = 0; i < array.length; i++) scaled[i] = array[i] / c.scale;
    return scaled;
  }

  // Long lists of flat records of one shape (the overview's and the behavior lanes' buckets)
  // as columns: numbers packed as above (with the places of nulls), anything else as a list.
  // A document then carries a few bytes per bucket, not its keys and digits, and the pane
  // reads it back with `unpackRecords` before anything else looks at it.
  var PACKED_RECORDS = "$plorimethRecords";
  function packRecords(value) {
    if (Array.isArray(value)) {
      var first = value[0];
      var keys =
        value.length >= 64 && first && typeof first === "object" && !Array.isArray(first) ? Object.keys(first) : null;
      var flat =
        keys &&
        value.every(function (r) {
          if (!r || typeof r !== "object" || Array.isArray(r)) return false;
          var own = Object.keys(r);
          return (
            own.length === keys.length &&
            own.every(function (k, i) {
              var v = r[k];
              var plainCell = function (x) {
                return x === null || typeof x !== "object";
              };
              return k === keys[i] && (plainCell(v) || (Array.isArray(v) && v.every(plainCell)));
            })
          );
        });
      if (!flat) return value.map(packRecords);
      var columns = keys.map(function (k) {
        var cells = value.map(function (r) {
          return r[k];
        });
        if (
          cells.every(function (v) {
            return typeof v === "boolean";
          })
        )
          return {
            bools: cells
              .map(function (v) {
                return v ? "1" : "0";
              })
              .join(""),
          };
        var numbers = cells.every(function (v) {
          return v === null || (typeof v === "number" && isFinite(v));
        });
        if (
          !numbers ||
          cells.every(function (v) {
            return v === null;
          })
        )
          return { list: cells };
        var nulls = [];
        cells.forEach(function (v, i) {
          if (v === null) nulls.push(i);
        });
        // Whole numbers without a gap (times, mostly) go as steps from the one before when
        // those fit a narrower column; the sums give each back exactly.
        var whole =
          nulls.length === 0 &&
          cells.every(function (v) {
            return Number.isSafeInteger(v);
          });
        var plainColumn = packNumberColumn(
          cells.map(function (v) {
            return v === null ? 0 : v;
          }),
        );
        if (whole) {
          var steps = packNumberColumn(
            cells.map(function (v, i) {
              return i === 0 ? v : v - cells[i - 1];
            }),
          );
          if (steps.data.length < plainColumn.data.length) return { numbers: steps, nulls: nulls, steps: true };
        }
        return { numbers: plainColumn, nulls: nulls };
      });
      var packed = {};
      packed[PACKED_RECORDS] = { count: value.length, keys: keys, columns: columns };
      return packed;
    }
    if (value && typeof value === "object") {
      var out = {};
      Object.keys(value).forEach(function (k) {
        out[k] = packRecords(value[k]);
      });
      return out;
    }
    return value;
  }

  function unpackRecords(value) {
    if (Array.isArray(value)) {
      for (var i = 0; i < value.length; i++) value[i] = unpackRecords(value[i]);
      return value;
    }
    if (!value || typeof value !== "object") return value;
    var packed = value.$plorimethRecords;
    if (!packed) {
      for (var k in value) if (Object.prototype.hasOwnProperty.call(value, k)) value[k] = unpackRecords(value[k]);
      return value;
    }
    var columns = packed.columns.map(function (c) {
      if (c.list) return c.list;
      if (typeof c.bools === "string")
        return c.bools.split("").map(function (b) {
          return b === "1";
        });
      var numbers = unpackNumberColumn(c.numbers);
      var cells = new Array(numbers.length);
      for (var j = 0; j < numbers.length; j++) cells[j] = c.steps && j > 0 ? cells[j - 1] + numbers[j] : numbers[j];
      c.nulls.forEach(function (j) {
        cells[j] = null;
      });
      return cells;
    });
    var records = new Array(packed.count);
    for (var r = 0; r < packed.count; r++) {
      var record = {};
      for (var c = 0; c < packed.keys.length; c++) {
        record[packed.keys[c]] = columns[c][r];
      }
      records[r] = record;
    }
    return records;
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
    out.flags = packBase64(flags);
    if (!dense) {
      out.x = packNumberColumn(
        points.map(function (p) {
          return p.x;
        }),
      );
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
      out.time = packNumberColumn(
        times.map(function (t, k) {
          return k === 0 ? t : t - times[k - 1];
        }),
      );
      out.time.steps = true;
    } else out.time = packNumberColumn(times);
    FIELDS.forEach(function (field) {
      out.values[field] = packNumberColumn(
        points.map(function (p) {
          return typeof p[field] === "number" ? p[field] : 0;
        }),
      );
    });
    return out;
  }

  // The points of `packPlotPoints` back as the draw model's point records.
  function unpackPlotPoints(packed) {
    var COVERAGE = ["representative", "sparse", "missing", "representative"];
    var n = packed.count;
    var flags = unpackBase64(packed.flags);
    var xs = unpackNumberColumn(packed.x);
    var times = unpackNumberColumn(packed.time);
    var first = unpackNumberColumn(packed.values.yFirst);
    var last = unpackNumberColumn(packed.values.yLast);
    var min = unpackNumberColumn(packed.values.yMin);
    var max = unpackNumberColumn(packed.values.yMax);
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

  // The readers the pane document embeds; each refers only to the others of this list.
  const PANE_UNPACKERS = [unpackBase64, unpackNumberColumn, unpackRecords, unpackPlotPoints];

  Object.assign(exports, { PANE_UNPACKERS, packRecords, packPlotPoints });
});
