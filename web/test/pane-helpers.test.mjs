import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const ui = loadLibrary().ui;
const h = ui.modules.plorimethPaneHelpers;

test("time and value texts", () => {
  const times = [
    [1.5e6, 250000, "1.50 s"],
    [1.5e6, 1000, "1.5000 s"],
    [2500, undefined, "2.5 ms"],
    [999, undefined, "999 us"],
    [NaN, undefined, ""],
    [-3e6, undefined, "-3.00 s"],
    [1.5e6, 0.001, "1.500000 s"],
  ];
  for (const [us, step, text] of times) assert.equal(h.fmtTime(us, step), text, `${us} ${step}`);
  // Zero on a stepped axis takes its neighbours' unit.
  for (const [step, text] of [
    [2.5e6, "0.00 s"],
    [250000, "0.0 ms"],
    [100, "0 us"],
  ])
    assert.equal(h.fmtTime(0, step), text, String(step));
  const values = [
    [12345, "1.23e+4"],
    [0.005, "0.00500"],
    [3.14159, "3.14"],
    [0, "0"],
    [-2.5, "-2.5"],
    [Infinity, ""],
  ];
  for (const [v, text] of values) assert.equal(h.fmtVal(v), text, String(v));
  assert.equal(h.fmtReading({ exactInteger: true }, 100001), "100001");
  assert.equal(h.fmtReading({ exactInteger: false }, 100001), "1.00e+5");
  const xy = [
    [123456, "1.23e+5"],
    [0.0005, "5.00e-4"],
    [0, "0"],
    [1.23456, "1.235"],
    [99999, "100000"],
  ];
  for (const [v, text] of xy) assert.equal(h.xyNumberText(v), text, String(v));
  assert.deepEqual([h.spectrumFrequencyText(1234), h.spectrumFrequencyText(12.34)], ["1.23 kHz", "12.3 Hz"]);
  assert.deepEqual([h.spectrumTickStep(500), h.spectrumTickStep(1000), h.spectrumTickStep(26)], [100, 200, 10]);
});

test("axis texts keep their own format while they differ, else gain the digits their spacing needs", () => {
  const quarters = (lo, hi) => [0, 1, 2, 3, 4].map((k) => lo + (k / 4) * (hi - lo));
  const cases = [
    // An XY axis over 100000..100149 reads 1.00e+5 five times in its own format.
    [quarters(99992.55, 100156.45), h.xyNumberText, ["99993", "100034", "100075", "100115", "100156"]],
    [[0, 50200, 100400], h.fmtVal, ["0", "5.02e+4", "1.00e+5"]],
    [[100149, 100074.5, 100000], h.fmtVal, ["100149", "100075", "100000"]],
    [[-1.5, 0, 1.5], h.fmtVal, ["-1.5", "0", "1.5"]],
    [[2.0001, 2.0002, 2.0003], h.fmtVal, ["2.00010", "2.00020", "2.00030"]],
    [[1.2e7, 1.2001e7, 1.2002e7], h.fmtVal, ["1.200000e+7", "1.200100e+7", "1.200200e+7"]],
  ];
  for (const [values, format, texts] of cases) {
    const shown = plain(h.distinctNumberTexts(values, format));
    assert.deepEqual(shown, texts, JSON.stringify(values));
    assert.equal(new Set(shown).size, shown.length);
  }
});

test("value mapping: gain pivots about zero, offset moves by usable heights", () => {
  const H = 100;
  const usable = H - 4;
  assert.equal(h.scaleY(0, -1, 1, H, 1, 0), H - 0.5 * usable);
  assert.equal(h.scaleY(0, -1, 1, H, 2, 0), H - 0.5 * usable, "the zero line stays with gain 2");
  assert.equal(
    H - h.scaleY(1, -1, 1, H, 2, 0),
    2 * (H - h.scaleY(1, -1, 1, H, 1, 0)) - 0.5 * usable,
    "the swing doubles",
  );
  assert.equal(h.scaleY(0.5, 0, 1, H, 1, 0.5) - h.scaleY(0.5, 0, 1, H, 1, 0), -0.5 * usable);
  assert.equal(h.scaleY(NaN, 0, 1, H, 1, 0), H - 0.5 * usable);
  for (const [v, g, o] of [
    [0.3, 1, 0],
    [-0.7, 2.5, 0.25],
    [5, 0.5, -1],
  ]) {
    const y = h.scaleY(v, -1, 1, H, g, o);
    assert.ok(Math.abs(h.valueAtY(y, -1, 1, H, g, o) - v) < 1e-9, `${v} ${g} ${o}`);
  }
  assert.equal(h.valueAtY(10, 3, 3, H, 1, 0), 3);
  assert.equal(h.valueAtY(10, null, 3, H, 1, 0), null);
});

const P = (x, over = {}) => ({
  x,
  timeUs: x * 10,
  yMin: 0,
  yMax: 1,
  yLast: 1,
  coverage: "representative",
  loss: false,
  ...over,
});

