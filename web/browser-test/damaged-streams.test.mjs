// A recording keeps a stream whose reads fail: each screen that shows that stream says in the
// failure's words what could not be read, keeps what it can (the channel list), and draws the
// rest; a read that succeeds later draws again. The damaged recordings are written by the test
// support from recordings the build's fixture writes.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fixtureRecordingBytes } from "./program.mjs";
import * as pageSession from "./page-session.mjs";
import { zipEntries } from "../test/stored-zip.mjs";
import { withDamagedFrame, withGarbledBody, withLargeChunkClaim } from "../test-support/damaged-recording.mjs";

const { paneFrame } = pageSession;

const session = pageSession.pageProfile();

const { withPage } = session;

// The plot's words (what it says in its place and in the lanes' place, one to a line) and the
// channel chips of the current document, once it stays and is a document written after display
// turn `after`: one whose view failed (`failed`), or one that drew buckets.
async function shownPlot(page, { after = 0, failed }) {
  const shown = await page.waitForFunction(
    (wanted) => {
      if (!ReplayUI.modules.hostServices.displaySettled()) return null;
      const doc = document.getElementById("pane").contentDocument;
      const parts = doc && doc.defaultView.presentationParts;
      const graph = parts && parts.graph && parts.graph();
      if (!graph || !graph.value || !graph.value.drawn) return null;
      const plot = {
        epoch: ReplayUI.modules.viewerState.displayEpoch,
        message: doc.querySelector("[data-plorimeth-canvas]").getAttribute("aria-label"),
        status: doc.querySelector("[data-plorimeth-status]").getAttribute("data-plorimeth-status"),
        diagnostics: [...doc.querySelectorAll("[data-plorimeth-diagnostics] > div")].map((d) => d.textContent),
        chips: [...doc.querySelectorAll("[data-plorimeth-channel]")].map((c) =>
          c.getAttribute("data-plorimeth-channel"),
        ),
        buckets: graph.value.drawn.channels.reduce((n, c) => n + c.data_buckets, 0),
      };
      const drawn = wanted.failed ? plot.status === "failed" : plot.status !== "failed" && plot.buckets > 0;
      return plot.epoch > wanted.after && drawn ? plot : null;
    },
    { after, failed },
  );
  return shown.jsonValue();
}

// The words of a failure: its summary, then the reader's diagnostic, the first line of its
// detail that names neither the reader's code nor the error as the program holds it.
function failureWords(summary, detail) {
  const diagnostic = detail.split("\n").find((line) => line !== "" && !/^(Reader code|Original error): /.test(line));
  return diagnostic ? summary + "\n" + diagnostic.replace(/^Reader diagnostic: /, "") : summary;
}

// The words of a failure answer, from its presentation.
function answerFailureWords(failure) {
  const { summary, detail } = failure.presentation;
  return failureWords(summary.reference.fallback_text, detail.reference.fallback_text);
}

// The words of a view track that failed: its last diagnostic holds the failure's summary and
// detail, one to a line.
function trackFailureWords(track) {
  const [summary, ...detail] = track.diagnostics[track.diagnostics.length - 1].message.split("\n");
  return failureWords(summary, detail.join("\n"));
}

// What the last view read answered of its failure: the words of its failure (a read that met a
// file it could not use fails whole), else of the sample track it failed.
function lastViewFailure(server) {
  const read = server.state.answers.findLast((a) => a.route.startsWith("replay/read/"));
  if (read.answer.failure) return answerFailureWords(read.answer.failure);
  const tracks = read.answer.observation_replay_plorimeth_view_tracks.view_tracks;
  return trackFailureWords(tracks.find((t) => t.kind === "sample_waveform" && t.status === "failed"));
}

// The failure of one read of the open recording, sent as the page sends it (`record` without
// the replay, which is added).
async function readFailure(server, operation, record) {
  const token = server.state.answers.find((a) => a.route === "replay/open").answer.token;
  const replay = { replay_id: "capture-000000000001" };
  const answer = await fetch(server.url + "replay/read/" + token, {
    method: "POST",
    body: JSON.stringify({ [operation]: { replay, ...record } }),
  }).then((r) => r.json());
  assert.ok(answer.failure, operation + " fails: " + JSON.stringify(answer).slice(0, 300));
  return answer.failure;
}

// A failure code said where a user reads it (the reader's codes and the replay's own).
const BARE_CODE = /\b(observation_replay|stream_artifact)_[a-z_]+\b/;

