import { test } from "node:test";
import assert from "node:assert/strict";
import { loadHostPage, plain, replayReads } from "../test-support/load.mjs";

// The recording views over recorded route answers; `reads` collects the posted envelopes.
function views(description, sampleTracks = [], answers = {}) {
  const { reads, fetch } = replayReads(answers);
  const displays = [];
  // Every element is one; the status line's text and whether it says a failure are kept.
  const element = { clientWidth: 900, click() {}, classList: { toggle: (name, on) => (element.failed = on) } };
  const page = loadHostPage({
    document: { getElementById: () => element },
    window: { devicePixelRatio: 2 },
    location: { origin: "viewer://app" },
    fetch,
  });
  page.context.displays = displays;
  page.context.element = element;
  page.get("ReplayUI.modules.hostServices.display = async (index) => { displays.push(index); }");
  const opened = {
    token: 7,
    replay: { replay_id: "capture-1" },
    description: { observation_replay_description: description },
    sampleTracks,
  };
  return { page, reads, displays, opened, offlineViews: page.modules.recordingViews.offlineViews };
}

const extent = (start, end) => ({ start_us: start, end_us_exclusive: end });
const baseDescription = (extra) => ({
  summary: { replay_id: "capture-1", revision: 1, tracks: [] },
  sample_time_extent: extent(0, 4000000),
  replay_time_extent: extent(0, 5000000),
  ...extra,
});
const scaled = (id, extra) => ({ id, scale: { num: 1, den: 1 }, ...extra });
const poseDescriptor = {
  channels: [...["qx", "qy", "qz", "qw"].map((id) => scaled(id)), scaled("stab_yaw", { name: "Yaw" })],
  views: [
    {
      kind: "rigid_pose",
      view_id: "pose",
      pose: {
        representation: "quaternion_xyzw_world_from_body",
        body_frame: "x_forward_y_left_z_up",
        channel_ids: ["qx", "qy", "qz", "qw"],
      },
      model: {
        model_id: "rover",
        display_name: "Rover",
        format: "model/gltf-binary",
        sha256: "0".repeat(64),
        byte_len: 16,
      },
    },
  ],
};
const rasterView = (view_id, display_name) => ({
  kind: "timed_raster",
  view_id,
  display_name,
  codec: "vp8",
  coded_width: 64,
  coded_height: 48,
});
const rasterEntry = { event_artifact_id: "event-1", view: rasterView("cam", "Camera") };

test("choices and their offer order", async () => {
  const cases = [
    {
      name: "no sample channels",
      description: baseDescription({ sample_descriptor: { channels: [] } }),
      labels: ["Waveform"],
    },
    {
      name: "channels give meters",
      description: baseDescription({ sample_descriptor: { channels: [scaled("a")] } }),
      labels: ["Waveform", "Meters"],
    },
    {
      name: "spatial first",
      description: baseDescription({ sample_descriptor: poseDescriptor, raster_views: [rasterEntry] }),
      labels: ["Rover", "Waveform", "Meters", "Camera"],
    },
    {
      name: "raster first without spatial",
      description: baseDescription({
        sample_descriptor: { channels: [] },
        raster_views: [rasterEntry, { ...rasterEntry, view: rasterView("ir", "Infrared") }],
      }),
      labels: ["Camera", "Waveform", "Infrared"],
    },
  ];
  for (const c of cases) {
    const { offlineViews, opened } = views(c.description);
    const choices = await offlineViews(opened);
    assert.deepEqual(plain(choices.map((x) => x.label)), c.labels, c.name);
    assert.ok(choices.every((x) => x.multiple === false && typeof x.load === "function"));
  }
});

test("an unreadable description fails with the envelope's message", async () => {
  const { offlineViews, opened } = views(null);
  opened.description = { failure: { code: "x", message: "The recording is damaged." } };
  await assert.rejects(offlineViews(opened), { message: "The recording is damaged." });
  opened.description = { failure: { code: "x" } };
  await assert.rejects(offlineViews(opened), { message: "Could not read the recording description." });
});

test("without a description in the open answer the recording is described first", async () => {
  const description = baseDescription({ sample_descriptor: { channels: [] } });
  const { offlineViews, opened, reads } = views(null, [], {
    describe_observation_replay: { observation_replay_description: description },
  });
  delete opened.description;
  const choices = await offlineViews(opened);
  assert.deepEqual(plain(choices.map((c) => c.label)), ["Waveform"]);
  assert.deepEqual(
    reads.map((r) => [r.path, r.operation]),
    [["/replay/read/7", "describe_observation_replay"]],
  );
});

