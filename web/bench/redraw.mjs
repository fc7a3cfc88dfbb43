// Page benchmark of the waveform's redraw: the real page in Chromium (playwright-core with the
// browser on PATH) against the program's own answers (the build's route harness, through the
// browser tests' server), on recordings the build's recording-fixture writes: 2, 8 and 16
// channels of smooth (sine) and noise data, drawn at about 1000 and 2000 buckets.
//
//   node web/bench/redraw.mjs [--runs N] [--channels 2,8,16] [--buckets 1000,2000]
//                             [--data smooth,noise] [--json FILE] [--webkit] [--once]
//
// --once runs every case with one timed notch, as CI does with every benchmark program: a
// case whose redraw cannot be timed (an error on the way, an answer that never comes) fails
// the run; the figures then measure nothing.
//
// --webkit times the same in the real viewer's WebKitGTK web view under Xvfb instead
// (notch, shown, drawn and doc only; eight runs a case).
//
// Per case it reports, min/median/max over the runs, in milliseconds:
//   notch      a wheel notch on the plot to its optimistic picture on screen
//   answer     a settled "setTimeViewport" to the view-tracks answer read
//   written    ... to the new document handed to the frame
//   loaded     ... to the new document's load event
//   shown      ... to the new document swapped in, where the person sees it
//   drawn      ... to the first frame after it was shown
//   main       the renderer's main-thread busy time over that redraw (CDP TaskDuration)
//   doc        the size of the written document (kB)
// It is a measurement, not a test: nothing fails on a slow number.
/* global ReplayUI */
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../browser-test/server.mjs";
import { buildDir } from "../browser-test/program.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf("--" + name);
  return i >= 0 ? args[i + 1] : fallback;
};
const once = args.includes("--once");
const runs = once ? 1 : Number(option("runs", "7"));
const channelCounts = option("channels", "2,8,16").split(",").map(Number);
const bucketCounts = option("buckets", "1000,2000").split(",").map(Number);
const dataKinds = option("data", "smooth,noise").split(",");
const jsonOut = option("json", "");

const DEVICE_SCALE = 1.8;
// The recording opens on the window of its markers (about 60 ms); at 100 kHz that window holds
// some 6000 frames, more than the widest plot has device pixels.
const FRAMES = 200000;
const RATE_HZ = 100000;

function chromiumPath() {
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
}

const recordingCache = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-bench-"));
function recording(channels, data) {
  return fs.readFileSync(recordingFile(channels, data));
}
function recordingFile(channels, data) {
  const file = path.join(recordingCache, data + "-" + channels + ".rcrd");
  if (!fs.existsSync(file)) {
    const root = fs.mkdtempSync(path.join(recordingCache, "root-"));
    const extra = ["--samples-only", ...(data === "smooth" ? ["--smooth"] : [])];
    execFileSync(path.join(buildDir, "tools", "recording-fixture"), [
      root,
      file,
      "--frames",
      String(FRAMES),
      "--rate-hz",
      String(RATE_HZ),
      "--channels",
      String(channels),
      ...extra,
    ]);
  }
  return file;
}

// The same redraw in the real viewer's WebKitGTK web view on a virtual display, through its
// self-test stage "redraw-times" (web/verify.js): eight notches after a first that warms the
// caches. The window is 1000 by 750; a display scale of 2 gives the plot about 1800 device
// pixels, and so about as many buckets. Compositing is off, as in the end-to-end stages.
function measureWebKit(channels, buckets, data) {
  const viewer = path.join(buildDir, "plorimeth-replay-viewer", "plorimeth-replay");
  const home = fs.mkdtempSync(path.join(recordingCache, "viewer-"));
  const env = {
    ...process.env,
    GDK_SCALE: buckets > 1500 ? "2" : "1",
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    LOCALAPPDATA: home,
    PLORIMETH_LIBRARY_TEST: "redraw-times",
  };
  const out = execFileSync(
    "xvfb-run",
    ["-a", "-s", "-screen 0 2200x1700x24", viewer, "--verify", recordingFile(channels, data)],
    { env, encoding: "utf8", timeout: 300000 },
  );
  const lines = out
    .split("\n")
    .filter((l) => l.startsWith('{"redraw"'))
    .map((l) => JSON.parse(l))
    .filter((r) => r.redraw > 0);
  if (!out.trimEnd().endsWith("PASS")) throw new Error("the viewer's redraw stage failed: " + out.slice(-400));
  return {
    channels,
    buckets,
    data,
    notch: lines.map((r) => r.notch),
    answer: [],
    written: [],
    loaded: [],
    shown: lines.map((r) => r.shown),
    drawn: lines.map((r) => r.drawn),
    main: [],
    doc: lines.map((r) => r.doc / 1000),
    drawnBuckets: Math.max(...lines.map((r) => r.buckets)),
  };
}

