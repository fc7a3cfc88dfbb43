import test from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, streamAnswerIds } from "./page-library.mjs";
import { plain } from "../test-support/load.mjs";

const { modules } = loadLibrary();
const rv = modules.rasterView;
const rp = modules.rasterPanel;

const viewEntry = (patch = {}) => ({
  view_id: "cam",
  display_name: "Camera",
  kind: "timed_raster",
  codec: "vp8",
  coded_width: 64,
  coded_height: 48,
  ...patch,
});

test("raster views: required fields and kind", () => {
  const cases = [
    { name: "complete", patch: {}, ok: true },
    { name: "coded width 0", patch: { coded_width: 0 }, ok: false },
    { name: "fractional height", patch: { coded_height: 4.5 }, ok: false },
    { name: "blank codec", patch: { codec: "  " }, ok: false },
    { name: "other kind", patch: { kind: "timed_scene" }, ok: false },
    { name: "missing name", patch: { display_name: undefined }, ok: false },
  ];
  for (const c of cases)
    assert.equal(rv.rasterViewsFromEventDescriptor({ views: [viewEntry(c.patch)] }).length, c.ok ? 1 : 0, c.name);
  const [view] = rv.rasterViewsFromEventDescriptor({ views: [viewEntry({ description_base64: "AQID" })] });
  assert.equal(rv.rasterViewIdentity(view), JSON.stringify(["cam", "vp8", 64, 48, "AQID"]));
});

function description(patch = {}) {
  return {
    summary: { replay_id: "r1", revision: 2 },
    raster_views: [
      { event_artifact_id: "event-000000000001", view: viewEntry(), first_frame_display_timestamp_us: 500000 },
      { event_artifact_id: " ", view: viewEntry() },
      { event_artifact_id: "event-000000000002", view: viewEntry({ coded_width: 0 }) },
    ],
    ...patch,
  };
}

test("replay raster sources", () => {
  const [source, ...rest] = rv.replayRasterSources(description());
  assert.equal(rest.length, 0);
  assert.equal(source.key, "replay:r1@2/event-000000000001/cam");
  assert.equal(rv.rasterDisplayId(source), "raster:replay:r1@2/event-000000000001/cam");
  assert.equal(source.firstFrameDisplayUs, 500000);
  assert.equal(rv.replayRasterSources(description({ summary: { replay_id: "r1" } })).length, 0);
  assert.equal(rv.replayRasterSources(description({ summary: { replay_id: " ", revision: 1 } })).length, 0);
});

const packet = (sequence, key = sequence === 0) => ({
  sequence,
  timestamp_us: 1000 * sequence,
  key,
  data_base64: "AAAA",
});

function answerFor(request, patch = {}) {
  return {
    ...streamAnswerIds(request),
    packets: [packet(0), packet(1)],
    has_more: false,
    last_sequence: 1,
    target_source_timestamp_us: 1000,
    coverage: "in_segment",
    ...patch,
  };
}

function readySession(cursor = 700000, seek = 0) {
  const [source] = rv.replayRasterSources(description());
  const s = new rv.RasterSession();
  assert.equal(s.setSource(source), true);
  assert.equal(s.setSource(source), false);
  assert.equal(s.nextReplayRequest(), null);
  assert.equal(s.documentReady(source.key, cursor, seek), true);
  return { s, source };
}

test("raster session: a one-page seek, acknowledged", () => {
  const { s, source } = readySession();
  const request = s.nextReplayRequest();
  assert.deepEqual(plain(request), {
    sourceKey: source.key,
    replayId: "r1",
    replayRevision: 2,
    eventArtifactId: "event-000000000001",
    viewId: "cam",
    cursorUs: 700000,
    requestGeneration: s.generation(),
    afterSequence: null,
    maxPayloadBytes: 262144,
  });
  assert.equal(s.nextReplayRequest(), null);
  const result = s.completeReplay(request, answerFor(request));
  assert.equal(result.kind, "page");
  assert.equal(result.message.reset, true);
  assert.equal(result.message.final, true);
  assert.equal(result.message.targetSourceTimestampUs, 1000);
  assert.deepEqual(plain(result.message.packets[1]), { sequence: 1, timestampUs: 1000, key: false, data: "AAAA" });
  // Until the document has taken the page nothing further is read.
  s.requestSeek(source.key, 800000, 1);
  assert.equal(s.nextReplayRequest(), null);
  assert.equal(s.acknowledge(source.key, s.generation() - 1), false);
  assert.equal(s.acknowledge(source.key, s.generation()), true);
  const next = s.nextReplayRequest();
  assert.equal(next.cursorUs, 800000);
  assert.equal(next.afterSequence, null);
  assert.equal(next.requestGeneration, request.requestGeneration + 1);
});

