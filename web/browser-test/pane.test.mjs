// Pane documents in Chromium: the waveform with its timeline, markers, calipers and hover
// readout, the meter tiles, the spectrum and XY panes, the pan/zoom/gutter gestures and the
// size reports. A small server on 127.0.0.1 serves web/ and a harness page that writes one
// pane document into a frame, with a preamble that records every action the pane posts.
// Kept whole: its tests share one browser and one server, started once for the file.
import { after, before } from "node:test";
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./harness.mjs";
import { libraryScripts } from "../test-support/load.mjs";
import { paneFrame } from "./page-session.mjs";

const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const screenshots = process.env.PLORIMETH_SCREENSHOTS || "";
const SCRIPTS = libraryScripts();

const HARNESS = `<!doctype html><html><head><meta charset="utf-8">${SCRIPTS.map((s) => `<script src="${s}"></script>`).join("")}
<style>body{margin:0;background:#131a20} iframe{border:0;width:900px;height:1100px}</style></head><body>
<iframe id="pane"></iframe>
<script>
window.posts = [];
// As the host does, only the posts of the latest document are kept: a timer of the one before
// may still fire while the next is being written.
window.shownDocument = 0;
window.handlePane = function (doc, action, payload) { if (doc === shownDocument) posts.push({ action: action, payload: payload }); };
window.showPane = function (state, light) {
  const frame = document.getElementById("pane");
  const doc = ++shownDocument;
  posts = [];
  const preamble = "window.presentationGestures = {}; window.presentationParts = {};" +
    "window._hostApi = { postMessage: function (m) { if (m && m.command === 'plorimethAction') parent.handlePane(" + doc + ", m.action, m.payload); } };" +
    "window.onerror = function (m) { parent.posts.push({ action: 'error', payload: String(m) }); };";
  frame.srcdoc = "<!doctype html><html><head><meta charset='utf-8'><style>" + ReplayUI.theme +
    "\\nbody{margin:8px;font:14px sans-serif;background:var(--sx-bg);color:var(--sx-text)}</style></head><body class='" + (light ? "sx-force-light" : "") + "'><script>" +
    preamble + "<\\/script>" + ReplayUI.render(state) + "</body></html>";
  return new Promise((resolve) => { frame.onload = () => resolve(); });
};
</script></body></html>`;

let server;
let browser;
let page;
let base;

before(async () => {
  server = http.createServer((request, response) => {
    const file = new URL(request.url, "http://x").pathname.replace(/^\/+/, "");
    if (file === "" || file === "harness.html") {
      response.writeHead(200, { "Content-Type": "text/html" });
      return response.end(HARNESS);
    }
    if (!SCRIPTS.includes(file)) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { "Content-Type": "text/javascript", "Cache-Control": "no-store" });
    response.end(fs.readFileSync(path.join(webDir, file)));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = "http://127.0.0.1:" + server.address().port + "/";
  browser = await launch();
  page = await browser.newPage({ viewport: { width: 920, height: 1120 } });
  await page.goto(base + "harness.html");
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => server.close(resolve));
});

// A recording view of `n` buckets: a sine channel, a state channel, markers, a behavior
// timeline lane, and the window 0 to n * 1000 µs.
function viewTracks(n, over = {}) {
  const sine = [];
  const state = [];
  for (let i = 0; i < n; i++) {
    const t = i * 1000;
    const v = Math.sin(i / 20) * 5;
    const missing = i >= Math.floor(n * 0.6) && i < Math.floor(n * 0.62);
    sine.push(
      missing
        ? {
            x_bucket_index: i,
            t_start_us: t,
            t_end_us: t + 1000,
            coverage: "missing",
            sample_count: 0,
            quality_flags: [],
            annotations: [],
          }
        : {
            x_bucket_index: i,
            t_start_us: t,
            t_end_us: t + 1000,
            y_min: v - 0.4,
            y_max: v + 0.4,
            y_first: v,
            y_last: v,
            sample_count: 4,
            coverage: "representative",
            quality_flags: [],
            annotations: [],
          },
    );
    const s = Math.floor(i / (n / 4)) % 3;
    state.push({
      x_bucket_index: i,
      t_start_us: t,
      t_end_us: t + 1000,
      y_min: s,
      y_max: s,
      y_first: s,
      y_last: s,
      sample_count: 4,
      coverage: "representative",
      quality_flags: [],
      annotations: [],
    });
  }
  const end = n * 1000;
  return {
    view: {
      replay: { replay_id: "r" },
      replay_revision: 2,
      replay_time_extent: { start_us: 0, end_us_exclusive: end * 2 },
      projection: {
        visible_start_us: 0,
        visible_end_us: end,
        sample_timing: {
          timebase: { samples_per_second: { numerator: 1000, denominator: 1 } },
          projected_time_unit: "us",
          precision: "quantized",
          max_endpoint_error_ns_exclusive: 500,
        },
        channels: [
          { channel_id: "yaw", name: "Yaw", unit: "deg", kind: "continuous", buckets: sine },
          {
            channel_id: "mode",
            name: "Mode",
            kind: "state",
            state_values: [
              { value: 0, label: "IDLE" },
              { value: 1, label: "RUN" },
              { value: 2, label: "HOLD" },
            ],
            buckets: state,
          },
        ],
      },
      behavior_timeline: {
        visible_start_us: 0,
        visible_end_us: end,
        lanes: [
          {
            lane_id: "busy",
            name: "Busy",
            color_hint: "#d4a25f",
            buckets: [0, 1, 2, 3].map((k) => ({
              t_start_us: (k * end) / 4,
              t_end_us: ((k + 1) * end) / 4,
              occupancy: k % 2,
            })),
          },
        ],
      },
      ...over.view,
    },
    overlay: {
      overlay: {
        truncated: false,
        markers: [
          {
            x_bucket_index: Math.floor(n * 0.15),
            timestamp: 150 * n,
            event_kind_id: "fault",
            payload_summary: "motor stall",
            event_flag_ids: ["latched"],
          },
          {
            x_bucket_index: Math.floor(n * 0.15),
            timestamp: 150 * n,
            event_kind_id: "note",
            payload_summary: "operator note",
          },
          { x_bucket_index: Math.floor(n * 0.5), timestamp: 500 * n, event_kind_id: "tick" },
        ],
      },
    },
  };
}