const stats = (values) => {
  const v = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (!v.length) return null;
  return { min: v[0], median: v[Math.floor(v.length / 2)], max: v[v.length - 1] };
};
const fmt = (s) => (s ? s.min.toFixed(0) + "/" + s.median.toFixed(0) + "/" + s.max.toFixed(0) : "-");

// Installed before the page's own scripts: the times of every view-tracks answer read and of
// every frame load, and the host's action handler wrapped to time the settled actions.
function instrument() {
  if (window.top !== window) return;
  window.webkit = { messageHandlers: { plorimeth: { postMessage: () => {} } } };
  window.__bench = { answers: [], loads: [], shown: [], frames: [], actions: [], written: [] };
  const srcdoc = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, "srcdoc");
  Object.defineProperty(HTMLIFrameElement.prototype, "srcdoc", {
    get() {
      return srcdoc.get.call(this);
    },
    set(text) {
      window.__bench.written.push(performance.now());
      srcdoc.set.call(this, text);
    },
  });
  const json = Response.prototype.json;
  Response.prototype.json = function () {
    const url = this.url;
    return json.call(this).then((value) => {
      if (url.includes("/replay/read/")) window.__bench.answers.push(performance.now());
      return value;
    });
  };
  document.addEventListener("DOMContentLoaded", () => {
    // Each document is made in a frame of its own, added when it is written: a frame's load
    // does not bubble, and is caught on its way down instead.
    document.addEventListener(
      "load",
      (event) => {
        const frame = event.target;
        if (!(frame instanceof HTMLIFrameElement)) return;
        const doc = frame.contentDocument;
        if (doc && doc.querySelector('meta[name="view-epoch"]')) window.__bench.loads.push(performance.now());
      },
      true,
    );
    document.addEventListener("plorimeth-pane-shown", () => {
      window.__bench.shown.push(performance.now());
      requestAnimationFrame(() => setTimeout(() => window.__bench.frames.push(performance.now()), 0));
    });
    const handle = window.handlePane;
    window.handlePane = function (turn, action, payload) {
      window.__bench.actions.push({ at: performance.now(), action });
      return handle(turn, action, payload);
    };
  });
}

async function settled(page) {
  await page.waitForFunction(
    () => {
      const parts =
        ReplayUI.modules.hostServices.displaySettled() &&
        document.getElementById("pane").contentWindow.presentationParts;
      const g = parts && parts.graph && parts.graph();
      return g && g.value && g.value.drawn ? ReplayUI.modules.viewerState.displayEpoch : null;
    },
    null,
    { timeout: 120000 },
  );
}

