import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const v = loadLibrary().ui.v;

const description = {
  event_marker_index: {
    markers: [
      { event_kind_id: " fault ", timestamp_us: 300 },
      { event_kind_id: "boot", timestamp_us: 100 },
      { event_kind_id: "fault", timestamp_us: 900 },
      { event_kind_id: "  ", timestamp_us: 50 },
      { event_kind_id: "fault", timestamp_us: "late" },
    ],
  },
  running_context_occurrence_index: {
    contexts: [
      {
        context: { context_id: "calib", name: " ", color_hint: "#ff0000" },
        total_count: 2,
        truncated: true,
        occurrences: [{ t_start_us: 400 }, { t_start_us: 700 }],
      },
      { context: { context_id: "" }, total_count: 5 },
    ],
  },
  state_occurrence_index: {
    states: [
      {
        lane_id: "motor-b",
        legend_key: "run",
        group_order: 1,
        name: "Motor B run",
        color_hint: "#00ff00",
        total_count: 2,
        timestamps_us: [150, 500],
        active_duration_us: 25,
        observed_duration_us: 100,
      },
      {
        lane_id: "motor-a",
        legend_key: "run",
        group_order: 1,
        name: "Motor A run",
        color_hint: "#0000ff",
        total_count: 3,
        truncated: true,
        timestamps_us: [500, 800],
      },
      {
        lane_id: "door",
        group_order: 0,
        name: "Door open",
        total_count: 1,
        timestamps_us: [600],
        details: [{ key: " k ", label: "Side", value: "left" }],
      },
      { lane_id: " ", total_count: 9 },
    ],
  },
};

test("navigation targets: markers, contexts, shared legends, lanes", () => {
  const targets = plain(v.plorimethNavTargets(description, ["state-legend:run", "marker:fault"]));
  assert.deepEqual(
    targets.map((t) => [t.key, t.label, t.count, t.truncated, t.selected]),
    [
      ["marker:fault", "fault", 3, false, true],
      ["marker:boot", "boot", 1, false, false],
      ["context:calib", "calib", 2, true, false],
      ["state-legend:run", "Motor A run", 5, true, true],
      ["state:door", "Door open", 1, false, false],
    ],
  );
  const legend = targets[3];
  assert.equal(legend.colorHint, "#0000ff", "label and colour from the first member in lane order");
  assert.deepEqual(
    legend.members.map((m) => m.laneId),
    ["motor-a", "motor-b"],
  );
  assert.deepEqual(targets[4].details, [{ key: "k", label: "Side", value: "left" }]);
  assert.deepEqual(Object.keys(targets[0]), [
    "key",
    "kind",
    "id",
    "label",
    "colorHint",
    "count",
    "truncated",
    "selected",
  ]);
});

test("timestamps of the selected targets", () => {
  assert.deepEqual(plain(v.plorimethNavRouteTimestampsUs(description, null, null, [])), []);
  assert.deepEqual(plain(v.plorimethNavTargetTimestampsUs(description, ["marker:fault"])), [300, 900]);
  assert.deepEqual(
    plain(v.plorimethNavTargetTimestampsUs(description, ["state-legend:run"])),
    [150, 500, 800],
    "union of both lanes",
  );
  assert.deepEqual(
    plain(v.plorimethNavTargetTimestampsUs(description, ["context:calib", "state:door"])),
    [400, 600, 700],
  );
  const overlay = {
    overlay: {
      markers: [
        { event_kind_id: "fault", timestamp: 350 },
        { event_kind_id: "boot", timestamp: 360 },
      ],
    },
  };
  const timeline = {
    intervals: [
      { contextId: "calib", tStartUs: 450 },
      { contextId: "other", tStartUs: 460 },
    ],
  };
  assert.deepEqual(
    plain(v.plorimethNavWindowTimestampsUs(overlay, timeline, ["marker:fault", "context:calib"])),
    [350, 450],
  );
  assert.deepEqual(
    plain(v.plorimethNavRouteTimestampsUs(description, overlay, timeline, ["marker:fault", "context:calib"])),
    [300, 350, 400, 450, 700, 900],
  );
  assert.deepEqual(plain(v.plorimethMarkerIndexKindIds(description)), ["boot", "fault"]);
  assert.deepEqual(plain(v.plorimethMarkerIndexTimestampsUs(description, ["boot"])), [300, 900]);
});

test("reference, next and previous", () => {
  assert.equal(v.plorimethNavEffectiveReferenceUs(1500, 1000, 2000), 1500);
  assert.equal(v.plorimethNavEffectiveReferenceUs(2000, 1000, 2000), 2000, "ends included");
  assert.equal(v.plorimethNavEffectiveReferenceUs(5000, 1000, 2000), 1500, "a cursor outside is ignored");
  assert.equal(v.plorimethNavEffectiveReferenceUs(null, 1000, 1000), 1000.5);
  const times = [100, 300, 900];
  assert.equal(v.plorimethNextMarkerTimestampUs(times, 300, "next"), 900);
  assert.equal(v.plorimethNextMarkerTimestampUs(times, 300, "previous"), 100);
  assert.equal(v.plorimethNextMarkerTimestampUs(times, 900, "next"), null);
  assert.equal(v.plorimethNextMarkerTimestampUs(times, NaN, "next"), null);
});