function paneState(n, input = {}, state = {}) {
  return page.evaluate(
    ({ n, input, state, tracks }) => {
      const model = ReplayUI.v.buildPlorimethRenderModel({
        text: ReplayUI.labels,
        mode: "replay",
        view: tracks.view,
        overlay: tracks.overlay,
        replays: [{ replay_id: "r", name: "Test recording" }],
        selectedReplayId: "r",
        drawSource: { replayId: "r", replayRevision: 2, liveSessionId: null, requestToken: 7 },
        liveAvailable: false,
        ...input,
      });
      Object.assign(model, state.modelExtras || {});
      return {
        visible: true,
        model,
        requestToken: 7,
        inFlight: false,
        viewport: { plotPixelWidth: 860, plotPixelHeight: 300, devicePixelRatio: 1 },
        displayMode: "waveform",
        displayModes: ["waveform", "meters"],
        displayChoices: [],
        traceSmoothing: true,
        meterKinds: {},
        meterOrder: [],
        ...state,
      };
    },
    { n, input, state, tracks: viewTracks(n) },
  );
}

// The document is drawn at once, then its size observer fits the canvas to the plot's box and
// the size is reported: only after that report do the canvas size and the plot's left edge
// stay as a test measures them.
async function show(state, light = false) {
  await page.evaluate(({ state, light }) => window.showPane(state, light), { state, light });
  const frame = page.frame({ url: "about:srcdoc" }) || page.frames()[1];
  await frame.waitForFunction(
    () =>
      window.presentationParts.graph &&
      window.presentationParts.graph().value &&
      window.presentationParts.graph().value.drawn,
  );
  await postSeen("reportViewport");
  return frame;
}

// Waits for a post of the shown document: the action, with these values in its payload.
function postSeen(action, values = {}) {
  return page.waitForFunction(
    ({ action, values }) =>
      window.posts.some(
        (p) => p.action === action && Object.entries(values).every(([key, value]) => p.payload[key] === value),
      ),
    { action, values },
  );
}

const posts = () => page.evaluate(() => window.posts.slice());
const graph = (frame) => frame.evaluate(() => window.presentationParts.graph());
// The plot's left edge in device pixels: the value scale's labels decide its width.
const plotLeft = async (frame) => (await graph(frame)).value.drawn.plot_left_px;
const shot = async (name) => {
  if (screenshots) await page.screenshot({ path: path.join(screenshots, name + ".png") });
};

async function canvasBox(frame) {
  return (await frame.$("[data-plorimeth-canvas]")).boundingBox();
}

// Distinct colours in a strip of the main canvas (device pixels).
function coloursIn(frame, x0, y0, w, h) {
  return frame.evaluate(
    ({ x0, y0, w, h }) => {
      const c = document.querySelector("[data-plorimeth-canvas]");
      const data = c.getContext("2d").getImageData(x0, y0, w, h).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4) seen.add(data[i] + "," + data[i + 1] + "," + data[i + 2]);
      return seen.size;
    },
    { x0, y0, w, h },
  );
}

test("waveform: traces, timeline, markers, calipers and the drawn record", async () => {
  const state = await paneState(
    400,
    { activeChannelId: "yaw", navCursorUs: 300000, navJumpFromUs: 100000 },
    { measure: { aUs: 120000, bUs: 180000, aRealUs: null, bRealUs: null } },
  );
  const frame = await show(state);
  const g = await graph(frame);
  assert.equal(g.state, "applied");
  assert.deepEqual(g.source, { replay_id: "r", replay_revision: 2, live_session_id: null });
  const drawn = g.value.drawn;
  assert.equal(drawn.renderer, "waveform");
  assert.equal(drawn.empty, false);
  const yaw = drawn.channels.find((c) => c.channel_id === "yaw");
  assert.deepEqual([yaw.data_buckets, yaw.missing_buckets], [392, 8]);
  assert.equal(g.value.active_channel_id, "yaw");
  assert.ok((await coloursIn(frame, 40, 0, 800, 280)) > 20, "traces and envelopes draw in colour");
  assert.equal(await frame.textContent("[data-plorimeth-status]"), "Replay");
  assert.equal(
    await frame.getAttribute("[data-plorimeth-canvas]", "title"),
    "Time values marked ≈ can differ from the exact sample time by less than 1 microsecond.",
  );
  const chip = await frame.getAttribute('[data-plorimeth-channel-row="yaw"]', "title");
  assert.match(chip, /^Yaw \(deg\) \[-5\.4\.\.5\.4\] -- Click a channel/);
  await shot("waveform");
  assert.deepEqual(
    (await posts()).filter((p) => p.action === "error"),
    [],
  );
});