test("trace runs split at gaps, losses and segments", () => {
  const lengths = (points, seg) => plain(h.waveformRuns(points, seg).map((r) => r.length));
  assert.deepEqual(lengths([P(0), P(1), P(2, { coverage: "missing" }), P(3), P(4)]), [2, 2]);
  assert.deepEqual(lengths([P(0), P(1), P(2, { loss: true }), P(3), P(4)]), [2, 1, 2]);
  assert.deepEqual(
    lengths([P(0), P(1, { yMin: null, yMax: null }), P(2)]),
    [2],
    "an empty cell is skipped, not a break",
  );
  assert.deepEqual(
    lengths([P(0), P(1), P(2), P(3)], (p) => (p.x < 2 ? "a" : "b")),
    [2, 2],
  );
});

test("value at the cursor", () => {
  const g = { padL: 30, plotW: 100, globalMaxX: 10 };
  const points = [
    P(0, { yLast: 5 }),
    P(1, { coverage: "missing" }),
    P(4, { coverage: "sparse", yLast: 7 }),
    P(9, { loss: true }),
  ];
  const cases = [
    [30, 5],
    [40, null],
    [70, 7],
    [71, 7],
    [120, null],
    [55, null],
  ];
  for (const [x, v] of cases) assert.equal(h.valueAtCursor(points, x, 6, g), v, String(x));
  assert.equal(h.representativeValue({ yMin: 2, yMax: 4 }), 3);
});

test("state channel holds", () => {
  const xOf = (p) => p.x * 10;
  const runs = h.stateChannelPaths(
    [
      P(0, { yLast: 1 }),
      P(1, { yLast: null, yMin: null, yMax: null }),
      P(2, { yLast: 2 }),
      P(3, { coverage: "missing" }),
      P(4, { yLast: 3, loss: true }),
      P(5, { yLast: 1 }),
    ],
    xOf,
    100,
  );
  assert.deepEqual(plain(runs), [
    {
      holds: [
        { x0: 0, x1: 20, value: 1 },
        { x0: 20, x1: 30, value: 2 },
      ],
    },
    { holds: [{ x0: 40, x1: 50, value: 3 }] },
    { holds: [{ x0: 50, x1: 100, value: 1 }] },
  ]);
});

test("meter tile layout", () => {
  assert.deepEqual(plain(h.meterTileLayout(5, 800, 240)), { columns: 3, rows: 2, tileWidth: 800 / 3, tileHeight: 120 });
  assert.deepEqual(plain(h.meterTileLayout(1, 300, 300)), { columns: 1, rows: 1, tileWidth: 300, tileHeight: 300 });
});

test("typed channel fields", () => {
  const current = { gain: 2, offset: 0.5 };
  const cases = [
    ["1,5", "0", 1.5, 0],
    ["50", "9", 20, 4],
    ["abc", "x", 2, 0.5],
    ["-1", "-0,25", 2, -0.25],
    ["3x", "", 3, 0.5],
    ["0.01", "1e9", 0.1, 4],
  ];
  for (const [g, o, gain, offset] of cases)
    assert.deepEqual(plain(h.commitChannelFields(g, o, current)), { gain, offset }, `${g} ${o}`);
});

test("minimap target keeps the span inside the extent", () => {
  const extent = { startUs: 0, endUs: 1000 };
  const cases = [
    [0.99, 200, 800, 1000],
    [0, 200, 0, 200],
    [0.5, 200, 400, 600],
    [2, 0, 999, 1000],
  ];
  for (const [f, span, start, end] of cases)
    assert.deepEqual(plain(h.minimapTarget(f, extent, span)), { startUs: start, endUs: end }, `${f}`);
});

const A = (kind, timeUs, segmentId, over = {}) => ({
  kind,
  timeUs,
  segmentId,
  sourceTimeUs: null,
  windowUs: null,
  ...over,
});

test("segment cards, gaps and the caliper probe", () => {
  const annotations = [
    A("segment_start", 100, "s1", { sourceTimeUs: 5000, windowUs: 100 }),
    A("segment_stop", 200, "s1"),
    A("segment_start", 300, "s2", { sourceTimeUs: 9000, windowUs: 50 }),
    A("segment_stop", 350, "s2"),
  ];
  const seg = h.segmentCards(annotations, 0, 1000);
  assert.deepEqual(plain(seg.cards), [
    { startUs: 100, endUs: 200 },
    { startUs: 300, endUs: 350 },
  ]);
  assert.deepEqual(plain(seg.gaps), [{ startUs: 200, endUs: 300 }]);
  const probes = [
    [250, true, null],
    [150, false, 5050],
    [320, false, 9020],
    [50, false, null],
  ];
  for (const [t, gap, real] of probes)
    assert.deepEqual(plain(h.segmentProbe(seg.segments, t)), { gap, realUs: real }, String(t));
  assert.deepEqual(plain(h.segmentCards([A("segment_stop", 50, "s0"), A("segment_start", 80, "s1")], 0, 1000).cards), [
    { startUs: 0, endUs: 50 },
    { startUs: 80, endUs: 1000 },
  ]);
  assert.deepEqual(plain(h.segmentCards([], 0, 10).cards), []);
});

