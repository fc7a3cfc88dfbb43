import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const v = loadLibrary().ui.v;

test("nice ceiling", () => {
  const cases = [
    [7, 10],
    [0.13, 0.2],
    [5, 5],
    [0, 1],
    [-3, 1],
    [NaN, 1],
    [1, 1],
    [0.2, 0.2],
    [101, 200],
    [999, 1000],
    [4, 5],
  ];
  for (const [magnitude, expected] of cases)
    assert.equal(v.plorimethMeterNiceCeil(magnitude), expected, String(magnitude));
});

test("automatic scales from the observed range", () => {
  const cases = [
    { observed: { min: -3, max: 7 }, lo: -10, hi: 10, ticks: [-10, -5, 0, 5, 10] },
    { observed: { min: 0.2, max: 0.7 }, lo: 0, hi: 1, ticks: [0, 0.2, 0.4, 0.6, 0.8, 1] },
    { observed: null, lo: 0, hi: 1, ticks: [0, 0.2, 0.4, 0.6, 0.8, 1] },
  ];
  for (const c of cases) {
    const view = plain(v.plorimethMeterView(null, [], c.observed));
    assert.deepEqual([view.lo, view.hi, view.auto], [c.lo, c.hi, true]);
    assert.deepEqual(view.ticks, c.ticks);
  }
  assert.deepEqual(plain(v.plorimethMeterTicks(5, 5)), []);
});

test("declared display range", () => {
  assert.deepEqual(plain(v.plorimethMeterDisplayRange({ min: -1, max: 4 })), { min: -1, max: 4 });
  for (const raw of [{ min: 3, max: 3 }, [0, 1], { min: 0 }, { min: -Number.MAX_VALUE, max: Number.MAX_VALUE }, null]) {
    assert.equal(v.plorimethMeterDisplayRange(raw), null, JSON.stringify(raw));
  }
  const view = v.plorimethMeterView(v.plorimethMeterDisplayRange({ min: 3, max: 3 }), [], { min: 0, max: 7 });
  assert.equal(view.auto, true, "a range with min equal to max leaves the scale automatic");
});

test("zones are accepted whole or not at all", () => {
  const cases = [
    {
      raw: [
        { class: "normal", min: 0, max: 10 },
        { class: "danger", min: 10 },
      ],
      count: 2,
      name: "touching, open upward",
    },
    {
      raw: [
        { class: "normal", min: 0, max: 10 },
        { class: "danger", min: 5, max: 20 },
      ],
      count: 0,
      name: "overlap",
    },
    {
      raw: [
        { class: "normal", max: 10 },
        { class: "danger", min: 12, max: null },
      ],
      count: 2,
      name: "gap",
    },
    {
      raw: [
        { class: "normal", min: 0 },
        { class: "danger", min: 12 },
      ],
      count: 0,
      name: "after an open zone",
    },
    { raw: [{ class: "warning", min: 0, max: 1 }], count: 0, name: "unknown class" },
    { raw: [{ class: "normal", min: 2, max: 1 }], count: 0, name: "reversed" },
    { raw: [{ class: "normal", min: "0", max: 1 }], count: 0, name: "text bound" },
    { raw: [[]], count: 0, name: "list entry" },
    { raw: { class: "normal" }, count: 0, name: "not a list" },
  ];
  for (const c of cases) assert.equal(v.plorimethMeterZones(c.raw).length, c.count, c.name);
});

test("observe grows the range from finite bucket values", () => {
  assert.equal(v.plorimethMeterObserve(null, []), null);
  assert.deepEqual(
    plain(
      v.plorimethMeterObserve({ min: 1, max: 2 }, [{ yMin: -4, yMax: NaN, yLast: 3 }, { yMin: null, yMax: 9 }, null]),
    ),
    { min: -4, max: 9 },
  );
});

test("readings on a scale", () => {
  const zones = v.plorimethMeterZones([
    { class: "normal", min: 0, max: 10 },
    { class: "danger", min: 10 },
  ]);
  const view = v.plorimethMeterView({ min: 0, max: 10 }, zones, null);
  assert.deepEqual(plain(view.bands), [{ zoneClass: "normal", from: 0, to: 10 }]);
  const cases = [
    { view, value: 12, expect: { frac: 1, anchorFrac: 0, zeroFrac: 0, over: "high", zoneClass: "danger" } },
    { view, value: 5, expect: { frac: 0.5, anchorFrac: 0, zeroFrac: 0, over: null, zoneClass: "normal" } },
    {
      view: v.plorimethMeterView({ min: 5, max: 15 }, [], null),
      value: 0,
      expect: { frac: 0, anchorFrac: 0, zeroFrac: null, over: "low", zoneClass: null },
    },
    {
      view: v.plorimethMeterView({ min: -15, max: -5 }, [], null),
      value: -10,
      expect: { frac: 0.5, anchorFrac: 1, zeroFrac: null, over: null, zoneClass: null },
    },
    {
      view: { lo: 2, hi: 2, zones: [] },
      value: 2,
      expect: { frac: 0.5, anchorFrac: 0, zeroFrac: null, over: null, zoneClass: null },
    },
  ];
  for (const c of cases) assert.deepEqual(plain(v.plorimethMeterReading(c.view, c.value)), c.expect, String(c.value));
  // The pane script embeds the reading function's own text.
  const embedded = new Function("return " + v.plorimethMeterReading.toString())();
  assert.deepEqual(embedded({ lo: 0, hi: 10, zones: [] }, 5).frac, 0.5);
});