test("hover readout shows the value tags and the marker detail box", async () => {
  const frame = await show(await paneState(400));
  const box = await canvasBox(frame);
  const scale = box.width / 860;
  const left = await plotLeft(frame);
  // The two coincident markers sit at bucket 60 of 399, where no timeline lane runs.
  const x = box.x + (left + (60 / 399) * (860 - left)) * scale;
  await page.mouse.move(x, box.y + 60);
  await frame.waitForSelector("[data-plorimeth-marker-detail]:not([hidden])");
  const detail = await frame.textContent("[data-plorimeth-marker-detail]");
  const blocks = detail.split("\n\n");
  assert.equal(blocks.length, 2);
  assert.match(blocks[0], /^fault {2}60\.0 ms \[latched\]\nmotor stall$/);
  assert.match(blocks[1], /^note {2}60\.0 ms\noperator note$/);
  await shot("hover");
  await page.mouse.move(box.x + box.width + 40, box.y + box.height + 40);
});

test("meters screen: tiles, zone words and an empty presentation", async () => {
  const descriptorChannels = [
    {
      id: "yaw",
      scale: { num: 1, den: 1 },
      display_range: { min: -10, max: 10 },
      zones: [
        { class: "normal", min: -10, max: 5 },
        { class: "danger", min: 5, max: 10 },
      ],
    },
    { id: "mode", kind: "state", scale: { num: 1, den: 1 } },
  ];
  const presentation = await page.evaluate((channels) => {
    const meter = ReplayUI.meter;
    const session = new meter.MeterReplaySession();
    const list = meter.meterReplayChannels({ channels });
    session.setSource("r", 2, list);
    const read = session.requestCursorRead(1500000);
    session.completeCursorRead(read.token, "r", {
      replay: { replay_id: "r" },
      replay_revision: 2,
      cursor_us: 1500000,
      coverage: "in_segment",
      frame: {
        service: 0,
        samples: [
          { channel_id: "yaw", raw_value: 7.25 },
          { channel_id: "mode", raw_value: 1 },
        ],
      },
    });
    return session.presentation({});
  }, descriptorChannels);
  assert.equal(presentation.status, "current");
  for (const kind of ["bar", "gauge"]) {
    const state = await yawMeterState(presentation, kind, {
      viewport: { plotPixelWidth: 860, plotPixelHeight: 300, devicePixelRatio: 1 },
    });
    const frame = await show(state);
    const g = await graph(frame);
    assert.equal(g.value.drawn.renderer, "meters");
    assert.deepEqual(g.value.drawn.channels, [
      { channel_id: "yaw", value_shown: true },
      { channel_id: "mode", value_shown: true },
    ]);
    assert.equal(await frame.textContent("[data-plorimeth-meter-cursor-text]"), "1.500 s");
    assert.ok((await coloursIn(frame, 0, 0, 430, 300)) > 10);
    await shot("meters-" + kind);
  }
  // End on the meter slider moves it to its maximum and sends one "meterCursor" at once.
  const keyed = await show(
    await paneState(
      100,
      {},
      {
        displayMode: "meters",
        replayMeters: presentation,
        replayMeterCursor: { startUs: 0, endUs: 4000000, initialUs: 1500000 },
      },
    ),
  );
  await keyed.focus("[data-plorimeth-meter-cursor]");
  await keyed.press("[data-plorimeth-meter-cursor]", "End");
  assert.deepEqual(
    (await posts()).filter((p) => p.action === "meterCursor").map((p) => p.payload),
    [{ cursor_us: 4000000 }],
  );
  assert.equal(
    (await keyed.evaluate(() => window.presentationParts.navigation())).value.meter_cursor_pending_us,
    4000000,
  );
  const empty = await show(
    await paneState(100, {}, { displayMode: "meters", replayMeters: { ...presentation, status: "none", values: {} } }),
  );
  assert.deepEqual(
    (await graph(empty)).value.drawn.channels.map((c) => c.value_shown),
    [false, false],
  );
  assert.equal((await graph(empty)).value.drawn.empty, true);
  // A tile without a value says so.
  const texts = await paintedTexts(empty);
  assert.equal(texts.filter((t) => t === "no reading").length, 2, JSON.stringify(texts));
  // A presentation for another replay is ignored; one for this replay redraws the tiles.
  await empty.evaluate(
    (p) =>
      window.dispatchEvent(
        new MessageEvent("message", {
          data: { command: "plorimethReplayMeters", presentation: { ...p, replayId: "other" } },
        }),
      ),
    presentation,
  );
  assert.equal((await graph(empty)).value.drawn.empty, true);
  await empty.evaluate(
    (p) =>
      window.dispatchEvent(
        new MessageEvent("message", { data: { command: "plorimethReplayMeters", presentation: p } }),
      ),
    presentation,
  );
  assert.equal((await graph(empty)).value.drawn.empty, false);
});

