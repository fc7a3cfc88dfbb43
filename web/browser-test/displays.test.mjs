// The Spatial, raster and scene documents in Chromium, each written into a frame the way the
// host page does (the same preamble and bridge), against a static server on 127.0.0.1 that
// serves web/ and the three.js release installed in web's node_modules.
// Kept whole: its tests share one browser and one server, started once for the file.
import { after, before } from "node:test";
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { launch } from "./harness.mjs";
import { b64 } from "../test/cbor-writer.mjs";
import { THREE_FILES, threeDir, startStaticServer, modelGlb, until, actionSeen } from "../test/display-pages.mjs";

const SPATIAL_TEXTS = {
  label: "SPATIAL",
  loading: "Loading model...",
  noPose: "No current pose",
  modelUnavailable: "Model unavailable",
  webglUnavailable: "3D rendering is unavailable in this window",
  quaternion: "Quaternion",
  cursor: "Cursor",
  gridOnePlane: "Grid: 1 plane",
  gridThreePlanes: "Grid: 3 planes",
  resetView: "Reset view",
};

// ---- the tests -----------------------------------------------------------------------------

let browser;
let server;
let page;

before(async () => {
  server = await startStaticServer();
  browser = await launch();
  page = await (await browser.newContext({ viewport: { width: 760, height: 700 } })).newPage();
  page.on("pageerror", (error) => console.error("page error:", String(error)));
  await page.goto(server.origin + "/host.html");
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function showSpatial(model) {
  await page.evaluate(
    ([origin, sha256, texts]) => {
      const spatial = {
        sourceKey: "replay:r1",
        mode: "replay",
        modelSha256: sha256,
        modelName: "Wedge",
        readoutChannels: [{ channelId: "yaw", name: "Yaw", unit: "deg" }],
        joints: [],
        variants: null,
        gridMode: "one",
        movingReference: false,
        position: false,
        cursor: { startUs: 0, endUs: 1000000, initialUs: 0 },
        rendererUris: {
          three: origin + "/three/build/three.module.js",
          gltfLoader: origin + "/three/examples/jsm/loaders/GLTFLoader.js",
          orbitControls: origin + "/three/examples/jsm/controls/OrbitControls.js",
        },
      };
      window.showPane(ReplayUI.modules.spatialPanel.renderSpatialPaneHtml(spatial, texts, { screenHeightPx: 360 }));
    },
    [server.origin, model.sha256, SPATIAL_TEXTS],
  );
  await actionSeen(page, "spatialReady");
}

const poseAbout = (axis, degrees, cursorUs) =>
  page.evaluate(
    ([axis, degrees, cursorUs]) => {
      const sv = ReplayUI.modules.spatialView;
      const h = (degrees * Math.PI) / 360;
      const q = [axis[0] * Math.sin(h), axis[1] * Math.sin(h), axis[2] * Math.sin(h), Math.cos(h)];
      window.sendPane({
        command: "plorimethSpatialPose",
        presentation: {
          sourceKey: "replay:r1",
          status: "current",
          quaternion: q,
          rendererQuaternion: sv.spatialRendererQuaternion(q, null),
          referenceRendererQuaternion: null,
          position: null,
          gridOffset: null,
          jointAngles: null,
          sampleTime: sv.spatialFormatTimeUs(cursorUs),
          readout: [{ channelId: "yaw", name: "Yaw", unit: "deg", value: String(degrees) }],
          cursorUs,
          cursor: sv.spatialFormatTimeUs(cursorUs),
        },
      });
    },
    [axis, degrees, cursorUs],
  );

const spatialPart = () =>
  page.evaluate(() => window.paneWindow().presentationParts.spatial && window.paneWindow().presentationParts.spatial());
const statusText = (selector) =>
  page.evaluate((s) => {
    const el = window.paneWindow().document.querySelector(s);
    return el && !el.hidden ? el.textContent : "";
  }, selector);
// The Spatial document draws a change on its next animation frame; a frame callback asked
// for after the change runs after that drawing.
const drawn = () =>
  page.evaluate(() => new Promise((resolve) => window.paneWindow().requestAnimationFrame(() => resolve())));
// With PLORIMETH_SCREENSHOTS set to a folder, each picture is also kept there to be looked at.
let shots = 0;
const frameShot = async () => {
  const png = await page.locator("#pane").screenshot();
  const dir = process.env.PLORIMETH_SCREENSHOTS;
  if (dir) fs.writeFileSync(path.join(dir, "display-" + ++shots + ".png"), png);
  return png.toString("base64");
};

test("Spatial pane: three.js through the import map, the model turns with its pose", async (t) => {
  if (!THREE_FILES.every((file) => fs.existsSync(path.join(threeDir, file)))) {
    t.skip("three.js is not installed in web/node_modules (run npm ci in web/)");
    return;
  }
  const model = modelGlb(false);
  await showSpatial(model);
  assert.equal(await page.evaluate(() => window.paneWindow().__talvoroSpatialModuleStarted), true);
  assert.ok(
    server.requests.includes("three/examples/jsm/utils/BufferGeometryUtils.js"),
    "the loader's relative imports resolve",
  );
  if ((await statusText("[data-spatial-status]")) === SPATIAL_TEXTS.webglUnavailable) {
    t.skip("this Chromium offers no WebGL");
    return;
  }
  assert.equal(await statusText("[data-spatial-status]"), SPATIAL_TEXTS.loading);
  await page.evaluate(
    (m) =>
      window.sendPane({
        command: "plorimethSpatialModel",
        sourceKey: "replay:r1",
        sha256: m.sha256,
        status: "ready",
        bytesBase64: m.base64,
      }),
    model,
  );
  await poseAbout([0, 0, 1], 0, 0);
  await until(
    page,
    () =>
      window.paneWindow().presentationParts.spatial().value.pose_shown &&
      window.paneWindow().document.querySelector("[data-spatial-status]").hidden,
  );
  const part = await spatialPart();
  assert.equal(part.value.at_reset_view, true);
  assert.equal(part.value.reference_planes, "one");
  await drawn();
  const before = await frameShot();
  const tooltip = await page.evaluate(() => window.paneWindow().document.querySelector("[data-spatial-readout]").title);
  assert.equal(tooltip, "Quaternion: 0.0000, 0.0000, 0.0000, 1.0000");

  await poseAbout([0, 0, 1], 90, 430000);
  await drawn();
  const after = await frameShot();
  assert.notEqual(after, before, "the picture changes with the pose");
  const doc = await page.evaluate(() => {
    const d = window.paneWindow().document;
    return {
      value: d.querySelector("[data-spatial-readout-value]").textContent,
      slider: d.querySelector("[data-spatial-cursor]").value,
      time: d.querySelector("[data-spatial-sample-time]").textContent,
    };
  });
  assert.deepEqual(doc, { value: "90", slider: "430000", time: "0.430 s" });

  // Gestures: grid planes, camera limits, the cursor posted at once.
  const gestures = await page.evaluate(() => {
    const g = window.paneWindow().presentationGestures;
    return [
      g.setSpatialGrid({ planes: "three" }),
      g.setSpatialGrid({ planes: "two" }),
      g.spatialCamera({ position: [30, 0, 0], target: [0, 0, 0] }),
      g.spatialCamera({ position: [2, 1, 1], target: [0, 0, 0] }),
      g.spatialCursor({ cursor_us: 2000000 }),
      g.spatialCursor({ cursor_us: 250000 }),
    ].map((r) => r.reason);
  });
  assert.deepEqual(gestures, [
    null,
    "invalid_planes",
    "camera_distance_out_of_range",
    null,
    "cursor_out_of_range",
    null,
  ]);
  const now = await spatialPart();
  assert.equal(now.value.reference_planes, "three");
  assert.equal(now.value.at_reset_view, false);
  await drawn();
  await frameShot();
  const actions = await page.evaluate(() => window.actions.map((a) => a.action + " " + JSON.stringify(a.payload)));
  assert.ok(actions.includes('setSpatialGrid {"planes":"three"}'));
  assert.ok(actions.includes('spatialCursor {"source_key":"replay:r1","cursor_us":250000}'));
  // A late answer for an older position does not pull the thumb back.
  await poseAbout([0, 0, 1], 45, 430000);
  assert.equal(
    await page.evaluate(() => window.paneWindow().document.querySelector("[data-spatial-cursor]").value),
    "250000",
  );
  await page.evaluate(() => window.paneWindow().presentationGestures.spatialCamera({ preset: "reset" }));
  assert.equal((await spatialPart()).value.at_reset_view, true);

  // A drag sends at most one cursor per 60 ms, and one more at its end: the inputs that come
  // within one wait send the last of them once. Each run of inputs is one task, so that no
  // busy machine can spread them over two waits.
  const sent = await page.evaluate(async () => {
    const pane = window.paneWindow();
    const slider = pane.document.querySelector("[data-spatial-cursor]");
    const before = window.actions.length;
    const drag = (from) => {
      for (let i = from; i < from + 5; i++) {
        slider.value = String(i * 1000);
        slider.dispatchEvent(new Event("input"));
      }
    };
    drag(1);
    // A 60 ms timer of the pane's started after the drag's runs after the one the drag started.
    await new Promise((resolve) => pane.setTimeout(resolve, 60));
    drag(6);
    slider.dispatchEvent(new Event("change"));
    return window.actions
      .slice(before)
      .filter((a) => a.action === "spatialCursor")
      .map((a) => a.payload.cursor_us);
  });
  assert.deepEqual(sent, [5000, 10000], "cursor posts");

  // The screen height is reported after a quiet 250 ms, and not for a 1 px change. A timer of
  // 250 ms started when the pane has seen the new size runs after any the pane started then.
  const heights = async (px) => {
    const before = await page.evaluate(() => window.actions.length);
    await page.evaluate(
      (h) =>
        new Promise((resolve) => {
          const pane = window.paneWindow();
          const host = pane.document.querySelector("[data-spatial-canvas-host]");
          // Made after the pane's own observer, so told of the same change after it.
          const seen = new pane.ResizeObserver(() => {
            seen.disconnect();
            pane.setTimeout(resolve, 250);
          });
          host.style.height = h + "px";
          seen.observe(host);
        }),
      px,
    );
    return page.evaluate(
      (n) =>
        window.actions
          .slice(n)
          .filter((a) => a.action === "setSpatialScreenHeight")
          .map((a) => a.payload.plot_pixel_height),
      before,
    );
  };
  assert.deepEqual(await heights(361), []);
  assert.deepEqual(await heights(420), [420]);
});

test("Spatial pane: a model referring outside itself is refused without any request", async (t) => {
  if (!THREE_FILES.every((file) => fs.existsSync(path.join(threeDir, file)))) {
    t.skip("three.js is not installed in web/node_modules (run npm ci in web/)");
    return;
  }
  const model = modelGlb(true);
  await showSpatial(model);
  if ((await statusText("[data-spatial-status]")) === SPATIAL_TEXTS.webglUnavailable) {
    t.skip("this Chromium offers no WebGL");
    return;
  }
  const seen = server.requests.length;
  await page.evaluate(
    (m) =>
      window.sendPane({
        command: "plorimethSpatialModel",
        sourceKey: "replay:r1",
        sha256: m.sha256,
        status: "ready",
        bytesBase64: m.base64,
      }),
    model,
  );
  await until(
    page,
    (text) => window.paneWindow().document.querySelector("[data-spatial-status]").textContent === text,
    SPATIAL_TEXTS.modelUnavailable,
  );
  // A model the loader had tried to complete would fail only once its request was answered, so
  // any such request has reached the server by the time the status says so.
  assert.deepEqual(server.requests.slice(seen), []);
});

test("Spatial pane whose modules never load says so after 5 s", async () => {
  await page.evaluate(
    ([origin, texts]) => {
      const uris = {
        three: origin + "/three/missing.js",
        gltfLoader: origin + "/three/missing-loader.js",
        orbitControls: origin + "/three/missing-orbit.js",
      };
      window.showPane(
        ReplayUI.modules.spatialPanel.renderSpatialPaneHtml(
          { sourceKey: "replay:r1", mode: "replay", rendererUris: uris },
          texts,
        ),
      );
    },
    [server.origin, SPATIAL_TEXTS],
  );
  const started = Date.now();
  await until(
    page,
    (text) => {
      const s = window.paneWindow().document.querySelector("[data-spatial-status]");
      return s && !s.hidden && s.textContent === text;
    },
    SPATIAL_TEXTS.loading,
  );
  await until(
    page,
    (text) => window.paneWindow().document.querySelector("[data-spatial-status]").textContent === text,
    SPATIAL_TEXTS.webglUnavailable,
    8000,
  );
  assert.ok(Date.now() - started > 4000, "not before the start timeout");
  assert.equal(await page.evaluate(() => window.actions.some((a) => a.action === "spatialReady")), false);
});

test("Spatial pane without renderer URIs says so at once and has no scripts", async () => {
  const html = await page.evaluate(
    (texts) => ReplayUI.modules.spatialPanel.renderSpatialPaneHtml({ sourceKey: "replay:r1", mode: "replay" }, texts),
    SPATIAL_TEXTS,
  );
  assert.ok(!html.includes("<script"));
  assert.match(html, /3D rendering is unavailable in this window/);
});

// Encodes a few colourful frames with the browser's own VP8 encoder.
async function vp8Frames() {
  return page.evaluate(async () => {
    if (typeof VideoEncoder === "undefined" || typeof VideoDecoder === "undefined")
      return { skip: "WebCodecs is missing" };
    const config = { codec: "vp8", width: 64, height: 48, bitrate: 2000000, framerate: 10 };
    if (
      !(await VideoEncoder.isConfigSupported(config)).supported ||
      !(await VideoDecoder.isConfigSupported({ codec: "vp8", codedWidth: 64, codedHeight: 48 })).supported
    ) {
      return { skip: "this Chromium does not encode and decode VP8" };
    }
    const packets = [];
    const encoder = new VideoEncoder({
      output: (chunk) => {
        const bytes = new Uint8Array(chunk.byteLength);
        chunk.copyTo(bytes);
        let text = "";
        for (const b of bytes) text += String.fromCharCode(b);
        packets.push({
          sequence: packets.length,
          timestampUs: chunk.timestamp,
          key: chunk.type === "key",
          data: btoa(text),
        });
      },
      error: () => {},
    });
    encoder.configure(config);
    const canvas = new OffscreenCanvas(64, 48);
    const g = canvas.getContext("2d");
    for (let i = 0; i < 4; i++) {
      for (let x = 0; x < 8; x++) {
        for (let y = 0; y < 6; y++) {
          g.fillStyle = "hsl(" + ((x * 45 + y * 20 + i * 90) % 360) + ", 90%, " + (30 + y * 8) + "%)";
          g.fillRect(x * 8, y * 8, 8, 8);
        }
      }
      const frame = new VideoFrame(canvas, { timestamp: i * 100000 });
      encoder.encode(frame, { keyFrame: i === 0 });
      frame.close();
    }
    await encoder.flush();
    return { packets };
  });
}

const rasterPart = () => page.evaluate(() => window.paneWindow().presentationParts.raster().value);
// Colours of the canvas, every 4th pixel: a count and a fingerprint.
const rasterPixels = () =>
  page.evaluate(() => {
    const c = window.paneWindow().document.querySelector("[data-raster-canvas]");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0;
    for (let i = 0; i < data.length; i += 16) {
      colours.add(data[i] + "," + data[i + 1] + "," + data[i + 2]);
      sum = (sum * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) % 1000000007;
    }
    return { colours: colours.size, sum };
  });

// Shows a 64x48 VP8 camera's pane over 0..300 ms; `before` (a script, say)
// goes ahead of its parts.
function showRasterPane(before = "") {
  return page.evaluate((before) => {
    const parts = ReplayUI.modules.rasterPanel.renderRasterPaneParts(
      {
        sourceKey: "raster",
        mode: "replay",
        declared: true,
        config: { viewId: "cam", codec: "vp8", codedWidth: 64, codedHeight: 48 },
        cursor: { startUs: 0, endUs: 300000, initialUs: 0 },
      },
      {
        unavailable: "This view cannot be shown in this window",
        noFrame: "No image at this time",
        availableFrom: "Images available from {time}",
        cursor: "Cursor",
      },
    );
    window.showPane(before + parts.screen + parts.cursorSlot + parts.scripts);
  }, before);
}

test("raster display: VP8 frames decode, change on seek, and the first frame shows again after a reverse seek", async (t) => {
  const encoded = await vp8Frames();
  if (encoded.skip) {
    t.skip(encoded.skip);
    return;
  }
  const packets = encoded.packets;
  assert.equal(packets.length, 4);
  assert.equal(packets[0].key, true);
  await showRasterPane();
  await actionSeen(page, "rasterReady");
  const sendPage = (generation, seek, upTo, extra = {}) =>
    page.evaluate(
      ([generation, seek, list, extra]) =>
        window.sendPane({
          command: "plorimethRasterPage",
          sourceKey: "raster",
          generation,
          seek,
          reset: true,
          final: true,
          packets: list,
          targetSourceTimestampUs: list.length ? list[list.length - 1].timestampUs : null,
          coverage: "in_segment",
          availableFromUs: null,
          ...extra,
        }),
      [generation, seek, packets.slice(0, upTo), extra],
    );
  await sendPage(1, 0, 1);
  await until(page, () => window.paneWindow().presentationParts.raster().value.shown_frame_us === 0);
  await frameShot();
  const first = await rasterPixels();
  assert.ok(first.colours >= 10, "a colourful picture: " + first.colours + " colours");
  await actionSeen(page, "rasterPageDone");

  assert.equal(
    (await page.evaluate(() => window.paneWindow().presentationGestures.rasterCursor({ cursor_us: 200000 }))).reason,
    null,
  );
  const cursor = await page.evaluate(() => window.actions.filter((a) => a.action === "rasterCursor").pop().payload);
  assert.deepEqual(cursor, { source_key: "raster", cursor_us: 200000, seek: 1 });
  await sendPage(2, 1, 3);
  await until(page, () => window.paneWindow().presentationParts.raster().value.shown_frame_us === 200000);
  await frameShot();
  const third = await rasterPixels();
  assert.notEqual(third.sum, first.sum, "another frame is shown");

  await page.evaluate(() => window.paneWindow().presentationGestures.rasterCursor({ cursor_us: 0 }));
  await sendPage(3, 2, 1);
  await until(page, () => window.paneWindow().presentationParts.raster().value.shown_frame_us === 0);
  assert.equal((await rasterPixels()).sum, first.sum, "the first frame again");
  // A page of an older seek than the one started is dropped: none of its packets reaches a
  // decoder, whose pictures would come later.
  await page.evaluate(() => {
    const pane = window.paneWindow();
    const decode = pane.VideoDecoder.prototype.decode;
    pane.decodedChunks = 0;
    pane.VideoDecoder.prototype.decode = function (...chunk) {
      pane.decodedChunks++;
      return decode.apply(this, chunk);
    };
  });
  await sendPage(4, 1, 3);
  assert.equal(await page.evaluate(() => window.paneWindow().decodedChunks), 0);
  assert.equal((await rasterPart()).shown_frame_us, 0);
  // Before the first frame: an empty final page says from when images exist.
  await page.evaluate(() => window.paneWindow().presentationGestures.rasterCursor({ cursor_us: 10 }));
  await sendPage(5, 3, 0, { availableFromUs: 500000 });
  assert.equal(await statusText("[data-raster-status]"), "Images available from 0.500 s");
  assert.equal((await rasterPart()).shown_frame_us, null);
});

// A decoder that takes every packet without an error and never gives a frame, as some web
// views' decoders do with packets they cannot decode.
const SILENT_DECODER = `<script>
window.VideoDecoder = class {
  static isConfigSupported() { return Promise.resolve({ supported: true }); }
  constructor() { this.state = "unconfigured"; this.decodeQueueSize = 0; }
  configure() { this.state = "configured"; }
  decode() {}
  flush() { return Promise.resolve(); }
  close() { this.state = "closed"; }
  addEventListener() {}
};
window.EncodedVideoChunk = class { constructor(init) { Object.assign(this, init); } };
</script>`;

test("raster display: packets that give no frame at all are shown as undecodable, once", async () => {
  await showRasterPane(SILENT_DECODER);
  await actionSeen(page, "rasterReady");
  const filler = [{ sequence: 0, timestampUs: 0, key: true, data: btoa("filler bytes") }];
  const sendPage = (generation) =>
    page.evaluate(
      ([generation, packets]) =>
        window.sendPane({
          command: "plorimethRasterPage",
          sourceKey: "raster",
          generation,
          seek: 0,
          reset: true,
          final: true,
          packets,
          targetSourceTimestampUs: 0,
          coverage: "in_segment",
          availableFromUs: null,
        }),
      [generation, filler],
    );
  await sendPage(1);
  // The first try starts over from the key frame, as after a decode error.
  await actionSeen(page, "rasterDecoderRestart");
  await sendPage(2);
  await until(page, () => window.paneWindow().presentationParts.raster().value.unavailable === true);
  assert.equal(await statusText("[data-raster-status]"), "This view cannot be shown in this window");
  assert.equal(
    await page.evaluate(() => window.actions.filter((a) => a.action === "rasterDecoderRestart").length),
    1,
    "it asks for the packets again once, not without end",
  );
  await sendPage(3);
  assert.equal((await rasterPart()).unavailable, true, "later pages are ignored");
});

// Kept whole: one document driven step by step, each step from the state the one before left.
test("scene display: base and frame drawn, picks and readout, no pick while a seek is pending", async () => {
  const base = [
    1,
    [
      [3, 0, 0, 200, 100, "#102030", "", 0],
      [5, 100, 95, "volts", 8, "#ffffff", "center"],
    ],
    [
      ["t", "Time", "s", "linear", 0, 4, 10, 190],
      ["v", "", "V", "linear", 0, 10, 90, 10],
    ],
  ];
  const frame = [
    1,
    "b1",
    [[4, 100, 50, 5, "", "#00ff00", 1]],
    [
      [
        "s1",
        "Trace",
        "t",
        "v",
        ["uniform", 0, 1, 5],
        ["f64", new Uint8Array(new Float64Array([1, 9, 2, 8, 3]).buffer), 1, 0],
        "#ff0000",
        2,
      ],
      ["dot", "Dot", "t", "v", ["uniform", 2, 1, 1], ["uniform", 5, 1, 1], "#0000ff", 0],
    ],
  ];
  await page.evaluate(
    ([baseText, frameText]) => {
      const scene = ReplayUI.modules.sceneView;
      const view = scene.sceneViewDecl({
        view_id: "plot",
        display_name: "Plot",
        kind: "timed_scene",
        scene_width: 200,
        scene_height: 100,
        bases: [{ base_id: "b1", data_base64: baseText }],
      });
      window.sceneBases = scene.decodeSceneBases(view);
      window.sceneFrame = ReplayUI.modules.sceneCbor.parseSceneFrame(
        ReplayUI.modules.sceneCbor.sceneBase64Bytes(frameText),
        window.sceneBases,
      );
      const parts = ReplayUI.modules.scenePanel.renderScenePaneParts(
        {
          sourceKey: "scene",
          mode: "replay",
          sceneWidth: 200,
          sceneHeight: 100,
          bases: [...window.sceneBases.entries()],
          cursor: { startUs: 0, endUs: 1000000, initialUs: 0 },
        },
        {
          unavailable: "U",
          noFrame: "No scene at this time",
          availableFrom: "From {time}",
          pickHint: "Pick",
          cursor: "Cursor",
        },
      );
      window.showPane(parts.screen + parts.cursorSlot + parts.below + parts.scripts);
    },
    [b64(base), b64(frame)],
  );
  await actionSeen(page, "sceneReady");
  await page.evaluate(() =>
    window.sendPane({
      command: "plorimethSceneFrame",
      sourceKey: "scene",
      generation: 1,
      seek: 0,
      sequence: 0,
      timestampUs: 0,
      frame: window.sceneFrame,
      invalid: false,
      coverage: "in_segment",
      availableFromUs: null,
    }),
  );
  const counts = await page.evaluate(() => {
    const c = window.paneWindow().document.querySelector("[data-scene-canvas]");
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const count = { background: 0, red: 0, blue: 0, green: 0 };
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      if (r === 0x10 && g === 0x20 && b === 0x30) count.background++;
      if (r > 200 && g < 60 && b < 60) count.red++;
      if (b > 200 && r < 60 && g < 60) count.blue++;
      if (g > 200 && r < 60 && b < 60) count.green++;
    }
    return count;
  });
  for (const [name, n] of Object.entries(counts)) assert.ok(n > 0, name + " drawn");
  await frameShot();
  const picked = await page.evaluate(() =>
    window.paneWindow().presentationGestures.scenePick({ series_id: "s1", a: 1, b: 3 }),
  );
  assert.equal(picked.reason, null);
  const readout = await page.evaluate(
    () => window.paneWindow().document.querySelector("[data-scene-readout]").textContent,
  );
  assert.equal(readout, "Trace\nA [1]  Time 1 s,  9 V\nB [3]  Time 3 s,  8 V\nB-A  Time 2 s,  -1 V");
  assert.equal(
    (await page.evaluate(() => window.paneWindow().presentationGestures.scenePick({ series_id: "s1", a: 9 }))).reason,
    "no_such_point",
  );
  // A click picks the nearest point: the single dot at (2, 5) of the canvas centre.
  const box = await page.locator("#pane").boundingBox();
  const canvasBox = await page.evaluate(() => {
    const r = window.paneWindow().document.querySelector("[data-scene-canvas]").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await page.mouse.click(box.x + canvasBox.x + canvasBox.width / 2, box.y + canvasBox.y + canvasBox.height / 2);
  let scene = await page.evaluate(() => window.paneWindow().presentationParts.scene().value);
  assert.deepEqual(scene.picks, { series_id: "dot", a: 0, b: null });
  // After a slider move the shown frame is not current: clicks and picks change nothing.
  await page.evaluate(() => window.paneWindow().presentationGestures.sceneCursor({ cursor_us: 500000 }));
  await page.mouse.click(box.x + canvasBox.x + 5, box.y + canvasBox.y + 5);
  scene = await page.evaluate(() => window.paneWindow().presentationParts.scene().value);
  assert.equal(scene.current, false);
  assert.deepEqual(scene.picks, { series_id: "dot", a: 0, b: null });
  assert.equal(
    (await page.evaluate(() => window.paneWindow().presentationGestures.scenePick({ series_id: "s1", a: 0 }))).reason,
    "no_current_frame",
  );
  const cursor = await page.evaluate(() => window.actions.filter((a) => a.action === "sceneCursor").pop().payload);
  assert.deepEqual(cursor, { source_key: "scene", cursor_us: 500000, seek: 1 });
  // The answer for that seek has no frame yet: the status says so.
  await page.evaluate(() =>
    window.sendPane({
      command: "plorimethSceneFrame",
      sourceKey: "scene",
      generation: 1,
      seek: 1,
      sequence: null,
      timestampUs: null,
      frame: null,
      invalid: false,
      coverage: "before_first",
      availableFromUs: 700000,
    }),
  );
  assert.equal(await statusText("[data-scene-status]"), "From 0.700 s");
  scene = await page.evaluate(() => window.paneWindow().presentationParts.scene().value);
  assert.equal(scene.frame_shown, false);
  assert.equal(scene.picks, null);
});
