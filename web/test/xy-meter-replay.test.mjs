import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const ui = loadLibrary().ui;
const xy = ui.xy;
const meter = ui.meter;

test("XY selection: toggle, choose, edit and close", () => {
  const s = new xy.PlorimethXySelection();
  const eligible = ["a", "b", "c"];
  assert.equal(s.toggle(null, eligible), "ignored");
  assert.equal(s.toggle("a", eligible), "started");
  assert.deepEqual(plain(s.pick()), { axis: "y", initial: true, keepChannelId: "a" });
  assert.equal(s.toggle("a", eligible), "cancelled");
  assert.equal(s.pick(), null);
  s.toggle("a", eligible);
  const rejected = [["a"], [""], ["z"]];
  for (const [id] of rejected) assert.equal(s.choose(id, eligible), "rejected", id);
  assert.notEqual(s.pick(), null, "a rejected choice keeps the pick open");
  assert.equal(s.choose("b", eligible), "changed");
  assert.deepEqual(plain(s.pair()), { xChannelId: "a", yChannelId: "b" });
  assert.equal(s.editAxis("x"), true);
  assert.deepEqual(plain(s.pick()), { axis: "x", initial: false, keepChannelId: "b" });
  assert.equal(s.choose("b", eligible), "rejected");
  assert.equal(s.choose("a", eligible), "kept");
  s.editAxis("y");
  assert.equal(s.choose("c", eligible), "changed");
  assert.deepEqual(plain(s.pair()), { xChannelId: "a", yChannelId: "c" });
  s.pair().xChannelId = "mutated";
  assert.equal(s.pair().xChannelId, "a", "the pair is given out as a copy");
  assert.equal(s.toggle("a", eligible), "closed");
  assert.equal(s.close(), false);
});

const request = { replayId: "r", xChannelId: "x", yChannelId: "y", window: { startUs: 10.7, endUs: 10.9 } };
const answer = (over) => ({
  replay: { replay_id: "r" },
  replay_revision: 1,
  x_channel_id: "x",
  y_channel_id: "y",
  time_range: { start_us: 10, end_us_exclusive: 11 },
  points: [],
  next_frame_offset: null,
  ...over,
});

test("XY trajectory pages, run breaks and failures", () => {
  const t = new xy.PlorimethXyTrajectory();
  t.begin(request);
  assert.deepEqual(plain(t.request().window), { startUs: 10, endUs: 11 });
  const page = t.nextPage();
  assert.equal(t.nextPage(), null, "one page at a time");
  assert.equal(t.accept(page.token + 1, 0, answer({}), null), "stale");
  const points = [
    { timestamp_us: 1, x: 0, y: 0 },
    { timestamp_us: 2, x: NaN, y: 0 },
    { timestamp_us: 3, x: 1, y: 1 },
    { timestamp_us: 4, x: 2, y: 2, starts_run: true },
    { timestamp_us: 5, x: 3, y: 3 },
  ];
  assert.equal(t.accept(page.token, 0, answer({ points, next_frame_offset: 7 }), null), "continue");
  assert.deepEqual(plain(t.points().map((p) => p.startsRun)), [true, true, true, false]);
  const second = t.nextPage();
  assert.equal(second.frameOffset, 7);
  assert.equal(t.accept(second.token, 7, answer({ next_frame_offset: 7 }), null), "error");
  assert.equal(t.error(), "XY continuation does not advance");

  const cases = [
    [null, "boom", "boom"],
    [null, null, "XY unavailable"],
    [answer({ x_channel_id: "q" }), null, "XY reply does not match the request"],
    [answer({ time_range: { start_us: 10.7, end_us_exclusive: 11 } }), null, "XY reply does not match the request"],
    [answer({ replay_revision: null }), null, "XY reply has no recording revision"],
  ];
  for (const [reply, failure, message] of cases) {
    t.begin(request);
    const p = t.nextPage();
    assert.equal(t.accept(p.token, 0, reply, failure), "error");
    assert.deepEqual([t.status(), t.error(), t.inFlight()], ["error", message, false]);
  }
});