// The pane state of meters showing yaw as `kind`, the cursor at 1.5 s of 4 s.
function yawMeterState(presentation, kind, settings = {}) {
  return paneState(
    100,
    { activeChannelId: "yaw" },
    {
      displayMode: "meters",
      replayMeters: presentation,
      meterKinds: { yaw: kind },
      replayMeterCursor: { startUs: 0, endUs: 4000000, initialUs: 1500000 },
      ...settings,
    },
  );
}

// The texts one more paint of the document draws (forced by a class change).
function paintedTexts(frame) {
  return frame.evaluate(async () => {
    const drawn = [];
    const proto = CanvasRenderingContext2D.prototype;
    const original = proto.fillText;
    proto.fillText = function (text, ...rest) {
      drawn.push(String(text));
      return original.call(this, text, ...rest);
    };
    document.body.classList.toggle("repaint");
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    proto.fillText = original;
    return drawn;
  });
}

test("meters: the two ends of a narrow range of large counts read as two numbers", async () => {
  // A count from 100000 to 100149: each end written alone would read 1.00e+5.
  const presentation = await page.evaluate(() => {
    const meter = ReplayUI.meter;
    const session = new meter.MeterReplaySession();
    session.setSource("r", 2, meter.meterReplayChannels({ channels: [{ id: "yaw", scale: { num: 1, den: 1 } }] }));
    const read = session.requestCursorRead(1500000);
    session.completeCursorRead(read.token, "r", {
      replay: { replay_id: "r" },
      replay_revision: 2,
      cursor_us: 1500000,
      coverage: "in_segment",
      frame: { service: 0, samples: [{ channel_id: "yaw", raw_value: 100050 }] },
    });
    return session.presentation({ yaw: [{ tStartUs: 0, tEndUs: 3000000, yMin: 100000, yMax: 100149 }] });
  });
  for (const kind of ["bar", "gauge"]) {
    const frame = await show(await yawMeterState(presentation, kind));
    const texts = (await paintedTexts(frame)).join(" | ");
    assert.match(texts, /min 100000\b/, kind + ": " + texts);
    assert.match(texts, /max 100149\b/, kind + ": " + texts);
    await shot("meters-narrow-" + kind);
  }
});

test("spectrum and XY panes draw; the XY marker follows the slider time", async () => {
  const rows = [];
  for (let i = 0; i < 200; i++) rows.push([i * 1000, Math.cos(i / 10), Math.sin(i / 7), i === 0 ? 1 : 0]);
  const magnitudes = Array.from({ length: 65 }, (_, i) => (i === 0 ? 50 : 5 / (1 + Math.abs(i - 12))));
  const extras = {
    spectrum: {
      channelId: "yaw",
      channelName: "Yaw",
      unit: "deg",
      windowStartUs: 0,
      windowEndUs: 400000,
      windowSource: "visible",
      magnitudes,
      nyquistHz: 500,
      peakFrequencyHz: 93.75,
      notes: ["window tapered"],
      error: null,
    },
    xy: {
      pair: { xChannelId: "yaw", yChannelId: "mode" },
      pick: null,
      status: "complete",
      error: null,
      xChannelId: "yaw",
      yChannelId: "mode",
      xName: "Yaw",
      yName: "Mode",
      xUnit: "deg",
      yUnit: "",
      windowStartUs: 0,
      windowEndUs: 400000,
      points: rows,
      bounds: { xMin: -1, xMax: 1, yMin: -1, yMax: 1 },
      cursor: { startUs: 0, endUs: 400000, valueUs: 100000 },
      text: {},
    },
  };
  const marker = {
    xChannelId: "yaw",
    yChannelId: "mode",
    replayId: "r",
    cursorUs: 100000,
    x: 0.5,
    y: 0.5,
    status: "current",
  };
  const frame = await show(await paneState(400, { activeChannelId: "yaw" }, { modelExtras: extras, xyMarker: marker }));
  assert.equal(await frame.isVisible("[data-plorimeth-spectrum-pane]"), true);
  assert.equal(
    await frame.textContent("[data-plorimeth-spectrum-title]"),
    "Spectrum -- Yaw   |   peak ≈ 93.8 Hz   (0.0 s-0.4 s visible)",
  );
  assert.equal(await frame.textContent("[data-plorimeth-spectrum-notes]"), "window tapered");
  assert.equal(await frame.textContent("[data-plorimeth-xy-cursor-text]"), "0.100 s");
  const markerPixel = () =>
    frame.evaluate(() => {
      const c = document.querySelector("[data-plorimeth-xy-canvas]");
      const r = window.devicePixelRatio || 1;
      const w = c.clientWidth;
      const h = c.clientHeight;
      // Bounds -1..1 widened by 5 % of the span: 0.5 lies at 1.6 / 2.2 of the plot.
      const x = (52 + (1.6 / 2.2) * (w - 62)) * r;
      const y = (8 + (1 - 1.6 / 2.2) * (h - 38)) * r;
      return Array.from(c.getContext("2d").getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3));
    });
  assert.deepEqual(await markerPixel(), [0xd4, 0xa2, 0x5f]);
  await shot("spectrum-xy");
  // Moving the slider hides the marker until a reply for the new time arrives.
  await frame.$eval("[data-plorimeth-xy-cursor]", (s) => {
    s.value = "200000";
    s.dispatchEvent(new Event("input"));
  });
  await frame.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.notDeepEqual(await markerPixel(), [0xd4, 0xa2, 0x5f]);
  const cursorPosts = (await posts()).filter((p) => p.action === "xyCursor");
  assert.deepEqual(cursorPosts[cursorPosts.length - 1].payload, { cursor_us: 200000, commit: false });
});