const viewTracks = (record) => ({
  project_observation_replay_plorimeth_view_tracks: (request) => ({
    observation_replay_plorimeth_view_tracks: record(request),
  }),
});

test("several sample tracks: labelled groups, each projected at its own window", async () => {
  const description = baseDescription({
    summary: {
      replay_id: "capture-1",
      revision: 1,
      tracks: [
        { track_id: "t-a", stream_kind: "sample_stream" },
        { track_id: "t-b", stream_kind: "sample_stream" },
        { track_id: "ev", stream_kind: "event_stream" },
      ],
    },
  });
  const tracks = [
    {
      trackId: "t-a",
      artifactId: "sample-a",
      descriptor: { channels: [scaled("x", { name: "Speed" }), scaled("y"), { id: "z" }] },
    },
    { trackId: "t-b", artifactId: "sample-b", label: "Bench", descriptor: { channels: [] } },
  ];
  const { offlineViews, opened, reads, page } = views(
    description,
    tracks,
    viewTracks(() => ({
      view_tracks: [
        {
          kind: "sample_waveform",
          sample_artifact: { artifact: { artifact_id: "sample-a" } },
          time_extent: extent(1000, 2000),
          sample_view: { channels: [] },
        },
        {
          kind: "sample_waveform",
          sample_artifact: { artifact: { artifact_id: "sample-b" } },
          time_extent: extent(0, 9000),
          sample_view: { channels: [] },
        },
      ],
    })),
  );
  const choices = await offlineViews(opened);
  assert.deepEqual(plain(choices.map((c) => c.label)), [
    "Speed / y — Waveform",
    "Speed / y — Meters",
    "Bench — Waveform",
  ]);
  assert.ok(choices.every((c) => c.multiple));
  page.state.displayEpoch = page.state.turn = 3;
  await choices[0].load(3);
  const projections = reads.filter((r) => r.operation === "project_observation_replay_plorimeth_view_tracks");
  assert.equal(projections.length, 2, "projected again at the track's own window");
  assert.deepEqual(
    projections.map((r) => [r.record.viewport.visible_start_us, r.record.viewport.visible_end_us]),
    [
      [0, 4000000],
      [1000, 2000],
    ],
  );
  assert.deepEqual(plain(projections[0].record.selected_track_ids), ["t-a", "ev"]);
  assert.equal(projections[0].record.viewport.plot_pixel_width, 800);
  assert.equal(projections[0].record.viewport.plot_pixel_height, 320);
});

test("several tracks with the same channel names offer views that name their track", async () => {
  const description = baseDescription({ summary: { replay_id: "capture-1", revision: 1, tracks: [] } });
  const channels = [scaled("c0", { name: "Channel 0" }), scaled("c1", { name: "Channel 1" })];
  const tracks = [
    { trackId: "t-a", artifactId: "sample-a", descriptor: { channels } },
    { trackId: "t-b", artifactId: "sample-b", descriptor: { channels } },
    { trackId: "t-c", artifactId: "sample-c", label: "Bench", descriptor: { channels } },
  ];
  const { offlineViews, opened } = views(
    description,
    tracks,
    viewTracks(() => ({ view_tracks: [] })),
  );
  const labels = plain((await offlineViews(opened)).map((c) => c.label));
  assert.equal(new Set(labels).size, labels.length, "no view name is offered twice: " + labels.join(", "));
  assert.deepEqual(labels.slice(0, 2), [
    "Channel 0 / Channel 1 (t-a) — Waveform",
    "Channel 0 / Channel 1 (t-a) — Meters",
  ]);
  assert.equal(labels[labels.length - 1], "Bench — Meters", "a label of its own is kept as it is");
});

async function loadedWaveform(answers = {}) {
  const description = baseDescription({ sample_descriptor: { channels: [scaled("a")] } });
  const harness = views(description, [], { ...viewTracks(() => ({ view_tracks: [] })), ...answers });
  const choices = await harness.offlineViews(harness.opened);
  harness.page.state.displayEpoch = harness.page.state.turn = 1;
  harness.page.state.views = choices;
  const loaded = await choices[0].load(1);
  return { ...harness, choices, loaded };
}

