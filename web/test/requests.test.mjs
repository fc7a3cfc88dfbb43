import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const { v, xy } = loadLibrary().ui;
const body = (request) => plain(Object.values(request.payload)[0]);

test("viewport record: defaults, rounding and key order", () => {
  const cases = [
    {
      name: "end before start",
      input: { visibleStartUs: 500, visibleEndUs: 100, plotPixelWidth: 800, plotPixelHeight: 300 },
      expect: { visible_start_us: 500, visible_end_us: 501, plot_pixel_width: 800, plot_pixel_height: 300 },
    },
    {
      name: "negative start, fractional sizes",
      input: { visibleStartUs: -20, visibleEndUs: 99.9, plotPixelWidth: 0.5, plotPixelHeight: 300.9 },
      expect: { visible_start_us: 0, visible_end_us: 99, plot_pixel_width: 640, plot_pixel_height: 300 },
    },
    {
      name: "nothing numeric",
      input: { visibleStartUs: "1", plotPixelWidth: null },
      expect: { visible_start_us: 0, visible_end_us: 1, plot_pixel_width: 640, plot_pixel_height: 240 },
    },
  ];
  for (const c of cases) {
    const got = plain(v.buildPlorimethViewportRequest(c.input));
    for (const [key, value] of Object.entries(c.expect)) assert.equal(got[key], value, c.name + ": " + key);
  }
  const full = plain(
    v.buildPlorimethViewportRequest({
      sessionId: "  s1 ",
      selectedChannelIds: [" a ", "", 3, "b"],
      visibleStartUs: 10,
      visibleEndUs: 20,
      devicePixelRatio: 7,
      autoscale: false,
      yMin: -1,
      yMax: Infinity,
      quality: "detailed",
    }),
  );
  assert.deepEqual(Object.keys(full), [
    "session_id",
    "selected_channel_ids",
    "visible_start_us",
    "visible_end_us",
    "plot_pixel_width",
    "plot_pixel_height",
    "device_pixel_ratio",
    "display_scale",
    "quality",
  ]);
  assert.deepEqual(full.selected_channel_ids, ["a", "b"]);
  assert.equal(full.session_id, "s1");
  assert.equal(full.device_pixel_ratio, 7, "the ratio is not clamped");
  assert.deepEqual(full.display_scale, { autoscale: false, y_min: -1, y_max: null });
  assert.equal(full.quality, "detailed");
  assert.equal(v.buildPlorimethViewportRequest({ autoscale: 0, quality: "fast" }).display_scale.autoscale, true);
  assert.equal(v.buildPlorimethViewportRequest({}).quality, "live");
});

test("replay ids are trimmed by describe, view tracks and spectrum only", () => {
  const id = " r1 ";
  const requests = [
    [v.buildPlorimethReplayProtocolRequest("describe", { replayId: id }), "r1"],
    [v.buildPlorimethReplayProtocolRequest("project_view_tracks", { replayId: id }), "r1"],
    [v.buildPlorimethReplayProtocolRequest("project_spectrum", { replayId: id }), "r1"],
    [v.buildPlorimethReplayFrameAtCursorRequest({ replayId: id }), id],
    [v.buildPlorimethModelReadRequest({ source: { replayId: id }, sha256: "ab" }), id],
    [v.buildPlorimethReplayRasterPrefixRequest({ replayId: id }), id],
    [v.buildPlorimethReplaySceneFrameRequest({ replayId: id }), id],
    [xy.buildPlorimethXyRequest({ replayId: id, window: { startUs: 0, endUs: 5 } }, 0), id],
  ];
  for (const [request, expected] of requests) {
    const record = body(request);
    const replay = record.replay || record.source.replay;
    assert.equal(replay.replay_id, expected, request.operation);
    assert.deepEqual(Object.keys(request.payload), [request.operation]);
  }
  assert.equal(body(v.buildPlorimethReplayProtocolRequest("describe", { replayId: "  " })).replay.replay_id, "");
});