// Everything the current document says in words: its text and its plot's accessible name.
function documentWords(page) {
  return page.evaluate(() => {
    const doc = document.getElementById("pane").contentDocument;
    const canvas = doc.querySelector("[data-plorimeth-canvas]");
    return doc.body.innerText + "\n" + ((canvas && canvas.getAttribute("aria-label")) || "");
  });
}

// The view tracks of the last view read that answered them.
function lastViewTracks(server) {
  const read = server.state.answers.findLast(
    (a) => a.route.startsWith("replay/read/") && a.answer.observation_replay_plorimeth_view_tracks,
  );
  return read.answer.observation_replay_plorimeth_view_tracks.view_tracks;
}

async function paneText(page, selector) {
  return (await paneFrame(page)).textContent(selector);
}

// The bytes of one file of a recording package.
function soundEntry(packageBytes, name) {
  const entry = zipEntries(packageBytes).find((e) => e.name === name);
  return entry.method === 8 ? zlib.inflateRawSync(entry.data) : Buffer.from(entry.data);
}

async function chooseView(page, label) {
  const value = await page.evaluate(
    (label) => [...document.getElementById("views").options].find((o) => o.textContent === label).value,
    label,
  );
  const before = await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch);
  await page.selectOption("#views", value);
  return before;
}

test("a view read that fails shows its failure in the plot, keeps the channels, and a later read draws", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-failed-read-"));
  try {
    const bytes = fixtureRecordingBytes(["--samples-only", "--channels", "4"]);
    await withPage(
      { names: ["four.rcrd"], samples: { "four.rcrd": bytes }, libraryDir: path.join(dir, "Library") },
      async ({ page, server }) => {
        const drawn = await shownPlot(page, { failed: false });
        assert.deepEqual(drawn.chips, ["ch0", "ch1", "ch2", "ch3"]);
        assert.equal(drawn.message, null);
        // The open session's files lie in its folder beside the Library.
        const chunk = fs
          .readdirSync(path.join(dir, "Sessions"), { recursive: true })
          .filter((f) => /sample-[0-9]+\/frames\/chunk-[0-9]+\.bin$/.test(f))
          .sort()[1];
        const file = path.join(dir, "Sessions", chunk);
        const kept = fs.readFileSync(file);
        fs.truncateSync(file, 0);

        const post = (action) => paneFrame(page).evaluate((a) => window.plorimethPost(a, {}), action);
        let shownEpoch = drawn.epoch;
        for (const action of ["zoomIn", "fullCapture"]) {
          await post(action);
          const failed = await shownPlot(page, { after: shownEpoch, failed: true });
          shownEpoch = failed.epoch;
          const text = lastViewFailure(server);
          assert.equal(failed.message, text, action + ": the plot says the read's own failure");
          assert.ok(text.includes(path.basename(file)), action + ": which names the file: " + text);
          assert.notEqual(failed.message, "This recording has no sample channels to plot.");
          assert.equal(failed.status, "failed", action);
          assert.ok(failed.diagnostics.includes(text), action + ": listed under the plot as well");
          assert.deepEqual(failed.chips, drawn.chips, action + ": the channel list stays");
          assert.equal(failed.buckets, 0, action);
          assert.deepEqual(
            await page.evaluate(() => [
              document.getElementById("status").textContent,
              document.getElementById("status").className,
            ]),
            [text, "failed"],
            action + ": and said on the status line",
          );
        }
        assert.equal(await page.isDisabled("#save"), false, "the recording can still be saved");

        fs.writeFileSync(file, kept);
        await post("zoomIn");
        const again = await shownPlot(page, { after: shownEpoch, failed: false });
        assert.equal(again.message, null, "a read that succeeds draws again");
        assert.equal(again.status, "replay");
        assert.deepEqual(again.diagnostics, []);
        assert.deepEqual(again.chips, drawn.chips);
      },
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("one damaged stream fails its view beside sound ones", async () => {
  const damaged = withDamagedFrame(fixtureRecordingBytes());
  await withPage({ names: ["damaged.rcrd"], samples: { "damaged.rcrd": damaged.bytes } }, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "damaged.rcrd");
    // One Waveform per sample stream, the damaged (first) stream's first.
    const waveforms = await page.evaluate(() =>
      [...document.getElementById("views").options]
        .filter((o) => o.textContent.endsWith("— Waveform"))
        .map((o) => o.value),
    );
    assert.ok(waveforms.length >= 2, "the recording has more than one sample stream");
    const before = await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch);
    await page.selectOption("#views", waveforms[0]);
    const failed = await shownPlot(page, { after: before, failed: true });
    assert.equal(failed.message, lastViewFailure(server));
    assert.deepEqual(failed.chips, ["ch0", "ch1"], "the damaged stream's channels stay listed");
    assert.equal(failed.status, "failed");
    await page.selectOption("#views", waveforms[1]);
    const sound = await shownPlot(page, { after: failed.epoch, failed: false });
    assert.equal(sound.status, "replay", "another stream of the same recording draws");
  });
});