// Kept whole: one measured case from its server to its numbers, in the order they are taken.
async function measureCase(browser, channels, buckets, data) {
  const bytes = recording(channels, data);
  const server = await startServer({ names: ["bench.rcrd"], samples: { "bench.rcrd": bytes } });
  // The host plots (frame width − 100) CSS pixels and projects one bucket per device pixel.
  const width = Math.round(buckets / DEVICE_SCALE) + 140;
  const context = await browser.newContext({ viewport: { width, height: 900 }, deviceScaleFactor: DEVICE_SCALE });
  const page = await context.newPage();
  await page.addInitScript(instrument);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const mainTime = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value * 1000;
  const result = {
    channels,
    buckets,
    data,
    notch: [],
    answer: [],
    written: [],
    loaded: [],
    shown: [],
    drawn: [],
    main: [],
    doc: [],
    drawnBuckets: null,
  };
  try {
    await page.goto(server.url);
    await page.waitForFunction(
      () => document.getElementById("views") && document.getElementById("views").options.length > 0,
      null,
      { timeout: 120000 },
    );
    await settled(page);
    const waveform = await page.evaluate(() =>
      Array.from(document.getElementById("views").options).findIndex(
        (o) => o.textContent === "Waveform" || o.textContent.endsWith(" — Waveform"),
      ),
    );
    if ((await page.evaluate(() => document.getElementById("views").value)) !== String(waveform)) {
      await page.evaluate((index) => ReplayUI.modules.hostServices.display(index), waveform);
      await page.waitForFunction(() =>
        document.getElementById("pane").contentDocument.querySelector('[data-plorimeth-shown-display="waveform"]'),
      );
      await settled(page);
    }
    // The whole recording, as the Full recording button shows it: the plot then has a bucket
    // per device pixel (a recording opens on its first fraction of a second).
    const beforeFull = await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch);
    await page.evaluate(() =>
      document.getElementById("pane").contentDocument.querySelector("[data-plorimeth-full-capture]").click(),
    );
    await page.waitForFunction((epoch) => ReplayUI.modules.viewerState.displayEpoch > epoch, beforeFull);
    await settled(page);
    for (let run = 0; run < runs + 1; run++) {
      // A wheel notch at the plot's centre: its optimistic picture, then the settle's action and
      // the new document (zooming in and out in turn keeps the window inside the recording).
      const before = await mainTime();
      const timing = await page.evaluate(
        async (zoomIn) => {
          const frameWindow = document.getElementById("pane").contentWindow;
          const canvas = frameWindow.document.querySelector("[data-plorimeth-canvas]");
          const box = canvas.getBoundingClientRect();
          const bench = window.__bench;
          const marks = {
            answers: bench.answers.length,
            loads: bench.loads.length,
            shown: bench.shown.length,
            actions: bench.actions.length,
            written: bench.written.length,
          };
          const epoch = ReplayUI.modules.viewerState.displayEpoch;
          const start = performance.now();
          canvas.dispatchEvent(
            new frameWindow.WheelEvent("wheel", {
              deltaY: zoomIn ? -100 : 100,
              clientX: box.left + box.width / 2,
              clientY: box.top + box.height / 2,
              bubbles: true,
              cancelable: true,
            }),
          );
          const notch =
            (await new Promise((resolve) =>
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)),
            )) - start;
          await new Promise((resolve) => {
            const wait = () => {
              const g =
                ReplayUI.modules.viewerState.displayEpoch !== epoch &&
                ReplayUI.modules.hostServices.displaySettled() &&
                document.getElementById("pane").contentWindow.presentationParts.graph;
              const drawn = g && g().value && g().value.drawn;
              if (drawn && bench.frames.length > marks.shown && bench.loads.length > marks.loads) resolve();
              else setTimeout(wait, 5);
            };
            wait();
          });
          const action = bench.actions.slice(marks.actions).find((a) => a.action === "setTimeViewport");
          const loaded = bench.loads[marks.loads];
          const g = document.getElementById("pane").contentWindow.presentationParts.graph().value;
          return {
            notch,
            answer: bench.answers[marks.answers] - action.at,
            written: bench.written[marks.written] - action.at,
            loaded: loaded - action.at,
            shown: bench.shown[marks.shown] - action.at,
            drawn: bench.frames[marks.shown] - action.at,
            doc: document.getElementById("pane").srcdoc.length,
            buckets: g.drawn.channels.map((c) => c.data_buckets + c.missing_buckets),
            window: [g.visible_start_us, g.visible_end_us],
          };
        },
        run % 2 === 0,
      );
      const after = await mainTime();
      if (process.env.BENCH_DEBUG) console.log(run, timing.buckets.join(","), timing.doc, timing.window);
      if (run === 0) continue; // the first redraw warms the caches
      result.notch.push(timing.notch);
      result.answer.push(timing.answer);
      result.written.push(timing.written);
      result.loaded.push(timing.loaded);
      result.shown.push(timing.shown);
      result.drawn.push(timing.drawn);
      // The main thread's time over the whole notch, less the settle's quiet 200 ms.
      result.main.push(after - before);
      result.doc.push(timing.doc / 1000);
      result.drawnBuckets = Math.max(...timing.buckets);
    }
  } finally {
    await context.close();
    await server.close();
  }
  return result;
}

const webkit = args.includes("--webkit");
const browser = webkit
  ? null
  : await chromium.launch({ executablePath: chromiumPath(), args: ["--no-sandbox", "--disable-gpu"] });
const results = [];
try {
  console.log(
    "case".padEnd(22) +
      ["buckets", "notch", "answer", "written", "loaded", "shown", "drawn", "main", "doc kB"]
        .map((h) => h.padStart(14))
        .join(""),
  );
  for (const data of dataKinds) {
    for (const buckets of bucketCounts) {
      for (const channels of channelCounts) {
        const r = webkit ? measureWebKit(channels, buckets, data) : await measureCase(browser, channels, buckets, data);
        const timed = ["notch", "shown", "drawn", "doc"].concat(webkit ? [] : ["answer", "written", "loaded", "main"]);
        const untimed = timed.filter((k) => r[k].length === 0 || !r[k].every(Number.isFinite));
        if (once && untimed.length > 0)
          throw new Error(data + " " + channels + "ch " + buckets + ": not timed: " + untimed.join(", "));
        results.push({
          ...r,
          stats: Object.fromEntries(
            ["notch", "answer", "written", "loaded", "shown", "drawn", "main", "doc"].map((k) => [k, stats(r[k])]),
          ),
        });
        const s = results[results.length - 1].stats;
        console.log(
          (data + " " + channels + "ch " + buckets).padEnd(22) +
            [
              String(r.drawnBuckets),
              fmt(s.notch),
              fmt(s.answer),
              fmt(s.written),
              fmt(s.loaded),
              fmt(s.shown),
              fmt(s.drawn),
              fmt(s.main),
              fmt(s.doc),
            ]
              .map((v) => v.padStart(14))
              .join(""),
        );
      }
    }
  }
} finally {
  if (browser) await browser.close();
  fs.rmSync(recordingCache, { recursive: true, force: true });
}
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(results, null, 1));