test("pan, zoom and the gutter settle into one action each", async () => {
  const frame = await show(await paneState(400, { activeChannelId: "yaw" }));
  const box = await canvasBox(frame);
  const W = await frame.$eval("[data-plorimeth-canvas]", (c) => c.width);
  const s = box.width / W;
  let left = await plotLeft(frame);
  let plotW = W - left;
  const plotY = box.y + 100 * s;
  // A drag that ends where it started posts nothing.
  await page.mouse.move(box.x + 400 * s, plotY);
  await page.mouse.down();
  await page.mouse.move(box.x + 460 * s, plotY);
  await page.mouse.move(box.x + 400 * s, plotY);
  await page.mouse.up();
  assert.deepEqual(
    (await posts()).filter((p) => p.action === "setTimeViewport"),
    [],
  );
  // A drag to the left by 83 device pixels (a tenth of the plot) moves the window on by a tenth.
  await page.mouse.move(box.x + 483 * s, plotY);
  await page.mouse.down();
  await page.mouse.move(box.x + 400 * s, plotY, { steps: 4 });
  await page.mouse.up();
  let viewport = (await posts()).filter((p) => p.action === "setTimeViewport");
  assert.equal(viewport.length, 1);
  const shift = Math.round((83 / plotW) * 400000);
  assert.deepEqual(viewport[0].payload, { visible_start_us: shift, visible_end_us: shift + 400000 });
  // Five wheel notches with the pointer still: one post, span / 1.2^5, the time under the pointer kept.
  const frame2 = await show(await paneState(400));
  left = await plotLeft(frame2);
  plotW = W - left;
  // Wheel events carry whole CSS pixels (pointer moves do not): the pointer rests on one near
  // the middle of the plot, so that the wheel and the pointer agree on where it is.
  const at = Math.round(box.x + (left + 0.5 * plotW) * s);
  const pointer = (at - box.x) / s;
  await page.mouse.move(at, plotY);
  for (let i = 0; i < 5; i++) await page.mouse.wheel(0, -100);
  // Each notch has been handled when its wheel call returns, so a post for fewer notches would
  // come before this one and be counted.
  await postSeen("setTimeViewport");
  viewport = (await posts()).filter((p) => p.action === "setTimeViewport");
  assert.equal(viewport.length, 1);
  const { visible_start_us: start, visible_end_us: end } = viewport[0].payload;
  assert.equal(end - start, Math.round(400000 / 1.2 ** 5));
  // The time under the pointer stays within one (zoomed) pixel of where it was.
  const f = (pointer - left) / plotW;
  assert.ok(
    Math.abs(start + f * (end - start) - f * 400000) <= (end - start) / plotW + 1,
    JSON.stringify(viewport[0].payload),
  );
  assert.equal((await graph(frame2)).value.gesture_active, true, "the transform stays until the next document");
  // The gutter: dragging up by a full plot height raises the offset by 1.
  const frame3 = await show(await paneState(400, { activeChannelId: "yaw" }));
  const top = box.y + 10 * s;
  const plotH = 300 - 14;
  await page.mouse.move(box.x + 15 * s, top + plotH * s * 0.9);
  await page.mouse.down();
  await page.mouse.move(box.x + 15 * s, top - plotH * s * 0.1, { steps: 5 });
  await page.mouse.up();
  const display = (await posts()).filter((p) => p.action === "setChannelDisplay");
  assert.equal(display.length, 1);
  assert.deepEqual(
    [display[0].payload.channel_id, Math.round(display[0].payload.offset * 100) / 100, display[0].payload.auto],
    ["yaw", 1, true],
  );
  assert.equal((await graph(frame3)).value.channel_display.yaw.offset, display[0].payload.offset);
});

// The window to within the microsecond that rounding a transform can move it.
function sameWindow(actual, expected, message) {
  const near =
    Math.abs(actual.visible_start_us - expected.visible_start_us) <= 1 &&
    Math.abs(actual.visible_end_us - expected.visible_end_us) <= 1;
  assert.ok(near, message + ": " + JSON.stringify([actual, expected]));
}

