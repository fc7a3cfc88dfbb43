import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const ui = loadLibrary().ui;
const v = ui.v;

const bucket = (x, lo, hi, over = {}) => ({
  x_bucket_index: x,
  t_start_us: x * 10,
  t_end_us: x * 10 + 10,
  y_min: lo,
  y_max: hi,
  y_first: lo,
  y_last: hi,
  sample_count: 2,
  ...over,
});
const viewOf = (channels, over = {}) => ({
  replay: { replay_id: "r" },
  replay_revision: 4,
  projection: { visible_start_us: 0, visible_end_us: 100, channels },
  ...over,
});
const build = (channels, input = {}) =>
  plain(
    v.buildPlorimethRenderModel({
      text: ui.labels,
      mode: "replay",
      view: viewOf(channels),
      replays: [{ replay_id: "r" }],
      ...input,
    }),
  );

test("status: first match wins", () => {
  const cases = [
    [{}, "replay"],
    [{ loading: true, unavailable: true }, "loading"],
    [{ unavailable: true, failure: "x" }, "unavailable"],
    [{ failure: "  " }, "replay"],
    [{ failure: "bad" }, "failed"],
    [{ loadFailed: true }, "failed"],
    [{ view: null, replays: [] }, "empty"],
  ];
  for (const [input, status] of cases) assert.equal(build([], input).status, status, JSON.stringify(input));
  assert.equal(plain(v.buildPlorimethRenderModel({ mode: "live" })).status, "empty");
  assert.equal(plain(v.buildPlorimethRenderModel(undefined)).status, "empty");
});

test("channel ranges: DC, AC, held", () => {
  const channel = { channel_id: "a", unit: "V", buckets: [bucket(0, 2, 3), bucket(1, 4, 5)] };
  const cases = [
    [{}, [0, 5]],
    [{ channelDisplay: { a: { coupling: "ac" } } }, [2, 5]],
    [{ heldChannelRanges: { a: { displayMin: 1, displayMax: 9 } } }, [1, 9]],
    [{ heldChannelRanges: { a: { displayMin: 4, displayMax: 4 } } }, [0, 5]],
  ];
  for (const [input, range] of cases) {
    const c = build([channel], input).channels[0];
    assert.deepEqual([c.displayMin, c.displayMax], range, JSON.stringify(input));
  }
  const missing = build([
    {
      channel_id: "m",
      buckets: [
        { x_bucket_index: 0, coverage: "missing" },
        { x_bucket_index: 1, coverage: "missing" },
      ],
    },
  ]).channels[0];
  assert.deepEqual(
    [missing.yMin, missing.displayMin, missing.gaps, missing.points.map((p) => p.coverage)],
    [null, null, [0, 1], ["missing", "missing"]],
  );
  const d = build([channel], { channelDisplay: { a: { gain: -2, offset: "x" } } }).channels[0];
  assert.deepEqual([d.gain, d.offset, d.auto, d.coupling], [1, 0, true, "dc"]);
});

test("visibility filter, colour hints, state values, exact integers", () => {
  const channels = [
    { channel_id: "a", color_hint: "#12abEF", buckets: [] },
    {
      channel_id: "b",
      color_hint: "red",
      kind: "state",
      state_values: [
        { value: 2.2, label: " RUN " },
        { value: 3, label: " " },
      ],
      buckets: [],
    },
  ];
  assert.deepEqual(
    build(channels, { selectedChannelIds: ["zz"] }).channels.map((c) => c.visible),
    [true, true],
  );
  assert.deepEqual(
    build(channels, { selectedChannelIds: ["b"] }).channels.map((c) => c.visible),
    [false, true],
  );
  const m = build(channels, {
    description: {
      sample_descriptor: {
        channels: [
          { id: "a", sample_type: "i32", scale: { num: 2, den: 2 } },
          { id: "b", sample_type: "f32", scale: { num: 1, den: 1 } },
        ],
      },
    },
  });
  assert.deepEqual(
    m.channels.map((c) => [c.colorHint, c.kind, c.exactInteger]),
    [
      ["#12abEF", "continuous", true],
      [null, "state", false],
    ],
  );
  assert.deepEqual(m.channels[1].stateValues, [{ value: 2, label: "RUN" }]);
  assert.equal(v.plorimethExactReadingText(-100001), "-100001");
});