test("XY trajectory restarts on a revision change, at most three times", () => {
  const t = new xy.PlorimethXyTrajectory();
  t.begin(request);
  let p = t.nextPage();
  t.accept(p.token, 0, answer({ points: [{ timestamp_us: 1, x: 1, y: 1 }], next_frame_offset: 5 }), null);
  for (let revision = 2; revision <= 4; revision++) {
    p = t.nextPage();
    assert.equal(
      t.accept(p.token, p.frameOffset, answer({ replay_revision: revision, next_frame_offset: 5 }), null),
      "restart",
    );
    assert.deepEqual([t.points().length, t.nextPage().frameOffset], [0, 0]);
    t.release(t.token());
    p = t.nextPage();
    t.accept(p.token, 0, answer({ replay_revision: revision, next_frame_offset: 5 }), null);
  }
  p = t.nextPage();
  assert.equal(t.accept(p.token, 5, answer({ replay_revision: 9 }), null), "error");
  assert.equal(t.error(), "the recording changed while it was read");
  assert.equal(t.release(p.token), false);
});

const pts = (coords, breaks = []) =>
  coords.map(([x, y], i) => ({ timestampUs: i, x, y, startsRun: i === 0 || breaks.includes(i) }));

test("XY display rows draw every stroke once", () => {
  const bounds = { xMin: 0, xMax: 1, yMin: 0, yMax: 1 };
  const rows = (coords, breaks) => plain(xy.plorimethXyDisplayRows(pts(coords, breaks), bounds, 4));
  const cases = [
    {
      name: "back and forth between two cells",
      coords: [
        [0, 0],
        [1, 1],
        [0, 0],
        [1, 1],
        [0, 0],
      ],
      flags: [1, 0],
    },
    {
      name: "a run in one cell",
      coords: [
        [0, 0],
        [0.01, 0.01],
      ],
      flags: [1],
    },
    {
      name: "a second run in a shown cell",
      coords: [
        [0, 0],
        [1, 1],
        [0, 0],
        [0.01, 0],
      ],
      breaks: [2],
      flags: [1, 0],
    },
    {
      name: "pen down again after a lifted stretch",
      coords: [
        [0, 0],
        [1, 1],
        [0, 0],
        [0, 1],
      ],
      flags: [1, 0, 2, 0],
    },
  ];
  for (const c of cases)
    assert.deepEqual(
      rows(c.coords, c.breaks).map((r) => r[3]),
      c.flags,
      c.name,
    );
  assert.equal(xy.plorimethXyDisplayRows([], bounds), null);
  assert.equal(xy.plorimethXyDisplayRows(pts([[0, 0]]), null), null);
  assert.deepEqual(
    plain(
      xy.plorimethXyBounds(
        pts([
          [1, 5],
          [-2, 3],
        ]),
      ),
    ),
    { xMin: -2, xMax: 1, yMin: 3, yMax: 5 },
  );
});

test("XY display rows coarsen the grid until the rows fit", () => {
  // 30000 strokes along a path that keeps moving to a fresh cell of the 1024 grid.
  const coords = [];
  for (let i = 0; i < 30001; i++) coords.push([(i % 1000) / 1000, Math.floor(i / 1000) / 31 + ((i % 1000) % 2) / 2000]);
  const points = pts(coords);
  const bounds = xy.plorimethXyBounds(points);
  const rows = xy.plorimethXyDisplayRows(points, bounds);
  assert.ok(rows.length <= 20000 && rows.length > 1000, String(rows.length));
  const tiny = xy.plorimethXyDisplayRows(points, bounds, 4, 1);
  assert.ok(tiny.length > 1, "never below 2 cells");
});