test("a plot resized in the middle of a pan or a zoom keeps the window the gesture shows", async () => {
  const gestures = {
    // Three notches, settled by the pane's own timer.
    zoom: {
      begin: async () => {
        for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
      },
      end: async () => {},
    },
    // A drag held still while the plot changes size, then let go.
    pan: {
      begin: async (x, y) => {
        await page.mouse.down();
        await page.mouse.move(x - 60, y, { steps: 3 });
      },
      end: () => page.mouse.up(),
    },
  };
  for (const [name, gesture] of Object.entries(gestures)) {
    const frame = await show(await paneState(400));
    const box = await canvasBox(frame);
    const [x, y] = [box.x + box.width * 0.7, box.y + 100];
    await page.mouse.move(x, y);
    await gesture.begin(x, y);
    const timeWindow = async () => {
      const { visible_start_us, visible_end_us } = (await graph(frame)).value;
      return { visible_start_us, visible_end_us };
    };
    const shown = await timeWindow();
    assert.notDeepEqual(shown, { visible_start_us: 0, visible_end_us: 400000 }, name + " moves the window");
    await frame.$eval("[data-plorimeth-canvas-wrap]", (w) => {
      w.style.width = "601px";
    });
    await frame.waitForFunction(() => document.querySelector("[data-plorimeth-canvas]").width === 601);
    sameWindow(await timeWindow(), shown, name + ": the resized plot shows the same window");
    await gesture.end();
    await postSeen("setTimeViewport");
    sameWindow(
      (await posts()).find((p) => p.action === "setTimeViewport").payload,
      shown,
      name + ": the settled window",
    );
  }
});

test("typed gain and offset, double-click calipers, size report", async () => {
  const frame = await show(await paneState(400, { activeChannelId: "yaw" }));
  const type = async (selector, text, key = "Enter") => {
    await frame.fill(selector, text);
    await frame.press(selector, key);
  };
  await type("[data-plorimeth-channel-gain]", "1,5");
  await type("[data-plorimeth-channel-gain]", "50");
  await type("[data-plorimeth-channel-gain]", "abc");
  await type("[data-plorimeth-channel-offset]", "9", "Escape");
  const display = (await posts())
    .filter((p) => p.action === "setChannelDisplay")
    .map((p) => [p.payload.gain, p.payload.offset, p.payload.silent]);
  assert.deepEqual(display, [
    [1.5, 0, true],
    [20, 0, true],
    [20, 0, true],
  ]);
  assert.equal(await frame.inputValue("[data-plorimeth-channel-gain]"), "20x");
  assert.equal(await frame.inputValue("[data-plorimeth-channel-offset]"), "0");
  const box = await canvasBox(frame);
  const left = await plotLeft(frame);
  await page.mouse.dblclick(box.x + (left + 0.25 * (860 - left)) * (box.width / 860), box.y + 50);
  const measure = (await posts()).filter((p) => p.action === "measurePoint");
  assert.equal(measure.length, 1);
  assert.ok(Math.abs(measure[0].payload.t_us - 0.25 * 399000 * (400000 / 399000)) < 1000);
  assert.equal(measure[0].payload.real_us, null);
  // The report follows the box 160 ms after it changed.
  await frame.$eval("[data-plorimeth-canvas-wrap]", (w) => {
    w.style.width = "401px";
  });
  await postSeen("reportViewport", { plot_pixel_width: 401 });
  const reports = (await posts()).filter((p) => p.action === "reportViewport");
  assert.deepEqual(reports[reports.length - 1].payload, {
    plot_pixel_width: 401,
    plot_pixel_height: 300,
    device_pixel_ratio: 1,
  });
  assert.equal(await frame.$eval("[data-plorimeth-canvas]", (c) => c.width), 401);
});

// Prints the redraw time (the draw follows the bucket count); the test itself asserts only
// that the picture was painted, so a slow machine does not fail it.
test("a 2000-bucket plot redraws with the hover readout", async () => {
  const frame = await show(await paneState(2000, { activeChannelId: "yaw" }));
  const box = await canvasBox(frame);
  const ms = await frame.evaluate(
    async ({ x, y }) => {
      const canvas = document.querySelector("[data-plorimeth-canvas]");
      const rect = canvas.getBoundingClientRect();
      const times = [];
      for (let i = 0; i < 30; i++) {
        const started = performance.now();
        canvas.dispatchEvent(
          new PointerEvent("pointermove", { clientX: rect.left + x + i, clientY: rect.top + y, bubbles: true }),
        );
        canvas.getContext("2d").getImageData(0, 0, 1, 1);
        times.push(performance.now() - started);
      }
      times.sort((a, b) => a - b);
      return times[Math.floor(times.length / 2)];
    },
    { x: box.width / 2, y: 60 },
  );
  console.log("median redraw of a 2000-bucket plot with hover: " + ms.toFixed(2) + " ms (one frame is 16.7 ms)");
  const drawn = (await graph(frame)).value.drawn;
  assert.ok(drawn.sequence > 30 && drawn.channels[0].data_buckets > 1900);
  await shot("waveform-2000");
});

test("escaping of outside text in the pane document", async () => {
  const frame = await show(
    await paneState(
      50,
      { selectedNavTargetKeys: [] },
      {
        modelExtras: {
          navTargets: [
            {
              key: 'marker:a"b',
              kind: "marker",
              id: 'a"b',
              label: 'say "hi" <b>',
              count: 2,
              truncated: true,
              selected: false,
            },
          ],
        },
      },
    ),
  );
  const chip = await frame.$("[data-plorimeth-nav-target]");
  assert.equal(await chip.getAttribute("data-plorimeth-nav-label"), 'say "hi" <b>');
  assert.equal(await chip.getAttribute("data-plorimeth-nav-target"), JSON.stringify('marker:a"b'));
  assert.match(await chip.textContent(), /say "hi" <b> \(2\+\)$/);
  await chip.click();
  const nav = (await posts()).filter((p) => p.action === "navSelect");
  assert.deepEqual(nav[0].payload, { target_key: 'marker:a"b' });
});

