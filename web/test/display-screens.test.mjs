import test from "node:test";
import assert from "node:assert/strict";
import { loadLibrary } from "./page-library.mjs";

// The pane surface asks the display modules for their screens; the texts come from the
// catalog keys of the recording view's model.
const { get } = loadLibrary();
const ReplayUI = get("ReplayUI");

const TEXT = {
  spatialLabel: "SPATIAL",
  spatialResetView: "Reset view",
  spatialLoading: "Loading model...",
  spatialWebglUnavailable: "3D rendering is unavailable in this window",
  spatialGridOnePlane: "Grid: 1 plane",
  spatialGridThreePlanes: "Grid: 3 planes",
  spatialVariantLabel: "Model",
  spatialCursor: "Cursor",
  rasterUnavailable: "This view cannot be shown in this window",
  rasterNoFrame: "No image at this time",
  rasterAvailableFrom: "Images available from {time}",
  sceneNoFrame: "No scene at this time",
  scenePickHint: "Select two points",
};

function render(patch) {
  const model = { ...ReplayUI.v.buildPlorimethRenderModel({}), text: TEXT };
  return ReplayUI.render({ displayModes: ["waveform"], model, ...patch });
}

const cursor = { startUs: 0, endUs: 1000, initialUs: 500 };
const variants = {
  defaultId: "a",
  options: [
    { id: "a", displayName: "Frame <A>", nodeName: "na" },
    { id: "b", displayName: "B", nodeName: "nb" },
  ],
};

test("the Spatial screen in a recording view: caption, controls, import map before the module", () => {
  const html = render({
    displayMode: "spatial",
    spatial: {
      sourceKey: "replay:r1",
      mode: "replay",
      modelSha256: "ab",
      modelName: "Drone",
      readoutChannels: [],
      joints: [],
      variants,
      variantId: "b",
      gridMode: "three",
      cursor,
      rendererUris: { three: "/t.js", gltfLoader: "/g.js", orbitControls: "/o.js" },
    },
    viewport: { plotPixelHeight: 1000 },
  });
  assert.match(html, /SPATIAL - DRONE/i);
  assert.match(html, /data-spatial-reset[^>]*>Reset view</);
  assert.match(html, /data-spatial-grid="three"[^>]*>Grid: 3 planes</);
  assert.match(html, /<option value="b" selected>B<\/option>/);
  assert.match(html, /Frame &lt;A&gt;/);
  assert.match(html, /"screenHeightPx":800/);
  assert.match(html, /max-height:520px/);
  const map = html.indexOf('<script type="importmap">');
  assert.ok(map >= 0 && map < html.indexOf('<script type="module">'));
});

test("the raster and scene screens in a recording view", () => {
  const raster = render({
    displayMode: "raster:replay:r1@0/e/cam",
    raster: {
      sourceKey: "replay:r1@0/e/cam",
      mode: "replay",
      displayName: "Camera",
      config: { viewId: "cam", codec: "vp8", codedWidth: 64, codedHeight: 48 },
      cursor,
    },
  });
  assert.match(raster, /data-plorimeth-raster-pane data-raster-source="replay:r1@0\/e\/cam"/);
  // The slider names the stream it moves through.
  assert.match(
    raster,
    /data-raster-cursor data-plorimeth-of="replay:r1@0\/e\/cam" min="0" max="1000" step="1" value="500"/,
  );
  assert.match(raster, /Images available from \{time\}/);
  const scene = render({
    displayMode: "scene:replay:r1@0/e/plot",
    scene: {
      sourceKey: "replay:r1@0/e/plot",
      mode: "replay",
      displayName: "Plot",
      sceneWidth: 200,
      sceneHeight: 100,
      bases: [],
      cursor,
    },
  });
  assert.match(scene, /data-plorimeth-scene-pane/);
  assert.match(scene, /title="Select two points"/);
  assert.match(scene, /data-scene-readout hidden/);
});