test("view-tracks request carries the whole window, the filter and the bounds", () => {
  const record = body(
    v.buildPlorimethReplayProtocolRequest("project_view_tracks", {
      replayId: "r",
      viewport: { visibleStartUs: 100, visibleEndUs: 900, plotPixelWidth: 500, plotPixelHeight: 320 },
    }),
  );
  assert.deepEqual(Object.keys(record), ["replay", "selected_track_ids", "viewport", "filter", "bounds"]);
  assert.deepEqual(record.selected_track_ids, []);
  assert.equal(record.viewport.visible_end_us, 900);
  assert.deepEqual(record.filter, { event_kind_ids: [], event_kind_indexes: [], source_ids: [], source_indexes: [] });
  assert.deepEqual(record.bounds, { max_markers: null, max_markers_per_bucket: null });
  const noViewport = body(v.buildPlorimethReplayProtocolRequest("project_view_tracks", { replayId: "r" }));
  assert.equal(noViewport.viewport.visible_end_us, 1);
  assert.equal(noViewport.viewport.plot_pixel_height, 240);
});

test("spectrum request: time range and bin budget", () => {
  const cases = [
    { args: {}, range: { start_us: 0, end_us_exclusive: 1 }, bins: null, artifact: null, channel: "" },
    {
      args: { maxBinCount: 1, spectrumTimeRange: { startUs: 10.7, endUs: 5 } },
      range: { start_us: 10, end_us_exclusive: 11 },
      bins: 2,
    },
    {
      args: { maxBinCount: 2.5, spectrumTimeRange: { startUs: -3, endUs: 99.9 } },
      range: { start_us: 0, end_us_exclusive: 99 },
      bins: null,
    },
    {
      args: { maxBinCount: 900, sampleArtifactId: " s ", channelId: " c " },
      range: { start_us: 0, end_us_exclusive: 1 },
      bins: 900,
      artifact: "s",
      channel: "c",
    },
  ];
  for (const c of cases) {
    const record = body(v.buildPlorimethReplayProtocolRequest("project_spectrum", { replayId: "r", ...c.args }));
    assert.deepEqual(Object.keys(record), [
      "replay",
      "sample_artifact_id",
      "channel_id",
      "time_range",
      "max_bin_count",
    ]);
    assert.deepEqual(record.time_range, c.range);
    assert.equal(record.max_bin_count, c.bins);
    if ("artifact" in c) assert.equal(record.sample_artifact_id, c.artifact);
    if ("channel" in c) assert.equal(record.channel_id, c.channel);
  }
});

test("cursor, model, raster and scene requests", () => {
  for (const [cursor, expected] of [
    [-5, 0],
    [12.9, 12],
    [undefined, 0],
  ]) {
    assert.equal(body(v.buildPlorimethReplayFrameAtCursorRequest({ cursorUs: cursor })).cursor_us, expected);
  }
  const cursor = body(v.buildPlorimethReplayFrameAtCursorRequest({ replayId: "r", channelIds: [" a ", "  ", 4, "b"] }));
  assert.deepEqual(cursor.channel_ids, [" a ", "b"], "kept ids are not trimmed");
  assert.equal(cursor.sample_artifact_id, null);

  assert.deepEqual(body(v.buildPlorimethModelReadRequest({ source: { live: " L " }, sha256: "ff" })), {
    source: { live: { live_session_id: "L" } },
    sha256: "ff",
  });

  const raster = body(
    v.buildPlorimethReplayRasterPrefixRequest({
      replayId: "r",
      replayRevision: 3,
      eventArtifactId: "e",
      viewId: "cam",
      cursorUs: 41.8,
      requestGeneration: 2,
      maxPayloadBytes: 262144,
    }),
  );
  assert.deepEqual(raster, {
    replay: { replay_id: "r" },
    replay_revision: 3,
    event_artifact_id: "e",
    view_id: "cam",
    cursor_us: 41,
    request_generation: 2,
    after_sequence: null,
    max_payload_bytes: 262144,
  });
  const scene = body(
    v.buildPlorimethReplaySceneFrameRequest({
      replayId: "r",
      replayRevision: 3,
      eventArtifactId: "e",
      viewId: "s",
      cursorUs: -1,
      requestGeneration: 1,
    }),
  );
  assert.deepEqual(Object.keys(scene), [
    "replay",
    "replay_revision",
    "event_artifact_id",
    "view_id",
    "cursor_us",
    "request_generation",
  ]);
  assert.equal(scene.cursor_us, 0);
});