test("the page opens a recording into a drawn pane document that reaches its last frame", async () => {
  const { startServer } = await import("./server.mjs");
  const { openPage, openProfile } = await import("./harness.mjs");
  const { recordingBytes } = await import("./program.mjs");
  const profile = await openProfile();
  const app = await startServer({
    names: ["Spatial.rcrd"],
    samples: { "Spatial.rcrd": recordingBytes("Spatial.rcrd") },
  });
  try {
    const { page: host, errors } = await openPage(profile.context, app.url);
    await host.waitForFunction(() => document.getElementById("status").textContent === "Spatial.rcrd");
    await host.evaluate(() =>
      ReplayUI.modules.hostServices.display(
        ReplayUI.modules.viewerState.views.findIndex((choice) => choice.mode === "waveform"),
      ),
    );
    // The plot's first size report may write its document once more; the frame is read once
    // the document stays.
    await host.waitForFunction(() => ReplayUI.modules.hostServices.displaySettled());
    const frame = paneFrame(host);
    await frame.waitForFunction(() => {
      const g = window.presentationParts && window.presentationParts.graph && window.presentationParts.graph();
      return g && g.value && g.value.drawn && g.value.drawn.channels.some((c) => c.data_buckets > 0);
    });
    const g = await frame.evaluate(() => window.presentationParts.graph());
    assert.equal(g.value.drawn.renderer, "waveform");
    assert.ok(g.value.channels.includes("stab_yaw"));
    // The time window is the whole recording as the program projects it (its last frame is
    // at 9.98 s), not the one-second fallback of a description without extents.
    const projected = app.state.answers
      .map((a) => a.answer.observation_replay_plorimeth_view_tracks)
      .filter(Boolean)
      .flatMap((record) => record.view_tracks)
      .find((track) => track.kind === "sample_waveform");
    const extent = projected.time_extent;
    assert.ok(extent.start_us === 0 && extent.end_us_exclusive > 9980000, JSON.stringify(extent));
    assert.deepEqual([g.value.visible_start_us, g.value.visible_end_us], [extent.start_us, extent.end_us_exclusive]);
    // The first report gives the host the plot's box size, as the application would store it:
    // the document that stays was projected at that width.
    const box = await frame.$eval("[data-plorimeth-canvas-wrap]", (w) => Math.round(w.getBoundingClientRect().width));
    const widths = app.state.requests
      .map((r) => /"plot_pixel_width":(\d+)/.exec(String(r.body)))
      .filter(Boolean)
      .map((m) => Number(m[1]));
    assert.ok(Math.abs(widths[widths.length - 1] - box) <= 1, JSON.stringify([widths, box]));
    if (screenshots) await host.screenshot({ path: path.join(screenshots, "page.png") });
    // The display button moves to the meters screen, whose tiles draw from the cursor read.
    await frame.click("[data-plorimeth-display-mode]");
    const meters = paneFrame(host);
    await meters.waitForFunction(() => {
      const g = window.presentationParts && window.presentationParts.graph && window.presentationParts.graph();
      return g && g.value && g.value.drawn && g.value.drawn.renderer === "meters";
    });
    await host.waitForFunction(() => ReplayUI.modules.hostServices.displaySettled());
    const tiles = await meters.evaluate(() =>
      window.presentationParts.graph().value.drawn.channels.map((c) => c.channel_id),
    );
    assert.ok(tiles.includes("stab_yaw"), JSON.stringify(tiles));
    if (screenshots) await host.screenshot({ path: path.join(screenshots, "page-meters.png") });
    assert.deepEqual(errors, []);
  } finally {
    await app.close();
    await profile.close();
  }
});

