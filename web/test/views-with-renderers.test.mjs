import { test } from "node:test";
import assert from "node:assert/strict";
import { loadHostPage, replayReads } from "../test-support/load.mjs";

// The recording views driving the real render model, XY and meter sessions and pane surface.
function harness(answers) {
  const { reads, fetch } = replayReads(answers, { failure: { code: "x", message: "not here" } });
  const page = loadHostPage({
    document: { getElementById: () => ({ clientWidth: 900, click() {} }) },
    window: { devicePixelRatio: 1 },
    location: { origin: "viewer://app" },
    fetch,
  });
  page.get("ReplayUI.modules.hostServices.display = async () => {}");
  return { page, reads };
}

const bucket = (x, v) => ({
  x_bucket_index: x,
  t_start_us: x * 1000,
  t_end_us: x * 1000 + 1000,
  y_min: v,
  y_max: v,
  y_first: v,
  y_last: v,
  sample_count: 1,
  coverage: "representative",
  quality_flags: [],
  annotations: [],
});
const channel = (id) => ({
  channel_id: id,
  name: id.toUpperCase(),
  unit: "V",
  kind: "continuous",
  buckets: [bucket(0, 1), bucket(1, 2)],
});

// The views of a recording of two continuous channels "a" and "b" over 2 ms, its first shown;
// `answers` answers the reads beside its view tracks.
async function twoChannelViews(answers) {
  const { page, reads } = harness({
    project_observation_replay_plorimeth_view_tracks: {
      observation_replay_plorimeth_view_tracks: {
        replay: { replay_id: "capture-1" },
        replay_revision: 1,
        view_tracks: [
          {
            kind: "sample_waveform",
            sample_view: { visible_start_us: 0, visible_end_us: 2000, channels: [channel("a"), channel("b")] },
          },
        ],
      },
    },
    ...answers,
  });
  const description = {
    summary: { replay_id: "capture-1", revision: 1, tracks: [] },
    sample_time_extent: { start_us: 0, end_us_exclusive: 2000 },
    sample_descriptor: { channels: ["a", "b"].map((id) => ({ id, scale: { num: 1, den: 1 } })) },
  };
  const opened = {
    token: 7,
    replay: { replay_id: "capture-1" },
    description: { observation_replay_description: description },
    sampleTracks: [],
  };
  const choices = await page.modules.recordingViews.offlineViews(opened);
  page.state.views = choices;
  page.state.displayEpoch = page.state.turn = 1;
  return { page, reads, choices };
}

test("XY through the recording views: pick, paged read with a restart, pane", async () => {
  let xyPage = 0;
  const xyAnswer = (record) => {
    xyPage += 1;
    const revision = xyPage === 1 ? 1 : 2;
    const base = {
      replay: { replay_id: "capture-1" },
      replay_revision: revision,
      x_channel_id: record.x_channel_id,
      y_channel_id: record.y_channel_id,
      time_range: record.time_range,
    };
    if (xyPage === 1)
      return {
        observation_replay_plorimeth_xy: { ...base, points: [{ timestamp_us: 1, x: 0, y: 0 }], next_frame_offset: 2 },
      };
    if (xyPage === 2) return { observation_replay_plorimeth_xy: { ...base, points: [], next_frame_offset: 4 } };
    return {
      observation_replay_plorimeth_xy: {
        ...base,
        points: [
          { timestamp_us: 1, x: 0, y: 0 },
          { timestamp_us: 2, x: 1, y: 1 },
        ],
        next_frame_offset: null,
      },
    };
  };
  const { reads, choices } = await twoChannelViews({ project_observation_replay_plorimeth_xy: xyAnswer });
  let view = await choices[0].load(1);
  assert.match(view.html, /data-plorimeth-channel-row="a"/);
  view.handle("setActiveChannel", { channel_id: "a" });
  view = await choices[0].load(1);
  assert.match(view.html, /data-plorimeth-channel-xy/);
  view.handle("toggleXy", { channel_id: "a" });
  view = await choices[0].load(1);
  assert.match(view.html, /data-plorimeth-xy-prompt="y"/);
  view.handle("xyChoose", { channel_id: "b" });
  view = await choices[0].load(1);
  const offsets = reads
    .filter((r) => r.operation === "project_observation_replay_plorimeth_xy")
    .map((r) => r.record.frame_offset);
  assert.deepEqual(offsets, [0, 2, 0], "the revision change restarts the read from the first page");
  assert.match(view.html, /data-plorimeth-xy-status="complete"/);
  assert.match(view.html, /data-plorimeth-xy-axis="x"[^>]*>X: A</);
  assert.match(view.html, /data-plorimeth-xy-canvas/);
});

test("a spectrum and an XY plot whose reads fail say their failures' words, not their codes", async () => {
  const code = "observation_replay_saved_data_corrupt";
  const failure = {
    failure: {
      code,
      message: code,
      presentation: {
        summary: {
          reference: { fallback_text: "The saved data for this recording could not be decoded or validated." },
        },
        detail: {
          reference: {
            fallback_text:
              "Reader diagnostic: stream artifact sample-1 payload index file is invalid\nOriginal error: ArtifactFileInvalid {}",
          },
        },
      },
    },
  };
  const words =
    "The saved data for this recording could not be decoded or validated.\n" +
    "stream artifact sample-1 payload index file is invalid";
  const { choices } = await twoChannelViews({
    project_observation_replay_plorimeth_spectrum: failure,
    project_observation_replay_plorimeth_xy: failure,
  });
  let view = await choices[0].load(1);
  for (const [action, payload] of [
    ["setActiveChannel", { channel_id: "a" }],
    ["toggleSpectrum", { channel_id: "a" }],
    ["toggleXy", { channel_id: "a" }],
    ["xyChoose", { channel_id: "b" }],
  ]) {
    view.handle(action, payload);
    view = await choices[0].load(1);
  }
  // The spectrum travels in the pane's draw model, the XY plot's error in its HTML.
  assert.ok(view.html.includes('"error":' + JSON.stringify(words)), "the spectrum says the failure's words");
  assert.match(view.html, /data-plorimeth-xy-status="error"/);
  assert.ok(view.html.includes(">" + words + "<"), "the XY plot says the failure's words");
  assert.ok(!view.html.includes(code), "no code is said");
});