const descriptor = {
  channels: [
    { id: " enc ", scale: { num: 1, den: 1 } },
    {
      id: "amp",
      scale: { num: 1, den: 2 },
      display_range: { min: 0, max: 5 },
      zones: [{ class: "normal", min: 0, max: 4 }],
    },
    { id: "mode", kind: "state", scale: { num: 1, den: 1 } },
    { id: "bad", scale: { num: 1, den: 0 } },
    { id: "", scale: { num: 1, den: 1 } },
  ],
};

test("meter channels, frame values and views", () => {
  const channels = meter.meterReplayChannels(descriptor);
  assert.deepEqual(plain(channels.map((c) => [c.channelId, c.continuous, c.zones.length])), [
    ["enc", true, 0],
    ["amp", true, 1],
    ["mode", false, 0],
  ]);
  const samples = [
    { channel_id: "enc ", raw_value: 7 },
    { channel_id: "amp", raw_value: 3 },
    { channel_id: "mode", raw_value: NaN },
  ];
  assert.deepEqual(plain(meter.meterFrameValues(channels, { service: 0, samples })), { enc: 7, amp: 1.5, mode: null });
  for (const service of [8, 16, 24])
    assert.equal(meter.meterFrameValues(channels, { service, samples }), null, String(service));
  assert.equal(meter.meterFrameValues(channels, null), null);
  const views = plain(meter.meterReplayViews(channels, { enc: [{ yMin: -3, yMax: 7 }] }));
  assert.deepEqual(Object.keys(views), ["enc", "amp"]);
  assert.deepEqual(
    [views.enc.lo, views.enc.hi, views.enc.auto, views.amp.lo, views.amp.hi, views.amp.auto],
    [-10, 10, true, 0, 5, false],
  );
  assert.equal(meter.meterReplayFormatTimeUs(1234567), "1.235 s");
});

test("meter session: one read in flight, stale and mismatched answers", () => {
  const channels = meter.meterReplayChannels(descriptor);
  const s = new meter.MeterReplaySession();
  assert.equal(s.setSource("r", 3, channels), true);
  assert.equal(s.setSource("r", 3, meter.meterReplayChannels(descriptor)), false);
  assert.equal(s.requestCursorRead(-1), null);
  const first = s.requestCursorRead(100.9);
  assert.deepEqual([first.cursorUs, first.channelIds.length], [100, 3]);
  assert.equal(s.requestCursorRead(200), null, "a newer selection waits");
  const frame = { service: 0, samples: [{ channel_id: "enc", raw_value: 1 }] };
  const reply = (cursor, over = {}) => ({
    replay: { replay_id: "r" },
    replay_revision: 3,
    cursor_us: cursor,
    coverage: "in_segment",
    frame,
    ...over,
  });
  assert.equal(s.completeCursorRead(first.token, "r", reply(200)), null, "an answer for another cursor is not adopted");
  const next = s.nextCursorRead(first.token);
  assert.equal(next.cursorUs, 200);
  assert.equal(s.completeCursorRead(next.token, "r", reply(200, { replay_revision: 4 })), null);
  const third = s.requestCursorRead(300);
  const adopted = s.completeCursorRead(third.token, "r", reply(300));
  assert.deepEqual(plain(adopted), { cursorUs: 300, status: "current", values: { enc: 1, amp: null, mode: null } });
  const p = plain(s.presentation({}));
  assert.deepEqual([p.replayId, p.cursorUs, p.cursor, p.status], ["r", 300, "0.000 s", "current"]);
  const gap = s.requestCursorRead(400);
  const none = s.completeCursorRead(gap.token, "r", reply(400, { frame: { service: 16, samples: frame.samples } }));
  assert.equal(none.status, "none");
  assert.equal(s.nextCursorRead(gap.token), null, "nothing newer to read");
  assert.equal(s.setSource("other", 1, channels), true);
  assert.equal(s.presentation(null), null);
});