test("XY request: the window in whole microseconds and the sample artifact only when known", () => {
  const without = body(
    xy.buildPlorimethXyRequest(
      { replayId: "r", xChannelId: "x", yChannelId: "y", window: { startUs: 1000.4, endUs: 2999.7 } },
      0,
    ),
  );
  assert.deepEqual(without, {
    replay: { replay_id: "r" },
    x_channel_id: "x",
    y_channel_id: "y",
    time_range: { start_us: 1000, end_us_exclusive: 2999 },
    frame_offset: 0,
  });
  const withArtifact = xy.buildPlorimethXyRequest(
    { replayId: "r", sampleArtifactId: "s", window: { startUs: 5, endUs: 5 } },
    40,
  );
  assert.equal(withArtifact.operation, "project_observation_replay_plorimeth_xy");
  assert.equal(body(withArtifact).sample_artifact_id, "s");
  assert.deepEqual(body(withArtifact).time_range, { start_us: 5, end_us_exclusive: 6 });
  assert.equal(body(withArtifact).frame_offset, 40);
  // The same view without an artifact still names it, as null, in the spectrum and cursor reads.
  assert.equal("sample_artifact_id" in without, false);
});

test("readers give null for failures and other answer kinds", () => {
  const failure = { payload: { failure: { code: "x", message: "m" } } };
  const readers = [
    ["plorimethReplayDescriptionFromResponse", "observation_replay_description"],
    ["plorimethViewTracksFromResponse", "observation_replay_plorimeth_view_tracks"],
    ["plorimethReplayFrameAtCursorFromResponse", "observation_replay_sample_frame_at_cursor"],
    ["plorimethModelFromResponse", "observation_model"],
    ["plorimethReplayRasterPrefixFromResponse", "observation_replay_raster_prefix"],
    ["plorimethReplaySceneFrameFromResponse", "observation_replay_scene_frame"],
  ];
  for (const [reader, kind] of readers) {
    assert.equal(v[reader](failure), null, reader);
    assert.equal(v[reader]({ payload: { [kind]: [1] } }), null, reader + " with a list");
    assert.equal(v[reader](null), null);
    assert.deepEqual(plain(v[reader]({ payload: { [kind]: { a: 1 } } })), { a: 1 });
  }
});

const sampleTrack = (extra) => ({
  kind: "sample_waveform",
  time_extent: { start_us: 0, end_us_exclusive: 10 },
  ...extra,
});
const eventTrack = (artifact, markers, extra) => ({
  kind: "event_markers",
  event_artifact: { id: artifact },
  diagnostics: [{ code: artifact }],
  ...(markers && {
    event_markers: {
      visible_start_us: 0,
      visible_end_us: 10,
      drawable_device_pixel_width: 300,
      bucket_count: 300,
      markers,
      matched_event_count: markers.length,
      emitted_marker_count: markers.length,
      omitted_marker_count: 1,
      truncated: false,
      display_pressure: [artifact],
      ...extra,
    },
  }),
});

test("view tracks split into view and overlay", () => {
  assert.deepEqual(plain(v.plorimethViewAndOverlayFromViewTracks(null)), { view: null, overlay: null });

  const merged = plain(
    v.plorimethViewAndOverlayFromViewTracks({
      replay: { replay_id: "r" },
      replay_revision: 4,
      diagnostics: [{ code: "top" }],
      view_tracks: [
        sampleTrack({ diagnostics: [{ code: "plain" }] }),
        sampleTrack({ sample_view: { channels: [] }, sample_artifact: { artifact: { artifact_id: "s" } } }),
        eventTrack("e1", [{ timestamp: 5, id: "a" }, { id: "untimed" }, { timestamp: 9, id: "b" }]),
        eventTrack(
          "e2",
          [
            { timestamp: 5, id: "c" },
            { timestamp: 1, id: "d" },
          ],
          { truncated: true, omitted_marker_count: "x" },
        ),
        { kind: "behavior_timeline", diagnostics: [{ code: "tl" }] },
        { kind: "behavior_timeline", behavior_timeline: { lanes: [] } },
      ],
    }),
  );
  assert.deepEqual(merged.view.projection, { channels: [] }, "the first sample track with a view");
  assert.deepEqual(merged.view.sample_artifact, { artifact: { artifact_id: "s" } });
  assert.deepEqual(merged.view.behavior_timeline, { lanes: [] });
  assert.deepEqual(
    merged.view.diagnostics.map((d) => d.code),
    ["top"],
  );
  const o = merged.overlay.overlay;
  assert.deepEqual(
    o.markers.map((m) => m.id),
    ["untimed", "d", "a", "c", "b"],
    "time order, missing time as 0, ties keep track order",
  );
  assert.equal(o.matched_event_count, 5);
  assert.equal(o.omitted_marker_count, 1, "a count that is not a number adds 0");
  assert.equal(o.truncated, true);
  assert.deepEqual(o.display_pressure, ["e1", "e2"]);
  assert.deepEqual(merged.overlay.event_artifact, { id: "e1" });
  assert.deepEqual(
    merged.overlay.diagnostics.map((d) => d.code),
    ["e1", "e2"],
  );

  const unhealthy = plain(v.plorimethViewAndOverlayFromViewTracks({ view_tracks: [eventTrack("bad", null)] }));
  assert.equal(unhealthy.view.projection, null, "no sample track still gives a view");
  assert.equal(unhealthy.overlay.overlay, null);
  assert.deepEqual(unhealthy.overlay.event_artifact, { id: "bad" });
  assert.deepEqual(unhealthy.overlay.diagnostics, [{ code: "bad" }]);

  assert.equal(v.plorimethViewAndOverlayFromViewTracks({ view_tracks: "no" }).overlay, null);
});