test("a failed view read is shown as its failure, keeps the channels and reads again", async () => {
  const description = baseDescription({
    sample_descriptor: {
      channels: [
        scaled("a", { name: "Speed", unit: "m/s" }),
        scaled("hidden", { presentation: { sample_waveform: false } }),
        scaled("b"),
      ],
    },
  });
  const failedTrack = (diagnostics) => ({
    observation_replay_plorimeth_view_tracks: {
      view_tracks: [
        { kind: "sample_waveform", status: "failed", time_extent: extent(0, 4000000), diagnostics },
        { kind: "behavior_timeline", status: "healthy", diagnostics: [] },
      ],
    },
  });
  const cut = "stream artifact sample-1 payload body file is unreadable at chunk-000003.bin: it is empty";
  const cases = [
    ["the answer's failure", { failure: { code: "c", message: "No samples stored." } }, "No samples stored."],
    ["a failure without a message", { failure: { code: "c" } }, "Unable to project the recording."],
    [
      "a failure whose presentation names the file and the cause",
      {
        failure: {
          code: "observation_replay_saved_data_unreadable",
          message: "observation_replay_saved_data_unreadable",
          presentation: {
            summary: { reference: { fallback_text: "The saved data for this recording could not be read." } },
            detail: {
              reference: { fallback_text: "Reader diagnostic: " + cut + "\nOriginal error: ArtifactFileUnreadable {}" },
            },
          },
        },
      },
      "The saved data for this recording could not be read.\n" + cut,
    ],
    [
      "the sample track's failure, its last diagnostic",
      failedTrack([
        { code: "track_note", message: "an earlier note" },
        { code: "observation_stream_artifact_unreadable", message: cut },
      ]),
      cut,
    ],
    [
      "a failed sample track whose diagnostic carries its failure's summary and detail",
      failedTrack([
        {
          code: "observation_replay_saved_data_corrupt",
          message:
            "The saved data for this recording could not be decoded or validated.\nReader diagnostic: " +
            cut +
            "\nOriginal error: ArtifactFileInvalid {}",
        },
      ]),
      "The saved data for this recording could not be decoded or validated.\n" + cut,
    ],
    // A code is no word to the user.
    ["a failed sample track's bare code", failedTrack([{ code: "frame_corrupt" }]), "Unable to project the recording."],
    ["a failed sample track that says nothing", failedTrack([]), "Unable to project the recording."],
  ];
  const drawn = {
    observation_replay_plorimeth_view_tracks: {
      view_tracks: [
        {
          kind: "sample_waveform",
          status: "healthy",
          sample_view: {
            visible_start_us: 0,
            visible_end_us: 4000000,
            channels: [
              { channel_id: "a", name: "Speed", buckets: [{ t_start_us: 0, t_end_us: 10, y_min: 1, y_max: 2 }] },
              { channel_id: "b", name: "b", buckets: [] },
            ],
          },
        },
      ],
    },
  };
  const chips = (html) => [...html.matchAll(/data-plorimeth-channel="([^"]*)"/g)].map((m) => m[1]);
  const status = (html) => /<span data-plorimeth-status="([^"]*)"/.exec(html)[1];
  const escaped = (t) => t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  for (const [name, failed, text] of cases) {
    let answer = failed;
    const { offlineViews, opened, page, reads } = views(description, [], {
      project_observation_replay_plorimeth_view_tracks: () => answer,
    });
    const [waveform, meters] = await offlineViews(opened);
    page.state.displayEpoch = page.state.turn = 1;
    const shown = await waveform.load(1);
    assert.equal(status(shown.html), "failed", name);
    assert.ok(shown.html.includes("<div>" + escaped(text) + "</div>"), name + ": the failure's own text is shown");
    const line = page.context.element;
    assert.deepEqual([line.textContent, line.failed], [text, true], name + ": and said on the status line");
    assert.deepEqual(chips(shown.html), ["a", "b"], name + ": the channel list stays");
    const other = await meters.load(1);
    assert.equal(status(other.html), "replay", name + ": the failure is the plot's, not the meters'");

    // The same window is read again, and a read that succeeds draws.
    answer = drawn;
    page.state.displayEpoch = page.state.turn = 2;
    const again = await waveform.load(2);
    const projections = reads.filter((r) => r.operation === "project_observation_replay_plorimeth_view_tracks");
    assert.equal(projections.length, 3, name + ": the failed window is not kept as read");
    assert.equal(status(again.html), "replay", name);
    assert.ok(!again.html.includes("data-plorimeth-diagnostics"), name);
    assert.deepEqual(chips(again.html), ["a", "b"], name);
  }
});