// A recording keeps a stream whose reads fail; each screen that shows that stream says in the
// failure's words what could not be read, and draws the rest.

test("a sample stream whose frame index cannot be read: its plot, its lanes and its meters say so in words", async () => {
  const damaged = withLargeChunkClaim(fixtureRecordingBytes(), "sample-000000000002");
  await withPage({ names: ["index.rcrd"], samples: { "index.rcrd": damaged.bytes } }, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "index.rcrd");
    const before = await chooseView(page, "Level / State — Waveform");
    const failed = await shownPlot(page, { after: before, failed: true });
    const words = answerFailureWords(
      await readFailure(server, "read_observation_replay_sample_frame_at_cursor", {
        sample_artifact_id: damaged.artifactId,
        cursor_us: 1000,
        channel_ids: [],
      }),
    );
    assert.match(words, /^The saved data for this recording could not be decoded or validated\.\n.*index file/);
    assert.ok(
      failed.message.startsWith(words + "\n"),
      "the plot says the failure as a read of it alone: " + failed.message,
    );
    assert.deepEqual(failed.diagnostics, [words], "and so does the line under it");
    // The stream's own lanes are read from the same frames.
    const lanes = lastViewTracks(server).find((t) => t.source_track_id === "rolling" && t.kind === "behavior_timeline");
    assert.equal(lanes.status, "failed");
    assert.equal(
      failed.message.slice(words.length + 1),
      "Lanes of track \u201crolling\u201d could not be read.\n" + trackFailureWords(lanes),
    );
    assert.deepEqual(failed.chips, ["level"], "the stream's channels stay listed");
    assert.equal(await paneText(page, "[data-plorimeth-status]"), "The recording view could not be loaded.");
    assert.doesNotMatch(await documentWords(page), BARE_CODE);

    // The meters read the same frames at their cursor.
    await chooseView(page, "Level / State — Meters");
    const said = await page.waitForFunction(() => {
      const doc = document.getElementById("pane").contentDocument;
      const meters = doc && doc.querySelector('[data-plorimeth-shown-display="meters"]');
      const canvas = meters && doc.querySelector("[data-plorimeth-canvas]");
      const pill = doc && doc.querySelector("[data-plorimeth-status]");
      const label = canvas && canvas.getAttribute("aria-label");
      return label ? { label, pill: pill.getAttribute("data-plorimeth-status"), pillText: pill.textContent } : null;
    });
    assert.deepEqual(await said.jsonValue(), {
      label: "The values at this time could not be read.\n" + words,
      pill: "failed",
      pillText: "The recording view could not be loaded.",
    });
    // Under its chips, the lanes of the same frames.
    assert.deepEqual(await unreadLanesBelow(page, 0), [
      "Lanes of track \u201crolling\u201d could not be read.\n" + trackFailureWords(lanes),
    ]);
    assert.doesNotMatch(await documentWords(page), BARE_CODE);
  });
});

test("an event stream of lanes and markers that cannot be read is said in the lanes' place, and the plot draws", async () => {
  const damaged = withGarbledBody(fixtureRecordingBytes(), "event-000000000006");
  await withPage({ names: ["lanes.rcrd"], samples: { "lanes.rcrd": damaged.bytes } }, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "lanes.rcrd");
    let after = 0;
    // The view of a stream whose only lanes are the damaged stream's, and one with lanes of its own.
    for (const view of ["Channel 0 / Channel 1 (samples) — Waveform", "Level / State — Waveform"]) {
      after = Math.max(after, await chooseView(page, view));
      const shown = await shownPlot(page, { after, failed: false });
      after = shown.epoch;
      // The stream's markers and lanes failed each with words of its own; each line is said once.
      const failures = lastViewTracks(server).filter((t) => t.source_track_id === "behavior");
      assert.deepEqual(
        failures.map((t) => [t.kind, t.status]),
        [
          ["event_markers", "failed"],
          ["behavior_timeline", "failed"],
        ],
      );
      const lines = [...new Set(failures.flatMap((t) => trackFailureWords(t).split("\n")))];
      assert.equal(
        shown.message,
        ["Lanes and markers of track \u201cbehavior\u201d could not be read.", ...lines].join("\n"),
        view,
      );
      assert.equal(shown.status, "replay", view + ": the view itself was read");
      assert.ok(shown.buckets > 0, view + ": its traces are drawn");
      assert.doesNotMatch(await documentWords(page), BARE_CODE, view);
    }
  });
});