test("jump windows", () => {
  const cases = [
    { args: [5000, 1000, 2000, 0, "next"], expect: { visibleStartUs: 4120, visibleEndUs: 5120 } },
    { args: [5000, 9000, 10000, 0, "previous"], expect: { visibleStartUs: 4880, visibleEndUs: 5880 } },
    { args: [5000, 9000, 10000, 4900, "previous"], expect: { visibleStartUs: 4900, visibleEndUs: 5900 } },
    { args: [2000, 1000, 2000, 0, "next"], expect: null },
    { args: [1000, 1000, 2000, 0, "previous"], expect: null },
    { args: [Infinity, 1000, 2000, 0, "next"], expect: null },
  ];
  for (const c of cases)
    assert.deepEqual(plain(v.plorimethNavJumpWindowUs(...c.args)), c.expect, JSON.stringify(c.args));
});

test("source of a navigated timestamp", () => {
  const keys = ["marker:boot", "context:calib", "state-legend:run"];
  assert.deepEqual(plain(v.plorimethNavTargetSourceAtTimestampUs(description, keys, 100)), {
    kind: "marker",
    id: "boot",
    colorHint: null,
  });
  assert.deepEqual(plain(v.plorimethNavTargetSourceAtTimestampUs(description, keys, 700)), {
    kind: "context",
    id: "calib",
    colorHint: "#ff0000",
  });
  assert.deepEqual(plain(v.plorimethNavTargetSourceAtTimestampUs(description, keys, 500)), {
    kind: "state",
    id: "motor-a",
    colorHint: "#0000ff",
  });
  assert.equal(v.plorimethNavTargetSourceAtTimestampUs(description, keys, 600), null);
});

test("activity text", () => {
  const cases = [
    [25, 100, "25.0 %"],
    [1, 3, "33.3 %"],
    [0, 10, "0.0 %"],
    [-1, 10, null],
    [5, 0, null],
    [null, 10, null],
  ];
  for (const [active, observed, expected] of cases)
    assert.equal(v.plorimethStateActivityText(active, observed), expected);
});

test("window from an extent and clamping", () => {
  assert.deepEqual(plain(v.plorimethExtentViewport({ start_us: -4.5, end_us_exclusive: 10.2 })), {
    visibleStartUs: 0,
    visibleEndUs: 11,
  });
  assert.equal(v.plorimethExtentViewport({ start_us: 10, end_us_exclusive: 10 }), null);
  assert.equal(v.plorimethExtentViewport(null), null);
  const cases = [
    { args: [0, 5000, 0, 3000], expect: [0, 3000], name: "span larger than the recording" },
    { args: [2500, 3500, 0, 3000], expect: [2000, 3000], name: "past the end" },
    { args: [-100, 900, 50.7, undefined], expect: [50, 1050], name: "before the origin" },
    { args: [10, 10, 0, 100], expect: [10, 11], name: "empty span" },
  ];
  for (const c of cases) {
    const w = v.plorimethClampReplayWindowUs(...c.args);
    assert.deepEqual([w.visibleStartUs, w.visibleEndUs], c.expect, c.name);
  }
});

test("pan and zoom", () => {
  const w = (s, e) => ({ visibleStartUs: s, visibleEndUs: e });
  const cases = [
    { action: "panLeft", window: w(0, 1000), origin: 0, expect: [0, 750], name: "at the origin the window narrows" },
    { action: "panLeft", window: w(4000, 5000), origin: 0, expect: [3750, 4750] },
    { action: "panRight", window: w(4000, 5000), origin: 0, end: 100000, expect: [4250, 5250] },
    { action: "zoomIn", window: w(0, 1), origin: 0, expect: [0, 1], name: "a span of 1 stays" },
    { action: "zoomIn", window: w(1000, 2000), origin: 0, expect: [1250, 1750] },
    {
      action: "zoomOut",
      window: w(8000, 9000),
      origin: 0,
      end: 9500,
      expect: [7500, 9500],
      name: "clamped to the extent end",
    },
    { action: "fit", window: w(3, 7), origin: 0, expect: [3, 7] },
  ];
  for (const c of cases) {
    const got = v.adjustPlorimethTimeWindow(c.action, c.window, c.origin, true, c.end);
    assert.deepEqual([got.visibleStartUs, got.visibleEndUs], c.expect, c.name || c.action);
  }
});

test("gesture transforms and the minimap", () => {
  const base = { visibleStartUs: 0, visibleEndUs: 1000 };
  assert.deepEqual(
    plain(v.plorimethVisibleWindowFromTransform(base, { scale: 1, panPx: 0, anchorX: 40 }, 40, 500)),
    base,
  );
  assert.deepEqual(plain(v.plorimethVisibleWindowFromTransform(base, { scale: 2, panPx: 0, anchorX: 290 }, 40, 500)), {
    visibleStartUs: 250,
    visibleEndUs: 750,
  });
  assert.deepEqual(plain(v.plorimethVisibleWindowFromTransform(base, { scale: 1, panPx: -50, anchorX: 40 }, 40, 500)), {
    visibleStartUs: 100,
    visibleEndUs: 1100,
  });
  assert.equal(v.plorimethVisibleWindowFromTransform(base, { scale: 0 }, 40, 500), null);
  // Rebasing and reading back give the same window.
  const visible = { visibleStartUs: 200, visibleEndUs: 700 };
  const t = v.plorimethRebaseViewTransform(visible, base, 40, 500);
  assert.deepEqual(plain(v.plorimethVisibleWindowFromTransform(base, t, 40, 500)), visible);
  assert.deepEqual(plain(v.plorimethRebaseViewTransform(base, base, 40, 500)), { scale: 1, panPx: 0, anchorX: 40 });

  assert.deepEqual(plain(v.plorimethMinimapWindowGeometry({ startUs: 0, endUs: 1000 }, 250, 1500)), {
    left: 0.25,
    right: 1,
    width: 0.75,
  });
  assert.equal(v.plorimethMinimapWindowGeometry({ startUs: 5, endUs: 5 }, 0, 1), null);
});