test("common Y scale per unit and coupling", () => {
  const ch = (id, unit, min, max, coupling = "dc") => ({
    channelId: id,
    unit,
    visible: true,
    coupling,
    displayMin: min,
    displayMax: max,
  });
  const channels = [
    ch("a", "V", 0, 1),
    ch("b", "V", -2, 0.5),
    ch("c", "V", 9, 11, "ac"),
    ch("d", "V", 0, 6, "ac"),
    ch("e", "A", 0, 3),
    { ...ch("f", "V", 5, 50), visible: false },
  ];
  const out = plain(v.applyCommonYScale(channels)).map((c) => [c.displayMin, c.displayMax]);
  assert.deepEqual(out, [
    [-2, 1],
    [-2, 1],
    [7, 13],
    [0, 6],
    [0, 3],
    [5, 50],
  ]);
});

test("coverage and sample loss", () => {
  const cases = [
    [{ sample_count: 0 }, "sparse", false],
    [{ sample_count: 3 }, "representative", false],
    [{ coverage: "missing", sample_count: 3 }, "missing", false],
    [{ coverage: "odd", quality_flags: ["contains_gap_or_overrun"] }, "sparse", true],
  ];
  for (const [b, coverage, loss] of cases)
    assert.deepEqual([v.bucketCoverage(b), v.plorimethBucketHasSampleLoss(b)], [coverage, loss], JSON.stringify(b));
});

test("segment annotations: de-duplicated and sorted", () => {
  const a = (kind, time_us, segment_id) => ({ kind, time_us, segment_id, window_us: 5, source_time_us: 1000 });
  const channels = [
    {
      channel_id: "a",
      buckets: [
        bucket(0, 0, 1, { annotations: [a("segment_stop", 50, "s1"), a("segment_start", 10, "s1"), a("other", 1)] }),
      ],
    },
    {
      channel_id: "b",
      buckets: [
        bucket(0, 0, 1, {
          annotations: [a("segment_start", 10, "s1"), a("trigger_marker", 50), a("segment_start", NaN, "x")],
        }),
      ],
    },
  ];
  const m = build(channels);
  assert.deepEqual(
    m.segmentAnnotations.map((s) => [s.kind, s.timeUs]),
    [
      ["segment_start", 10],
      ["segment_stop", 50],
      ["trigger_marker", 50],
    ],
  );
  assert.equal(m.segmentedReplay, true);
  assert.equal(build([]).segmentedReplay, false);
});

test("behavior timeline parse with defaults", () => {
  assert.equal(v.parseBehaviorTimeline({ lanes: [], running_context: { contexts: [] } }), null);
  const t = plain(
    v.parseBehaviorTimeline({
      visible_start_us: 0,
      visible_end_us: 100,
      lanes: [
        {
          lane_id: " l ",
          buckets: [
            { t_start_us: 0, t_end_us: 10, coverage: "missing" },
            { t_start_us: 10, t_end_us: 20, occupancy: 1, quality_flags: ["contains_invalid_frame", 3] },
          ],
        },
      ],
    }),
  );
  const lane = t.lanes[0];
  assert.deepEqual(
    [lane.laneId, lane.sourceKind, lane.sourceValue, lane.colorHint],
    ["l", "sampled_state", null, null],
  );
  assert.deepEqual(
    lane.buckets.map((b) => [b.missing, b.loss, b.occupancy, b.qualityFlags.length]),
    [
      [true, true, null, 0],
      [false, true, 1, 1],
    ],
  );
  assert.deepEqual([t.contexts, t.intervals, t.groups], [[], [], []]);
});