test("lanes and markers that could not be read are said once per track, in their failures' words", async () => {
  const failed = (source_track_id, kind, message) => ({
    source_track_id,
    kind,
    status: "failed",
    diagnostics: [
      { code: "track_note", message: "an earlier note" },
      { code: "c", message },
    ],
  });
  const garbled = "event-stream artifact admission failed at artifacts/event-6/chunks/body-000000.bin";
  const cases = [
    {
      name: "a stream whose markers and lanes failed, with words of their own and some in common",
      tracks: [
        failed("beh", "event_markers", "The overlay could not be projected.\nReader diagnostic: " + garbled),
        failed("beh", "behavior_timeline", "The saved data could not be read.\n" + garbled + "\nOriginal error: E {}"),
      ],
      said: [
        [
          "Lanes and markers of track \u201cbeh\u201d could not be read.",
          "The overlay could not be projected.",
          garbled,
          "The saved data could not be read.",
        ].join("\n"),
      ],
    },
    {
      name: "each track on its own, in the answer's order; a failure that says nothing leaves the lead alone",
      tracks: [
        failed("cam", "event_markers", ""),
        { source_track_id: "mk", kind: "event_markers", status: "healthy", diagnostics: [] },
        failed("s", "behavior_timeline", "event behavior timeline projection failed: E {}"),
      ],
      said: [
        "Markers of track \u201ccam\u201d could not be read.",
        "Lanes of track \u201cs\u201d could not be read.\nevent behavior timeline projection failed: E {}",
      ],
    },
    // The plot's own failure is said in the plot's place.
    { name: "a failed sample track", tracks: [failed("s", "sample_waveform", "No frames.")], said: [] },
  ];
  for (const c of cases) {
    const posted = [];
    const { offlineViews, opened, page } = views(
      baseDescription({ sample_descriptor: { channels: [scaled("a")] } }),
      [],
      viewTracks(() => ({ view_tracks: c.tracks })),
    );
    page.context.window.webkit = { messageHandlers: { plorimeth: { postMessage: (m) => posted.push(m) } } };
    page.state.inputs = { names: [], testStage: "parity", verify: true };
    const [waveform] = await offlineViews(opened);
    page.state.displayEpoch = page.state.turn = 1;
    await waveform.load(1);
    const state = JSON.parse(posted[0].slice("STATE ".length));
    assert.deepEqual(state.model.unreadLanes, c.said, c.name);
    // What could not be read beside a view that was read leaves its pill as it is.
    assert.equal(state.model.status, c.said.length ? "replay" : "failed", c.name);
  }
});

test("actions: caliper cycle, viewport reports and navigation jumps", async () => {
  const { loaded, displays, reads } = await loadedWaveform();
  assert.match(loaded.html, /data-plorimeth-shown-display="waveform"/);
  const handle = loaded.handle;

  handle("measurePoint", { t_us: 1000 });
  handle("measurePoint", { t_us: 3000 });
  assert.equal(displays.length, 2);
  const state = () => displays.length;
  handle("measurePoint", { t_us: 5000 });
  assert.equal(state(), 3, "a third point clears the caliper and redraws");

  handle("reportViewport", { plot_pixel_width: 801, plot_pixel_height: 200 });
  assert.equal(state(), 3, "a width 1 pixel off does not redraw");
  handle("reportViewport", { plot_pixel_width: 700, plot_pixel_height: 200 });
  assert.equal(state(), 4);

  handle("navJumpNext", {});
  assert.equal(state(), 4, "no target after the reference: nothing happens");
  handle("unknownAction", {});
  handle("setSpatialGrid", { planes: "three" });
  assert.equal(state(), 4);
  assert.equal(reads.filter((r) => r.operation === "project_observation_replay_plorimeth_view_tracks").length, 1);
});

test("a load that the display has moved past gives an empty result", async () => {
  const description = baseDescription({ sample_descriptor: { channels: [] } });
  const { offlineViews, opened, page } = views(
    description,
    [],
    viewTracks(() => ({ view_tracks: [] })),
  );
  const [waveform] = await offlineViews(opened);
  page.state.displayEpoch = page.state.turn = 5;
  const loaded = await waveform.load(4);
  assert.equal(loaded.html, "");
});

test("the parity stage posts the render state once per choice", async () => {
  const description = baseDescription({ sample_descriptor: { channels: [] } });
  const posted = [];
  const { offlineViews, opened, page } = views(
    description,
    [],
    viewTracks(() => ({ view_tracks: [] })),
  );
  page.context.window.webkit = { messageHandlers: { plorimeth: { postMessage: (m) => posted.push(m) } } };
  page.state.inputs = { names: [], testStage: "parity", verify: true };
  const [waveform] = await offlineViews(opened);
  page.state.displayEpoch = page.state.turn = 1;
  await waveform.load(1);
  await waveform.load(1);
  assert.equal(posted.length, 1);
  const state = JSON.parse(posted[0].slice("STATE ".length));
  assert.equal(state.displayMode, "waveform");
  assert.deepEqual(state.displayModes, ["waveform"]);
  assert.equal(state.requestToken, 1);
});