test("raster session: a multi-page seek finishes before the newest move is served", () => {
  const { s, source } = readySession();
  const first = s.nextReplayRequest();
  let r = s.completeReplay(first, answerFor(first, { has_more: true, last_sequence: 1 }));
  assert.equal(r.message.final, false);
  s.requestSeek(source.key, 900000, 1);
  s.requestSeek(source.key, 950000, 2);
  s.acknowledge(source.key, s.generation());
  const second = s.nextReplayRequest();
  assert.equal(second.cursorUs, 700000);
  assert.equal(second.afterSequence, 1);
  assert.equal(second.requestGeneration, first.requestGeneration);
  // More announced but no packets: the seek ends here.
  r = s.completeReplay(second, answerFor(second, { packets: [], has_more: true, last_sequence: 1 }));
  assert.equal(r.message.final, true);
  assert.equal(r.message.reset, false);
  const third = s.nextReplayRequest();
  assert.equal(third.cursorUs, 950000);
  assert.equal(s.completeReplay(third, answerFor(third)).message.seek, 2);
});

test("raster session: a cursor before the first frame gives an empty final page with its time", () => {
  const { s } = readySession(100000);
  const request = s.nextReplayRequest();
  const r = s.completeReplay(
    request,
    answerFor(request, {
      packets: [],
      last_sequence: null,
      target_source_timestamp_us: null,
      coverage: "before_first",
    }),
  );
  assert.equal(r.message.availableFromUs, 500000);
  assert.equal(r.message.final, true);
  assert.equal(r.message.targetSourceTimestampUs, null);
  assert.equal(s.busy(), false);
});

test("raster session: stale, failed and restarted reads", () => {
  const cases = [
    { name: "other generation in the answer", patch: { request_generation: 99 }, result: "stale" },
    { name: "other cursor", patch: { cursor_us: 1 }, result: "stale" },
    {
      name: "bad packet",
      patch: { packets: [{ sequence: 0, timestamp_us: 0, key: "yes", data_base64: "AA==" }] },
      result: "failed",
    },
    {
      name: "blank payload",
      patch: { packets: [{ sequence: 0, timestamp_us: 0, key: true, data_base64: "" }] },
      result: "failed",
    },
    { name: "non-boolean has_more", patch: { has_more: 1 }, result: "failed" },
    { name: "coverage not text", patch: { coverage: null }, result: "failed" },
  ];
  for (const c of cases) {
    const { s } = readySession();
    const request = s.nextReplayRequest();
    assert.equal(s.completeReplay(request, answerFor(request, c.patch)), c.result, c.name);
  }
  const { s, source } = readySession();
  const request = s.nextReplayRequest();
  assert.equal(s.completeReplay(request, null), "failed");
  // A decode error: the position being served is read again from its key frame.
  const again = s.nextReplayRequest();
  assert.equal(again, null);
  const { s: t } = readySession();
  const read = t.nextReplayRequest();
  t.completeReplay(read, answerFor(read));
  assert.equal(t.restartDecoder(source.key, t.generation()), true);
  const retry = t.nextReplayRequest();
  assert.equal(retry.cursorUs, 700000);
  assert.equal(retry.afterSequence, null);
  assert.ok(retry.requestGeneration > read.requestGeneration);
  // A source change makes the read in flight stale.
  const late = t.completeReplay(retry, null);
  assert.equal(late, "failed");
  const inFlight = t.nextReplayRequest();
  assert.equal(inFlight, null);
  t.setSource(null);
  assert.equal(t.completeReplay(retry, answerFor(retry)), "stale");
});

test("raster pane HTML: attributes escaped, slider clamped, codec in the script", () => {
  const parts = rp.renderRasterPaneParts(
    {
      sourceKey: 'k"<x>',
      mode: "replay",
      declared: true,
      config: { viewId: "cam", codec: "vp8", codedWidth: 64, codedHeight: 48 },
      cursor: { startUs: 10, endUs: 5, initialUs: 99 },
    },
    { unavailable: "U", noFrame: "</script><b>", availableFrom: "From {time}", cursor: "Cursor" },
  );
  assert.match(parts.screen, /data-raster-source="k&quot;&lt;x&gt;"/);
  assert.match(parts.screen, /aspect-ratio:64 \/ 48/);
  assert.match(parts.cursorSlot, /min="10" max="10" step="1" value="10"/);
  assert.match(parts.cursorSlot, /aria-label="Cursor"/);
  // Outside text cannot end the script element: its "<" is written as an escape.
  assert.equal(parts.scripts.indexOf("</script>"), parts.scripts.length - 9);
  assert.ok(parts.scripts.includes("\\u003c/script>\\u003cb>"));
  assert.match(parts.scripts, /"codec":"vp8"/);
  const live = rp.renderRasterPaneParts({ sourceKey: null, mode: "live", config: {} }, {});
  assert.equal(live.cursorSlot, "");
});