test("a camera whose stream cannot be read says so in words, its pill failed, until it reads again", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-unread-camera-"));
  try {
    const sound = fixtureRecordingBytes();
    const damaged = withGarbledBody(sound, "event-000000000007");
    await withPage(
      { names: ["camera.rcrd"], samples: { "camera.rcrd": damaged.bytes }, libraryDir: path.join(dir, "Library") },
      async ({ page, server }) => {
        await page.waitForFunction(() => document.getElementById("status").textContent === "camera.rcrd");
        const screen = () =>
          page.evaluate(() => {
            const doc = document.getElementById("pane").contentDocument;
            const status = doc && doc.querySelector("[data-raster-status]");
            const pill = doc && doc.querySelector("[data-plorimeth-status]");
            return status && pill
              ? {
                  status: status.textContent,
                  pill: pill.getAttribute("data-plorimeth-status"),
                  pillText: pill.textContent,
                }
              : null;
          });
        const lead = "The images of this view could not be read.";
        await page.waitForFunction((lead) => {
          const doc = document.getElementById("pane").contentDocument;
          const status = doc && doc.querySelector("[data-raster-status]");
          return status && status.textContent.startsWith(lead);
        }, lead);
        const failure = server.state.answers.findLast((a) => a.route.startsWith("replay/read/")).answer.failure;
        const unread = await screen();
        assert.equal(unread.status, lead + "\n" + answerFailureWords(failure));
        assert.equal(unread.pill, "failed");
        assert.equal(unread.pillText, "The recording view could not be loaded.");
        assert.doesNotMatch(await documentWords(page), BARE_CODE);

        // The open session's copy of the stream made sound again: the next page reads.
        const body = fs
          .readdirSync(path.join(dir, "Sessions"), { recursive: true })
          .find((f) => f.endsWith(path.join("event-000000000007", "chunks", "body-000000.bin")));
        fs.writeFileSync(path.join(dir, "Sessions", body), soundEntry(sound, damaged.bodyFile));
        const f = await paneFrame(page);
        await f.evaluate(() => window.presentationGestures.rasterCursor({ cursor_us: 1000 }));
        await page.waitForFunction((lead) => {
          const doc = document.getElementById("pane").contentDocument;
          const pill = doc.querySelector("[data-plorimeth-status]");
          const status = doc.querySelector("[data-raster-status]");
          return pill.getAttribute("data-plorimeth-status") === "replay" && !status.textContent.startsWith(lead);
        }, lead);
        assert.equal((await screen()).pillText, "Replay");
      },
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A page that opens `bytes` as `name`, its program's Library and sessions in a folder of
// their own, so that the test can change the open session's copy of the recording (`dir`).
async function withSessionPage(name, bytes, body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-session-"));
  try {
    await withPage({ names: [name], samples: { [name]: bytes }, libraryDir: path.join(dir, "Library") }, (opened) =>
      body({ ...opened, dir }),
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The files of the open session's copy of the recording whose paths end as `pattern` says.
function sessionFiles(dir, pattern) {
  const sessions = path.join(dir, "Sessions");
  return fs
    .readdirSync(sessions, { recursive: true })
    .filter((f) => pattern.test(f))
    .map((f) => path.join(sessions, f));
}

// What a Spatial or Scene screen says (its status line), its pill and its report, once it
// says what `want` asks: a status line starting with one of `starts`, or exactly `status`;
// `cursorUs`, the Spatial cursor; `drawn`, its pose or its current scene frame shown with
// nothing said; or, whatever else it asks, a status line that is exactly `orStatus`.
async function streamScreen(page, selector, want) {
  const shown = await page.waitForFunction(
    ({ selector, want }) => {
      if (!ReplayUI.modules.hostServices.displaySettled()) return null;
      const doc = document.getElementById("pane").contentDocument;
      const line = doc && doc.querySelector(selector);
      const pill = doc && doc.querySelector("[data-plorimeth-status]");
      if (!line || !pill) return null;
      const parts = doc.defaultView.presentationParts || {};
      const gestures = doc.defaultView.presentationGestures || {};
      // The screen's script is up once it offers its report and its slider.
      if (!(parts.spatial && gestures.spatialCursor) && !(parts.scene && gestures.sceneCursor)) return null;
      const report = (parts.spatial || parts.scene)();
      const status = line.hidden ? "" : line.textContent;
      const v = report.value;
      const drawn = parts.spatial ? v.pose_shown : v.frame_shown && v.current;
      const said =
        (!want.starts || want.starts.some((s) => status.startsWith(s))) &&
        (want.status === undefined || status === want.status) &&
        (want.cursorUs === undefined || v.cursor_us === want.cursorUs) &&
        (!want.drawn || (drawn && status === ""));
      return said || (want.orStatus !== undefined && status === want.orStatus)
        ? { status, pill: pill.getAttribute("data-plorimeth-status"), pillText: pill.textContent, report: v }
        : null;
    },
    { selector, want },
  );
  return shown.jsonValue();
}

const SPATIAL_VIEW = "Attitude x / Attitude y \u2014 Fixture body";
const SPATIAL_UNREAD = "The pose at this time could not be read.";
const SCENE_UNREAD = "The scenes of this view could not be read.";
const NO_WEBGL = "3D rendering is unavailable in this window";

test("a Spatial view whose pose stream has a bad frame says so in words at every time, its pill failed", async (t) => {
  // The fixture's pose stream, its second frame failing its check (in its first chunk).
  const damaged = withDamagedFrame(fixtureRecordingBytes(), { artifactId: "sample-000000000004", frame: 1 });
  await withPage({ names: ["pose.rcrd"], samples: { "pose.rcrd": damaged.bytes } }, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "pose.rcrd");
    await chooseView(page, SPATIAL_VIEW);
    const first = await streamScreen(page, "[data-spatial-status]", { starts: [SPATIAL_UNREAD, NO_WEBGL] });
    if (!first.status.startsWith(SPATIAL_UNREAD)) {
      t.skip("this Chromium offers no WebGL");
      return;
    }
    for (const cursorUs of [0, 600000, 1300000]) {
      const words = answerFailureWords(
        await readFailure(server, "read_observation_replay_sample_frame_at_cursor", {
          sample_artifact_id: damaged.artifactId,
          cursor_us: cursorUs,
          channel_ids: [],
        }),
      );
      assert.match(words, /chunk-000000\.bin/, "the failure names the file");
      const f = await paneFrame(page);
      await f.evaluate((us) => window.presentationGestures.spatialCursor({ cursor_us: us }), cursorUs);
      const screen = await streamScreen(page, "[data-spatial-status]", {
        cursorUs,
        status: SPATIAL_UNREAD + "\n" + words,
      });
      assert.equal(screen.pill, "failed", cursorUs + ": the pill says failed");
      assert.equal(screen.pillText, "The recording view could not be loaded.");
      assert.equal(screen.report.pose_shown, false, cursorUs + ": no pose is made up");
      assert.doesNotMatch(await documentWords(page), BARE_CODE);
    }
  });
});

test("Spatial and Scene views whose stream is cut under the open session say so, and draw again once restored", async (t) => {
  const cases = [
    {
      name: "Spatial",
      view: SPATIAL_VIEW,
      files: /sample-000000000004\/frames\/chunk-[0-9]+\.bin$/,
      status: "[data-spatial-status]",
      lead: SPATIAL_UNREAD,
      move: (us) => window.presentationGestures.spatialCursor({ cursor_us: us }),
      quiet: "No current pose",
      times: [600000, 700000, 800000],
    },
    {
      name: "Scene",
      view: "Channel 0 / Channel 1 (samples) \u2014 Scene",
      files: /event-000000000008\/chunks\/body-[0-9]+\.bin$/,
      status: "[data-scene-status]",
      lead: SCENE_UNREAD,
      move: (us) => window.presentationGestures.sceneCursor({ cursor_us: us }),
      quiet: "No scene at this time",
      // The fixture's scene frames lie in its first half second.
      times: [100000, 200000, 300000],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      await withSessionPage("cut.rcrd", fixtureRecordingBytes(), async ({ page, server, dir }) => {
        await page.waitForFunction(() => document.getElementById("status").textContent === "cut.rcrd");
        await chooseView(page, c.view);
        const move = async (us) => (await paneFrame(page)).evaluate(c.move, us);
        await streamScreen(page, c.status, {});
        await move(c.times[0]);
        const sound = await streamScreen(page, c.status, { drawn: true, orStatus: NO_WEBGL });
        if (sound.status === NO_WEBGL) {
          t.skip("this Chromium offers no WebGL");
          return;
        }
        assert.equal(sound.pill, "replay");

        const files = sessionFiles(dir, c.files);
        assert.ok(files.length > 0, "the session holds the stream's files");
        const kept = files.map((f) => fs.readFileSync(f));
        for (const f of files) fs.truncateSync(f, 0);
        await move(c.times[1]);
        const cut = await streamScreen(page, c.status, { starts: [c.lead] });
        const read = server.state.answers.findLast((a) => a.route.startsWith("replay/read/"));
        assert.ok(read.answer.failure, "the read failed: " + JSON.stringify(read.answer).slice(0, 200));
        assert.equal(cut.status, c.lead + "\n" + answerFailureWords(read.answer.failure));
        assert.notEqual(cut.status, c.quiet);
        assert.equal(cut.pill, "failed");
        assert.equal(cut.pillText, "The recording view could not be loaded.");
        assert.doesNotMatch(await documentWords(page), BARE_CODE);

        files.forEach((f, i) => fs.writeFileSync(f, kept[i]));
        await move(c.times[2]);
        const again = await streamScreen(page, c.status, { drawn: true });
        assert.equal(again.pill, "replay", "the pill is back once a read comes");
        assert.equal(again.pillText, "Replay");
      });
    });
  }
});

// The texts a view says of lanes and markers that could not be read, from its last view read:
// one per source track, what of it failed and then the words of its failures, each line once.
function unreadLaneTexts(server) {
  const failed = new Map();
  for (const t of lastViewTracks(server)) {
    if (t.status !== "failed" || (t.kind !== "behavior_timeline" && t.kind !== "event_markers")) continue;
    const entry = failed.get(t.source_track_id) || { kinds: new Set(), lines: [] };
    entry.kinds.add(t.kind);
    entry.lines.push(...trackFailureWords(t).split("\n"));
    failed.set(t.source_track_id, entry);
  }
  return [...failed].map(([id, { kinds, lines }]) => {
    const what = kinds.size === 2 ? "Lanes and markers" : kinds.has("behavior_timeline") ? "Lanes" : "Markers";
    return [what + " of track \u201c" + id + "\u201d could not be read.", ...new Set(lines)].join("\n");
  });
}

// What the current document says under its chips of lanes that could not be read: its texts,
// or null while it says nothing there.
async function unreadLanesBelow(page, after) {
  const shown = await page.waitForFunction((after) => {
    if (!ReplayUI.modules.hostServices.displaySettled() || ReplayUI.modules.viewerState.displayEpoch <= after)
      return null;
    const doc = document.getElementById("pane").contentDocument;
    const block = doc && doc.querySelector("[data-plorimeth-unread-lanes]");
    if (!doc || !doc.querySelector("[data-plorimeth-screen-bar]")) return null;
    return { texts: block && !block.hidden ? [...block.children].map((d) => d.innerText) : null };
  }, after);
  return (await shown.jsonValue()).texts;
}

test("every screen that shows lane chips says which lanes could not be read", async () => {
  const damaged = withGarbledBody(fixtureRecordingBytes(), "event-000000000006");
  await withPage({ names: ["lanes.rcrd"], samples: { "lanes.rcrd": damaged.bytes } }, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "lanes.rcrd");
    const views = [
      "Channel 0 / Channel 1 (samples) \u2014 Camera",
      "Channel 0 / Channel 1 (samples) \u2014 Scene",
      "Level / State \u2014 Meters",
      SPATIAL_VIEW,
    ];
    for (const view of views) {
      const after = await chooseView(page, view);
      const texts = await unreadLanesBelow(page, after);
      const expected = unreadLaneTexts(server);
      assert.ok(expected[0].startsWith("Lanes and markers of track \u201cbehavior\u201d could not be read.\n"), view);
      assert.deepEqual(texts, expected, view + ": said under the chips, in the failure's words");
      assert.doesNotMatch(await documentWords(page), BARE_CODE, view);
    }
  });
});

test("the lanes' failure texts are never cut off in the plot, at any window size", async () => {
  const cases = [
    ["markers", "event-000000000005", { width: 1000, height: 750 }],
    ["camera", "event-000000000007", { width: 1000, height: 750 }],
    ["behavior", "event-000000000006", { width: 1600, height: 1000 }],
    ["behavior", "event-000000000006", { width: 560, height: 420 }],
  ];
  const waveforms = [
    "Channel 0 / Channel 1 (samples) \u2014 Waveform",
    "Level / State \u2014 Waveform",
    "Channel 0 / Channel 1 (triggered) \u2014 Waveform",
    "Attitude x / Attitude y \u2014 Waveform",
  ];
  const words = (text) => text.split(/\s+|\u00b7/).filter((w) => w !== "");
  for (const [name, artifactId, viewport] of cases) {
    const damaged = withGarbledBody(fixtureRecordingBytes(), artifactId);
    await withPage(
      { names: ["cut.rcrd"], samples: { "cut.rcrd": damaged.bytes }, viewport },
      async ({ page, server }) => {
        await page.waitForFunction(() => document.getElementById("status").textContent === "cut.rcrd");
        for (const view of waveforms) {
          const at = name + " " + viewport.width + "x" + viewport.height + " " + view;
          const shown = await shownPlot(page, { after: await chooseView(page, view), failed: false });
          const texts = unreadLaneTexts(server);
          assert.ok(texts.length > 0, at);
          assert.equal(shown.message, texts.join("\n"), at + ": the plot's name says them whole");
          const graph = await (await paneFrame(page)).evaluate(() => window.presentationParts.graph().value);
          assert.deepEqual(
            graph.unread_lanes.map((r) => r.text),
            texts,
            at + ": each has its row",
          );
          for (const row of graph.unread_lanes) {
            assert.ok(row.bottom_px <= graph.plot_height_px, at + ": the words end inside the plot");
            const drawn = words(row.lines.join(" "));
            // Drawn whole, or its first sentence whole and the whole text under the plot.
            if (row.whole) assert.deepEqual(drawn, words(row.text), at);
            else assert.deepEqual(drawn, words(row.text.split("\n")[0]), at);
          }
          const below = await unreadLanesBelow(page, shown.epoch - 1);
          if (graph.unread_lanes.every((r) => r.whole)) assert.equal(below, null, at + ": said once");
          else assert.deepEqual(below, texts, at + ": the whole texts under the plot");
        }
      },
    );
  }
});

test("a Spatial view whose model cannot be read says so on its screen, its pill failed, until it reads", async (t) => {
  await withSessionPage("model.rcrd", fixtureRecordingBytes(), async ({ page, server, dir }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "model.rcrd");
    // The model is read when its view is first shown; its file is cut before that.
    const [file] = sessionFiles(dir, /sample-000000000004\/model\.glb$/);
    const kept = fs.readFileSync(file);
    fs.truncateSync(file, 0);
    await chooseView(page, SPATIAL_VIEW);
    const unread = await streamScreen(page, "[data-spatial-status]", {
      starts: ["Model unavailable\n", NO_WEBGL],
    });
    if (unread.status === NO_WEBGL) {
      t.skip("this Chromium offers no WebGL");
      return;
    }
    const read = server.state.answers.findLast((a) => a.route.startsWith("replay/read/"));
    assert.ok(read.answer.failure, "the model read failed");
    // Said in the words the page says of any failure: its presentation's, else its message.
    const { failure } = read.answer;
    const words = failure.presentation ? answerFailureWords(failure) : failure.message;
    assert.equal(unread.status, "Model unavailable\n" + words);
    assert.equal(unread.pill, "failed");
    assert.equal(unread.pillText, "The recording view could not be loaded.");

    // Sound again: the view's next document reads the model and draws its pose.
    fs.writeFileSync(file, kept);
    await chooseView(page, "Attitude x / Attitude y \u2014 Waveform");
    await chooseView(page, SPATIAL_VIEW);
    await streamScreen(page, "[data-spatial-status]", {});
    await (await paneFrame(page)).evaluate(() => window.presentationGestures.spatialCursor({ cursor_us: 600000 }));
    const drawn = await streamScreen(page, "[data-spatial-status]", { drawn: true });
    assert.equal(drawn.pill, "replay");
  });
});