test("behavior timeline: context rows, a held execution line and its connector", async () => {
  const end = 400000;
  const q = end / 4;
  const lane = (id, colour, occupancy) => ({
    lane_id: id,
    group_id: "g",
    name: id,
    source_kind: "sampled_state",
    source_channel_id: "mode",
    color_hint: colour,
    buckets: occupancy.map((o, k) => ({ t_start_us: k * q, t_end_us: (k + 1) * q, occupancy: o })),
  });
  const timeline = {
    visible_start_us: 0,
    visible_end_us: end,
    groups: [{ group_id: "g", name: "Task" }],
    lanes: [lane("idle", "#0000ff", [1, 0, 0, 1]), lane("run", "#ffff00", [0, 1, 0, 0])],
    running_context: {
      contexts: [
        {
          context_id: "main",
          name: "main",
          display_lane: 1,
          color_hint: "#ff0000",
          details: [{ key: "context_class", value: "thread" }],
        },
        {
          context_id: "irq",
          name: "irq",
          display_lane: 0,
          color_hint: "#00ff00",
          details: [
            { key: "context_class", value: "irq" },
            { key: "vector", label: "Vector", value: "7" },
          ],
        },
      ],
      intervals: [
        { context_id: "main", t_start_us: 0, t_end_us: end },
        { context_id: "irq", t_start_us: 150000, t_end_us: 200000 },
      ],
    },
  };
  const tracks = viewTracks(400);
  const st = await paneState(400, {
    view: { ...tracks.view, behavior_timeline: timeline },
    selectedChannelIds: ["yaw"],
  });
  const frame = await show(st);
  const W = await frame.$eval("[data-plorimeth-canvas]", (c) => c.width);
  const plotH = (await frame.$eval("[data-plorimeth-canvas]", (c) => c.height)) - 14;
  const rowH = plotH / 4;
  const x = (t) => Math.round(30 + (t / end) * (W - 30));
  const has = (colour, xs, y) =>
    frame.evaluate(
      ({ colour, xs, y }) => {
        const ctx = document.querySelector("[data-plorimeth-canvas]").getContext("2d");
        const [r, g, b] = [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
        for (let dy = -1; dy <= 1; dy++) {
          const d = ctx.getImageData(xs[0], Math.round(y) + dy, xs[1] - xs[0], 1).data;
          for (let i = 0; i < d.length; i += 4)
            if (Math.abs(d[i] - r) < 8 && Math.abs(d[i + 1] - g) < 8 && Math.abs(d[i + 2] - b) < 8) return true;
        }
        return false;
      },
      { colour, xs, y },
    );
  await shot("timeline");
  const runY = 3 * rowH + rowH / 2;
  const idleY = 2 * rowH + rowH / 2;
  assert.equal(await has("#ffff00", [x(q * 2.2), x(q * 2.8)], runY), true, "the empty position holds the run lane");
  assert.equal(await has("#0000ff", [x(q * 2.2), x(q * 2.8)], idleY), false);
  assert.equal(await has("#0000ff", [x(q * 3.2), x(q * 3.8)], idleY), true);
  assert.equal(
    await has("#ff0000", [x(20000), x(140000)], rowH / 2),
    true,
    "the highest context lane, the thread, on the top row",
  );
  assert.equal(await has("#00ff00", [x(160000), x(190000)], 1.5 * rowH), true, "the interrupt on the row below");
  const box = await canvasBox(frame);
  await page.mouse.move(box.x + x(170000) * (box.width / W), box.y + 1.5 * rowH * (box.height / (plotH + 14)));
  await shot("timeline-contexts");
  await page.mouse.move(box.x + box.width + 40, box.y + box.height + 40);
});

test("buckets fill the plot width; a model without points paints an empty record", async () => {
  const flat = (n) =>
    Array.from({ length: n }, (_, i) => ({
      x_bucket_index: i,
      t_start_us: i * 7,
      y_min: 1,
      y_max: 1,
      y_last: 1,
      sample_count: 1,
    }));
  const view = (channels) => ({
    replay: { replay_id: "r" },
    projection: { visible_start_us: 0, visible_end_us: 1000, channels },
  });
  const frame = await show(
    await paneState(100, {
      view: view([{ channel_id: "c", color_hint: "#ff00ff", buckets: flat(100) }]),
      overlay: null,
      selectedChannelIds: [],
    }),
  );
  const W = await frame.$eval("[data-plorimeth-canvas]", (c) => c.width);
  const left = await plotLeft(frame);
  // Right of the value scale, whose labels are drawn in the channel's colour too.
  const columns = await frame.evaluate(
    ({ W, left }) => {
      const ctx = document.querySelector("[data-plorimeth-canvas]").getContext("2d");
      const data = ctx.getImageData(0, 0, W, 250).data;
      const xs = [];
      for (let x = left; x < W; x++) {
        for (let y = 0; y < 250; y++) {
          const i = (y * W + x) * 4;
          if (data[i] > 200 && data[i + 1] < 60 && data[i + 2] > 200) {
            xs.push(x);
            break;
          }
        }
      }
      return [Math.min(...xs), Math.max(...xs)];
    },
    { W, left },
  );
  assert.ok(Math.abs(columns[0] - left) <= 2 && Math.abs(columns[1] - (W - 1)) <= 2, JSON.stringify(columns));
  const empty = await show(
    await paneState(10, {
      view: view([
        { channel_id: "c", buckets: [] },
        { channel_id: "d", buckets: [] },
      ]),
      overlay: null,
    }),
  );
  const drawn = (await graph(empty)).value.drawn;
  assert.deepEqual(
    [drawn.empty, drawn.channels],
    [
      true,
      [
        { channel_id: "c", data_buckets: 0, missing_buckets: 0 },
        { channel_id: "d", data_buckets: 0, missing_buckets: 0 },
      ],
    ],
  );
});

test("a theme switch repaints the canvas from the body's colours", async () => {
  const frame = await show(await paneState(50));
  const corner = () =>
    frame.evaluate(() =>
      Array.from(
        document.querySelector("[data-plorimeth-canvas]").getContext("2d").getImageData(2, 2, 1, 1).data.slice(0, 3),
      ),
    );
  const dark = await corner();
  await frame.evaluate(() => document.body.classList.add("sx-force-light"));
  await frame.waitForFunction((d) => {
    const p = Array.from(
      document.querySelector("[data-plorimeth-canvas]").getContext("2d").getImageData(2, 2, 1, 1).data.slice(0, 3),
    );
    return p.join() !== d.join();
  }, dark);
  const light = await corner();
  const expected = await frame.evaluate(() => getComputedStyle(document.body).getPropertyValue("--sx-plot-bg").trim());
  assert.equal("#" + light.map((v) => v.toString(16).padStart(2, "0")).join(""), expected.toLowerCase());
  await shot("waveform-light");
});