test("sample timing texts", () => {
  const timing = (precision, ns) => ({ precision, projectedTimeUnit: "us", maxEndpointErrorNsExclusive: ns });
  assert.equal(v.plorimethEndpointBoundText(1500), "under 2 microseconds");
  assert.equal(v.plorimethEndpointBoundText(1000), "under 1 microsecond");
  assert.equal(v.plorimethTimingQualifier(timing("quantized", 1)), "\u2248 ");
  assert.equal(v.plorimethTimingQualifier(timing("exact", 1)), "");
  assert.equal(v.plorimethTimingPrecisionHelp(timing("exact", 1), {}), "");
  assert.equal(
    v.plorimethTimingPrecisionHelp(timing("quantized", 1500), {}),
    "Times are projected in microseconds and can differ from the exact sample time by under 2 microseconds.",
  );
  assert.equal(v.plorimethTimingPrecisionHelp(timing("quantized", 1500), { timingQuantizedHelp: " given " }), "given");
  assert.equal(
    v.plorimethEstimateHelp({}),
    "The peak is the strongest frequency bin, so it is an estimate rather than a measured value.",
  );
  const draw = plain(v.buildPlorimethCanvasCommandModel(build([], { text: ui.labels })));
  assert.equal(
    draw.estimateHelp,
    "Peak marks the strongest frequency bin and is an estimate, not an exact measured frequency.",
  );
});

test("library names and sizes", () => {
  const m = build([], {
    view: null,
    replays: [
      { replay_id: "r", recorded_at: "2024-05-01T10:00:00.123Z", size_bytes: 1048575 },
      { replay_id: "t", is_current_temporary: true, recorded_at: "2024-05-01 09:00:00", size_bytes: 1536 },
      { name: "no id" },
    ],
    selectedReplayId: "t",
  });
  assert.deepEqual(
    m.replayList.map((e) => [e.displayName, e.kind, e.sizeText]),
    [
      ["Recording 2024-05-01 10:00:00", "saved", "1 MiB"],
      ["Last Record (unsaved) - 2024-05-01 09:00:00", "last_record", "1.5 KiB"],
    ],
  );
  assert.deepEqual(m.replaySaveTarget, { replayId: "t" });
  assert.deepEqual([1023, -1, null].map(v.plorimethLibrarySizeText), ["1023 B", "", ""]);
});

test("markers, robust range and viewport metrics", () => {
  const overlay = {
    overlay: {
      truncated: true,
      markers: [
        {
          x_bucket_index: 3.7,
          timestamp: -5,
          event_flag_ids: ["", "f"],
          coalescing: { raw_marker_count: 3.5, first_marker_timestamp: 10, last_marker_timestamp: 4 },
        },
      ],
    },
  };
  const m = build([], { overlay });
  assert.deepEqual(m.markers, [
    {
      x: 3,
      timestamp: 0,
      eventKindId: "",
      sourceId: null,
      flags: ["f"],
      payloadSummary: null,
      coalescedRawCount: 3,
      coalescedSpanUs: null,
      truncated: true,
    },
  ]);
  assert.equal(m.overlayTruncated, true);
  const flat = (n) => Array.from({ length: n }, (_, i) => i);
  assert.deepEqual(
    plain(
      v.plorimethRobustEdges(
        flat(49),
        flat(49).map((i) => (i === 3 ? 100 : 1)),
      ),
    ),
    { min: 0, max: 100 },
  );
  const lows = flat(100).map(() => 0);
  const highs = flat(100).map((i) => (i === 7 ? 100 : 1));
  assert.deepEqual(plain(v.plorimethRobustEdges(lows, highs)), { min: 0, max: 1 });
  assert.deepEqual(
    plain(v.normalizePlorimethViewportMetrics({ devicePixelRatio: 9, plotPixelWidth: 10, plotPixelHeight: "x" })),
    { devicePixelRatio: 4, plotPixelWidth: 80, plotPixelHeight: 180 },
  );
});

test("text resolution reports missing ids", () => {
  const m = build([]);
  assert.equal(m.text.title, "Plorimeth");
  assert.ok(m.missingTextIds.length > 0 && !m.missingTextIds.includes("talvoro-plorimeth-title"));
  assert.deepEqual(m.missingTextIds, [...m.missingTextIds].sort());
});