test("zoom notches keep the time under the pointer in place", () => {
  const screen = (view, x) => (x - view.anchorX) * view.scale + view.anchorX + view.panPx;
  // The base x drawn at screen x: where the time under the pointer is.
  const base = (view, x) => (x - view.anchorX - view.panPx) / view.scale + view.anchorX;
  let view = { panPx: 0, scale: 1, anchorX: 30 };
  const pointer = 400;
  for (let i = 0; i < 5; i++) view = h.zoomStep(view, pointer, true);
  assert.ok(Math.abs(view.scale - 1.2 ** 5) < 1e-12);
  assert.ok(Math.abs(screen(view, pointer) - pointer) < 1e-9);
  const out = h.zoomStep(view, pointer, false);
  assert.ok(Math.abs(screen(out, pointer) - pointer) < 1e-9 && Math.abs(out.scale - 1.2 ** 4) < 1e-12);
  // After a pan (a drag not yet answered), and at a pointer that moves between notches.
  const cases = [
    ["a pan of -150 px", { panPx: -150, scale: 1, anchorX: 30 }, [600, 600]],
    ["a pan after a zoom", { panPx: 80, scale: 1.44, anchorX: 400 }, [250]],
    ["notches in and out at three places", { panPx: 0, scale: 1, anchorX: 30 }, [700, 300, -500, 520]],
  ];
  for (const [name, start, xs] of cases) {
    let v = start;
    for (const signed of xs) {
      const x = Math.abs(signed);
      const under = base(v, x);
      v = h.zoomStep(v, x, signed > 0);
      assert.ok(Math.abs(screen(v, under) - x) < 1e-9, name + ": the time under x=" + x + " stays under it");
    }
  }
  assert.deepEqual(
    [h.markerKindIndex(""), h.markerKindIndex("a"), h.markerKindIndex("ab")],
    [0, 97 % 6, (97 * 31 + 98) % 6],
  );
});

test("packed plot points come back exactly, in a few bytes per point", () => {
  const cases = [
    ["decimal", (i) => Math.round(Math.sin(i) * 10000) / 1000],
    ["integer", (i) => ((i * 7919) % 65536) - 32768],
    ["float", (i) => Math.sin(i) * 1e-3 + 1 / 3],
    ["large", (i) => 2 ** 40 + i],
  ];
  for (const [name, value] of cases) {
    const points = [];
    for (let i = 0; i < 500; i++) {
      const missing = i % 50 === 0;
      points.push({
        x: i === 7 ? 9 : i,
        timeUs: 1000 + i * 125,
        yFirst: missing ? null : value(i),
        yLast: missing || i % 9 === 0 ? null : value(i + 1),
        yMin: missing ? null : value(i) - 1,
        yMax: missing ? null : value(i) + 1,
        coverage: missing ? "missing" : i % 3 ? "representative" : "sparse",
        loss: i % 11 === 0,
      });
    }
    const text = JSON.stringify(h.packPlotPoints(points));
    assert.deepEqual(plain(h.unpackPlotPoints(JSON.parse(text))), plain(points), name);
    assert.ok(text.length < JSON.stringify(points).length / 2, name + ": " + text.length);
  }
  const untimed = [
    { x: 0, timeUs: null, yFirst: 1, yLast: 1, yMin: 1, yMax: 1, coverage: "representative", loss: false },
    { x: 1, timeUs: 2.5, yFirst: 2, yLast: 2, yMin: 2, yMax: 2, coverage: "sparse", loss: true },
  ];
  assert.deepEqual(plain(h.unpackPlotPoints(JSON.parse(JSON.stringify(h.packPlotPoints(untimed))))), untimed);
});

test("long lists of flat records travel as columns and come back the same", () => {
  const buckets = [];
  for (let i = 0; i < 300; i++) {
    buckets.push({
      tStartUs: i * 97656,
      tEndUs: (i + 1) * 97656,
      occupancy: i % 4 ? i / 7 : null,
      qualityFlags: i % 50 ? [] : ["gap", 2],
      missing: i % 13 === 0,
      loss: false,
      note: i % 2 ? "a" : null,
    });
  }
  const overview = [];
  for (let i = 0; i < 80; i++)
    overview.push({ tStartUs: i * 1000, tEndUs: i * 1000 + 1000, yMin: -0.031 * i, yMax: 0.5 + Math.sin(i) });
  const config = {
    model: { lanes: [{ laneId: "mode.run", buckets }], channels: [{ points: null }], short: [{ a: 1 }, { a: 2 }] },
    overview: { ch0: overview },
    mixed: Array.from({ length: 70 }, (_, i) => (i === 5 ? { other: 1 } : { a: i })),
  };
  const text = JSON.stringify(h.packRecords(config));
  assert.deepEqual(plain(h.unpackRecords(JSON.parse(text))), plain(config));
  assert.ok(
    text.length < JSON.stringify(config).length / 3,
    "packed: " + text.length + " of " + JSON.stringify(config).length,
  );
  // Records of different shapes, and short lists, stay as they are.
  assert.ok(JSON.stringify(h.packRecords(config.mixed)).startsWith("[{"));
  assert.deepEqual(plain(h.packRecords(config.model.short)), config.model.short);
});
