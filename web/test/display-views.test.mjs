import { test } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import { loadHostPage, plain, replayReads } from "../test-support/load.mjs";
import { streamAnswerIds } from "./page-library.mjs";
import { b64 } from "./cbor-writer.mjs";

// The Spatial, raster and scene views of an opened recording: the recording views drive the
// real sessions, and what they send to the document is collected. Cursor reads can be held:
// each waits in `held` until called.
function harness(answers, holdCursorReads = false) {
  const { reads, fetch } = replayReads(answers, { failure: { code: "x", message: "not here" } });
  const held = [];
  const page = loadHostPage({
    document: { getElementById: () => ({ clientWidth: 900, click() {} }) },
    window: { devicePixelRatio: 1 },
    location: { origin: "viewer://app" },
    crypto: globalThis.crypto,
    fetch: (path, init) =>
      holdCursorReads && init.body.includes("frame_at_cursor")
        ? new Promise((resolve) => held.push(() => resolve(fetch(path, init))))
        : fetch(path, init),
  });
  page.get("ReplayUI.modules.hostServices.display = async () => {}");
  page.context.sent = [];
  page.get("ReplayUI.modules.hostServices.send = (m) => sent.push(JSON.parse(JSON.stringify(m)))");
  return { page, reads, held, sent: () => plain(page.context.sent) };
}

// Until every answer given so far has been taken in.
const answered = () => new Promise((resolve) => setImmediate(resolve));

const model = Buffer.from("glTF model bytes");
const SHA = crypto.createHash("sha256").update(model).digest("hex");
const sceneBase = [
  1,
  [[3, 0, 0, 10, 10, "#000000", "", 0]],
  [
    ["t", "T", "s", "linear", 0, 1, 0, 10],
    ["v", "V", "", "linear", 0, 1, 10, 0],
  ],
];
const sceneFrame = [1, "b1", [], [["s", "S", "t", "v", ["uniform", 0, 0.5, 3], ["uniform", 0, 0.25, 3], "#ff0000", 1]]];

const description = {
  summary: { replay_id: "capture-1", revision: 1, tracks: [] },
  sample_time_extent: { start_us: 0, end_us_exclusive: 2000000 },
  replay_time_extent: { start_us: 0, end_us_exclusive: 2000000 },
  sample_descriptor: {
    channels: ["qx", "qy", "qz", "qw"].map((id) => ({ id, scale: { num: 1, den: 1 } })),
    views: [
      {
        view_id: "pose",
        kind: "rigid_pose",
        pose: {
          representation: "quaternion_xyzw_world_from_body",
          body_frame: "x_forward_y_left_z_up",
          channel_ids: ["qx", "qy", "qz", "qw"],
        },
        model: {
          model_id: "m",
          display_name: "Drone",
          format: "model/gltf-binary",
          sha256: SHA,
          byte_len: model.length,
        },
      },
    ],
  },
  raster_views: [
    {
      event_artifact_id: "event-000000000001",
      view: {
        view_id: "cam",
        display_name: "Camera",
        kind: "timed_raster",
        codec: "vp8",
        coded_width: 64,
        coded_height: 48,
      },
      first_frame_display_timestamp_us: 0,
    },
  ],
  scene_views: [
    {
      event_artifact_id: "event-000000000002",
      view: {
        view_id: "plot",
        display_name: "Plot",
        kind: "timed_scene",
        scene_width: 10,
        scene_height: 10,
        bases: [{ base_id: "b1", data_base64: b64(sceneBase) }],
      },
    },
  ],
};
const opened = {
  token: 7,
  replay: { replay_id: "capture-1" },
  description: { observation_replay_description: description },
  sampleTracks: [],
};

const answers = {
  project_observation_replay_plorimeth_view_tracks: {
    observation_replay_plorimeth_view_tracks: {
      replay: { replay_id: "capture-1" },
      replay_revision: 1,
      view_tracks: [
        { kind: "sample_waveform", sample_view: { visible_start_us: 0, visible_end_us: 2000000, channels: [] } },
      ],
    },
  },
  read_observation_model: { observation_model: { model: { bytes_base64: model.toString("base64") } } },
  read_observation_replay_sample_frame_at_cursor: (r) => ({
    observation_replay_sample_frame_at_cursor: {
      replay: { replay_id: "capture-1" },
      replay_revision: 1,
      cursor_us: r.cursor_us,
      coverage: "in_segment",
      frame: {
        service: 0,
        samples: [
          ["qx", 0],
          ["qy", 0],
          ["qz", 0],
          ["qw", 1],
        ].map(([channel_id, raw_value]) => ({ channel_id, raw_value })),
      },
      frame_display_time_us: r.cursor_us,
    },
  }),
  read_observation_replay_raster_prefix: (r) => ({
    observation_replay_raster_prefix: {
      ...streamAnswerIds({
        replayId: r.replay.replay_id,
        replayRevision: r.replay_revision,
        eventArtifactId: r.event_artifact_id,
        viewId: r.view_id,
        cursorUs: r.cursor_us,
        requestGeneration: r.request_generation,
      }),
      packets: [{ sequence: 0, timestamp_us: 0, key: true, data_base64: "AAAA" }],
      has_more: false,
      last_sequence: 0,
      target_source_timestamp_us: 0,
      coverage: "in_segment",
    },
  }),
  read_observation_replay_scene_frame: (r) => ({
    observation_replay_scene_frame: {
      ...streamAnswerIds({
        replayId: r.replay.replay_id,
        replayRevision: r.replay_revision,
        eventArtifactId: r.event_artifact_id,
        viewId: r.view_id,
        cursorUs: r.cursor_us,
        requestGeneration: r.request_generation,
      }),
      frame: { sequence: 0, timestamp_us: 0, data_base64: b64(sceneFrame) },
      coverage: "in_segment",
    },
  }),
};