test("spectrum answers into the spectrum model", () => {
  const window = { startUs: 10, endUs: 20, source: "caliper" };
  const errorCases = [
    { response: { payload: { failure: { code: "c", message: "" } } }, threw: false, error: "" },
    { response: { payload: { failure: { code: "c" } } }, threw: false, error: "c" },
    { response: { payload: { other: {} } }, threw: false, error: "spectrum unavailable" },
    {
      response: { payload: { observation_replay_plorimeth_spectrum: { magnitudes: "x" } } },
      threw: false,
      error: "spectrum unavailable",
    },
    { response: null, threw: true, error: "spectrum request failed (no program response)" },
  ];
  for (const c of errorCases) {
    const model = plain(v.plorimethSpectrumRenderFromResponse(c.response, "ch", "Channel", "V", window, c.threw));
    assert.equal(model.error, c.error);
    assert.deepEqual(model.magnitudes, []);
    assert.equal(model.peakFrequencyHz, null);
    assert.equal(model.windowSource, "caliper");
  }
  const model = plain(
    v.plorimethSpectrumRenderFromResponse(
      {
        payload: {
          observation_replay_plorimeth_spectrum: {
            magnitudes: [1, null, 2.5, "3"],
            bin_width_hz: 0.5,
            nyquist_hz: 50,
            sample_rate_hz: 100,
            sample_count: "many",
            transform_sample_count: 256,
            peak_frequency_hz: 12,
            peak_magnitude: 2.5,
            sample_timing: {
              timebase: { samples_per_second: { numerator: 100, denominator: 1 } },
              projected_time_unit: "us",
              precision: "quantized",
              max_endpoint_error_ns_exclusive: 1500,
            },
            diagnostics: [
              { code: "spectrum_transform_capped", message: "  capped at 256  " },
              { code: "spectrum_window_short" },
              { code: "other", message: "ignored" },
              { code: "spectrum_blank", message: "   " },
            ],
          },
        },
      },
      "ch",
      "Channel",
      "V",
      { startUs: 0, endUs: 5 },
      false,
    ),
  );
  assert.equal(model.error, null);
  assert.deepEqual(model.magnitudes, [1, 2.5]);
  assert.equal(model.sampleCount, 0);
  assert.equal(model.capped, true);
  assert.deepEqual(model.notes, ["capped at 256", "spectrum_window_short"]);
  assert.equal(model.windowSource, "visible");
  assert.deepEqual(model.sampleTiming, {
    rateNumerator: 100,
    rateDenominator: 1,
    projectedTimeUnit: "us",
    precision: "quantized",
    maxEndpointErrorNsExclusive: 1500,
  });
});

test("sample timing is accepted only when every member is valid", () => {
  const good = {
    timebase: { samples_per_second: { numerator: 50, denominator: 1 } },
    projected_time_unit: "us",
    precision: "exact",
    max_endpoint_error_ns_exclusive: 1,
  };
  assert.notEqual(v.parsePlorimethSampleTiming(good), null);
  const broken = [
    { ...good, projected_time_unit: "ms" },
    { ...good, precision: "rough" },
    { ...good, max_endpoint_error_ns_exclusive: 0 },
    { ...good, timebase: { samples_per_second: { numerator: 1.5, denominator: 1 } } },
    { ...good, timebase: {} },
  ];
  for (const timing of broken) assert.equal(v.parsePlorimethSampleTiming(timing), null, JSON.stringify(timing));
});