async function views(holdCursorReads = false) {
  const h = harness(answers, holdCursorReads);
  const choices = await h.page.modules.recordingViews.offlineViews(opened);
  h.page.state.views = choices;
  h.page.state.displayEpoch = h.page.state.turn = 1;
  return { ...h, choices };
}

test("the Spatial view first, then raster and scene, each with its own document", async () => {
  const { choices } = await views();
  assert.deepEqual(plain(choices.map((c) => c.mode)), [
    "spatial",
    "waveform",
    "meters",
    "raster:replay:capture-1@1/event-000000000001/cam",
    "scene:replay:capture-1@1/event-000000000002/plot",
  ]);
  const spatial = await choices[0].load(1);
  assert.match(spatial.html, /data-plorimeth-spatial-pane data-spatial-source="replay:capture-1"/);
  assert.match(spatial.html, /"three":"viewer:\/\/app\/three\/build\/three.module.js"/);
});

test("Spatial: the ready document gets the checked model and the pose at the cursor", async () => {
  const { choices, sent, reads } = await views();
  const view = await choices[0].load(1);
  await view.handle("spatialReady", { source_key: "replay:capture-1" });
  const messages = sent();
  assert.equal(messages[0].command, "plorimethSpatialModel");
  assert.equal(messages[0].sha256, SHA);
  const pose = messages.find((m) => m.command === "plorimethSpatialPose");
  assert.equal(pose.presentation.status, "current");
  assert.deepEqual(pose.presentation.quaternion, [0, 0, 0, 1]);
  assert.deepEqual(
    plain(reads.find((r) => r.operation === "read_observation_replay_sample_frame_at_cursor").record.channel_ids),
    ["qx", "qy", "qz", "qw"],
  );
});

test("a document written again while its view's reading is out gets that reading", async () => {
  const cases = [
    // The meter tiles read at the cursor once shown, the Spatial view once its document is ready.
    { name: "meters", index: 2, ask: (loaded) => loaded.shown(), command: "plorimethReplayMeters" },
    {
      name: "Spatial pose",
      index: 0,
      ask: (loaded) => loaded.handle("spatialReady", { source_key: "replay:capture-1" }),
      command: "plorimethSpatialPose",
    },
  ];
  for (const c of cases) {
    const { page, choices, held, sent } = await views(true);
    c.ask(await choices[c.index].load(1));
    while (held.length === 0) await answered();
    // The view's document is written again (for the plot width it reported, say).
    page.state.displayEpoch = page.state.turn = 2;
    c.ask(await choices[c.index].load(2));
    await answered();
    assert.equal(held.length, 1, c.name + ": one read at a time");
    assert.deepEqual(
      sent().filter((m) => m.command === c.command),
      [],
      c.name,
    );
    held.shift()();
    await answered();
    assert.equal(
      sent().filter((m) => m.command === c.command).length,
      1,
      c.name + ": the reading reaches the new document",
    );
  }
});

test("raster and scene: the document's ready and cursor actions read pages and frames", async () => {
  const { choices, sent, reads } = await views();
  const raster = await choices[3].load(1);
  assert.match(raster.html, /data-plorimeth-raster-pane/);
  await raster.handle("rasterReady", { source_key: choices[3].rasterSource.key, cursor_us: 0, seek: 0 });
  const page = sent().find((m) => m.command === "plorimethRasterPage");
  assert.equal(page.reset, true);
  assert.equal(page.final, true);
  assert.equal(page.packets.length, 1);
  const prefix = reads.filter((r) => r.operation === "read_observation_replay_raster_prefix");
  assert.equal(prefix.length, 1);
  assert.equal(prefix[0].record.max_payload_bytes, 262144);
  // The next seek waits for the document to take the page.
  await raster.handle("rasterCursor", { source_key: choices[3].rasterSource.key, cursor_us: 1000, seek: 1 });
  assert.equal(reads.filter((r) => r.operation === "read_observation_replay_raster_prefix").length, 1);
  await raster.handle("rasterPageDone", { source_key: choices[3].rasterSource.key, generation: page.generation });
  assert.equal(reads.filter((r) => r.operation === "read_observation_replay_raster_prefix").length, 2);

  const scene = await choices[4].load(1);
  assert.match(scene.html, /data-plorimeth-scene-pane/);
  await scene.handle("sceneReady", { source_key: choices[4].sceneSource.key, cursor_us: 500, seek: 0 });
  const frame = sent().find((m) => m.command === "plorimethSceneFrame");
  assert.equal(frame.invalid, false);
  assert.equal(frame.frame.series[0].id, "s");
  assert.equal(reads.find((r) => r.operation === "read_observation_replay_scene_frame").record.cursor_us, 500);
});
