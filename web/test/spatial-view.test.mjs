import test from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { loadLibrary } from "./page-library.mjs";
import { plain } from "../test-support/load.mjs";

const { modules } = loadLibrary();
const sv = modules.spatialView;
const sp = modules.spatialPanel;

const close = (actual, expected, eps = 1e-9) => {
  assert.equal(actual.length, expected.length);
  actual.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < eps, `component ${i}: ${actual} vs ${expected}`));
};

// ---- fixtures ---------------------------------------------------------------------------

const SHA = "ab".repeat(32);
const channel = (id, extra = {}) => ({
  id,
  name: id.toUpperCase(),
  unit: "",
  sample_type: "f32",
  scale: { num: 1, den: 1 },
  ...extra,
});
const i16 = (id, unit) => channel(id, { unit, sample_type: "i16", kind: "continuous", scale: { num: 1, den: 100 } });

function descriptor(viewPatch = {}, channels = []) {
  return {
    channels: [
      channel("qx"),
      channel("qy"),
      channel("qz"),
      channel("qw"),
      channel("rx"),
      channel("ry"),
      channel("rz"),
      channel("rw"),
      channel("temp", { unit: "C" }),
      i16("px", "m"),
      i16("py", "m"),
      i16("pz", "m"),
      i16("j1", "deg"),
      ...channels,
    ],
    views: [
      {
        view_id: " pose ",
        kind: "rigid_pose",
        pose: {
          representation: "quaternion_xyzw_world_from_body",
          body_frame: "x_forward_y_left_z_up",
          channel_ids: ["qx", "qy", "qz", "qw"],
        },
        model: { model_id: "m1", display_name: "Drone", format: "model/gltf-binary", sha256: SHA, byte_len: 1000 },
        readout_channel_ids: ["temp", "qx"],
        ...viewPatch,
      },
    ],
  };
}

const samples = (values) => ({
  samples: Object.entries(values).map(([channel_id, raw_value]) => ({ channel_id, raw_value })),
});

// ---- arithmetic --------------------------------------------------------------------------

test("quaternion product, inverse and rotation", () => {
  const about = (axis, deg) => {
    const h = (deg * Math.PI) / 360;
    const s = Math.sin(h);
    return [axis[0] * s, axis[1] * s, axis[2] * s, Math.cos(h)];
  };
  const cases = [
    { q: about([0, 0, 1], 90), v: [1, 0, 0], out: [0, 1, 0] },
    { q: about([1, 0, 0], 90), v: [0, 1, 0], out: [0, 0, 1] },
    { q: about([0, 1, 0], 180), v: [1, 0, 0], out: [-1, 0, 0] },
    { q: [0, 0, 0, 1], v: [3, -2, 5], out: [3, -2, 5] },
  ];
  for (const c of cases) close(sv.spatialRotateVector(c.q, c.v), c.out);
  // Composition: rotating by a·b is rotating by b, then by a.
  const a = about([0, 0, 1], 90);
  const b = about([1, 0, 0], 90);
  close(
    sv.spatialRotateVector(sv.spatialQuaternionMultiply(a, b), [0, 1, 0]),
    sv.spatialRotateVector(a, sv.spatialRotateVector(b, [0, 1, 0])),
  );
  close(sv.spatialQuaternionMultiply(a, [-a[0], -a[1], -a[2], a[3]]), [0, 0, 0, 1]);
});

test("world and model axes map onto the renderer's as documented", () => {
  const W = sv.SPATIAL_WORLD_TO_RENDERER;
  close(sv.spatialRotateVector(W, [1, 0, 0]), [0, 0, -1]);
  close(sv.spatialRotateVector(W, [0, 1, 0]), [-1, 0, 0]);
  close(sv.spatialRotateVector(W, [0, 0, 1]), [0, 1, 0]);
  const B = sv.SPATIAL_CANONICAL_BODY_FROM_MODEL;
  close(sv.spatialRotateVector(B, [1, 0, 0]), [0, 1, 0]);
  close(sv.spatialRotateVector(B, [0, 0, 1]), [1, 0, 0]);
  // The identity pose shows the model's front (+Z) along world forward, renderer -Z.
  close(sv.spatialRotateVector(sv.spatialRendererQuaternion([0, 0, 0, 1], null), [0, 0, 1]), [0, 0, -1]);
  const d = sv.spatialCameraDirection();
  close([Math.hypot(...d)], [1]);
  close(
    d,
    sv.spatialRotateVector(W, [1, -1, 0.7]).map((c) => c / Math.hypot(1, 1, 0.7)),
  );
});

test("joint rotation, grid phase, fit scale and gizmo", () => {
  // From the identity rest, 90 degrees about local +X.
  close(sv.spatialJointQuaternion([0, 0, 0, 1], 90), [Math.SQRT1_2, 0, 0, Math.SQRT1_2]);
  // Always from the rest: the same angle twice gives the same rotation.
  const rest = [0, 0, Math.SQRT1_2, Math.SQRT1_2];
  close(
    sv.spatialJointQuaternion(rest, 30),
    sv.spatialQuaternionMultiply(rest, sv.spatialJointQuaternion([0, 0, 0, 1], 30)),
  );

  const phases = [
    { shift: [0.3, 5, 0.6], q: [0, 0, 0, 1], step: 0.25, out: [0.05, 0.1] },
    { shift: [-0.1, 0, 0], q: [0, 0, 0, 1], step: 0.25, out: [0.15, 0] },
    { shift: [1, 0, 1], q: [0, 0, 0, 1], step: 0, out: [0, 0] },
    { shift: [NaN, 0, 0], q: [0, 0, 0, 1], step: 1, out: [0, 0] },
  ];
  for (const c of phases) close(sv.spatialGridPhase(c.shift, c.q, c.step), c.out);

  assert.equal(sv.spatialFitScale({ x: -1, y: -2, z: -2 }, { x: 1, y: 2, z: 2 }), 1 / 3);
  assert.equal(
    sv.spatialFitScale({ x: Infinity, y: Infinity, z: Infinity }, { x: -Infinity, y: -Infinity, z: -Infinity }),
    1,
  );
  assert.equal(sv.spatialFitScale({ x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 0 }), 1);

  // An unrotated camera looks down renderer -Z: world Z (renderer +Y) points up on screen.
  const axes = sv.spatialGizmoAxes(sv.SPATIAL_WORLD_TO_RENDERER, [0, 0, 0, 1]);
  const z = axes.find((a) => a.axis === "z");
  close([z.dx, z.dy, z.depth], [0, 1, 0]);
  const x = axes.find((a) => a.axis === "x");
  close([x.depth], [-1]);
});

test("reference faces stay on the far side of the camera and keep their side in the edge band", () => {
  const W = sv.SPATIAL_WORLD_TO_RENDERER;
  const toRenderer = (world) => sv.spatialRotateVector(W, world);
  const faces = (world, previous) =>
    sv.spatialReferenceFaces(W, toRenderer(world), previous, sv.SPATIAL_REFERENCE_DEFAULT_SIGNS, 1.25, 0.05);
  const front = faces([3, -3, 2], null);
  assert.deepEqual(plain(front.signs), [-1, 1, -1]);
  // Each face lies opposite the camera along its axis, at the half size.
  front.faces.forEach((face, i) => {
    const unit = [0, 0, 0];
    unit[i] = 1;
    const n = toRenderer(unit);
    const along = face.position[0] * n[0] + face.position[1] * n[1] + face.position[2] * n[2];
    assert.equal(along, front.signs[i] * 1.25);
    // The face's grid normal (+Y) is turned onto the axis.
    close(sv.spatialRotateVector(face.quaternion, [0, 1, 0]), n);
  });
  assert.deepEqual(plain(faces([-3, 3, -2], null).signs), [1, -1, 1]);
  // Inside the band the previous side stays; without one the default applies.
  assert.deepEqual(plain(faces([0.01, 3, -2], [1, 1, 1]).signs), [1, -1, 1]);
  assert.deepEqual(plain(faces([0.01, 3, -2], null).signs), [-1, -1, 1]);
  const edge = front.edges[0];
  close([Math.hypot(edge.to[0] - edge.from[0], edge.to[1] - edge.from[1], edge.to[2] - edge.from[2])], [2.5]);
});

// A stand-in for a loaded scene: objects with children and parents, and the loader's
// object-to-node associations.
function sceneOf(nodeNames, shape) {
  const associations = new Map();
  const make = (spec, parent) => {
    const object = { name: "renamed", children: [], parent, quaternion: { x: 0, y: 0, z: 0.5, w: 0.75 } };
    if (spec.node !== undefined) associations.set(object, { nodes: spec.node });
    object.children = (spec.children || []).map((c) => make(c, object));
    return object;
  };
  const scene = make(shape, null);
  return { scene, associations, nodes: nodeNames.map((name) => ({ name })) };
}

test("joints and variant roots are found through the glTF node names, exactly once", () => {
  const s = sceneOf(["body", "arm", "arm2", "armDup", "skin"], {
    children: [{ node: 0, children: [{ node: 1 }, { node: 2 }] }, { node: 4 }],
  });
  const bound = sv.spatialBindJoints(["arm", "arm2"], s.scene, s.associations, s.nodes);
  assert.equal(bound.length, 2);
  assert.equal(bound[0].name, "arm");
  assert.deepEqual(plain(bound[0].rest), [0, 0, 0.5, 0.75]);
  assert.equal(sv.spatialBindJoints(["missing"], s.scene, s.associations, s.nodes), null);
  // Two glTF nodes of one name: the joint is ambiguous.
  const dup = sceneOf(["arm", "arm"], { children: [{ node: 0 }, { node: 1 }] });
  assert.equal(sv.spatialBindJoints(["arm"], dup.scene, dup.associations, dup.nodes), null);
  // Variant roots: side by side is fine, one inside another is not.
  assert.equal(sv.spatialVariantRoots(["arm", "skin"], s.scene, s.associations, s.nodes).length, 2);
  assert.equal(sv.spatialVariantRoots(["body", "arm"], s.scene, s.associations, s.nodes), null);
});

test("the functions the Spatial document embeds run on their own", () => {
  const html = sp.renderSpatialPaneHtml(
    {
      sourceKey: "replay:r",
      mode: "replay",
      modelSha256: SHA,
      rendererUris: { three: "/t.js", gltfLoader: "/g.js", orbitControls: "/o.js" },
    },
    {},
  );
  const module = html.match(/<script type="module">([\s\S]*?)<\/script>/)[1];
  const helpers = module
    .split("\n")
    .filter((line) => !line.startsWith("import "))
    .join("\n")
    .replace(/\(function spatialDocumentMain[\s\S]*$/, "");
  const context = vm.createContext({ atob, TextDecoder, window: {} });
  vm.runInContext(
    helpers +
      "\nthis.api = { spatialJointQuaternion, spatialGridPhase, spatialReferenceFaces, spatialGizmoAxes, spatialBindJoints, spatialFitScale, spatialBase64ToArrayBuffer, spatialModelSelfContained };",
    context,
  );
  const api = context.api;
  close(api.spatialJointQuaternion([0, 0, 0, 1], 90), [Math.SQRT1_2, 0, 0, Math.SQRT1_2]);
  assert.equal(
    api.spatialReferenceFaces(sv.SPATIAL_WORLD_TO_RENDERER, [1, 1, 1], null, [-1, 1, -1], 1.25, 0.05).faces.length,
    3,
  );
  assert.equal(new Uint8Array(api.spatialBase64ToArrayBuffer("AQID"))[2], 3);
});

// A GLB container around a JSON chunk.
function glb(json) {
  const text = new TextEncoder().encode(JSON.stringify(json));
  const padded = Math.ceil(text.length / 4) * 4;
  const out = new Uint8Array(20 + padded).fill(0x20, 20);
  const dv = new DataView(out.buffer);
  dv.setUint32(0, 0x46546c67, true);
  dv.setUint32(4, 2, true);
  dv.setUint32(8, out.length, true);
  dv.setUint32(12, padded, true);
  dv.setUint32(16, 0x4e4f534a, true);
  out.set(text, 20);
  return out.buffer;
}

test("a model that references anything outside itself is refused", () => {
  const cases = [
    { name: "no external resources", json: { asset: { version: "2.0" }, buffers: [{ byteLength: 4 }] }, ok: true },
    {
      name: "data URI buffer and image",
      json: {
        buffers: [{ uri: "data:application/octet-stream;base64,AAAA" }],
        images: [{ uri: "DATA:image/png;base64,AA" }],
      },
      ok: true,
    },
    { name: "relative buffer into the routes", json: { buffers: [{ uri: "../library" }] }, ok: false },
    { name: "absolute image", json: { images: [{ uri: "https://example.invalid/a.png" }] }, ok: false },
    { name: "blob image", json: { images: [{ uri: "blob:viewer://app/x" }] }, ok: false },
    { name: "malformed buffers", json: { buffers: {} }, ok: false },
  ];
  for (const c of cases) assert.equal(sp.spatialModelSelfContained(glb(c.json)), c.ok, c.name);
  assert.equal(sp.spatialModelSelfContained(new Uint8Array(8).buffer), false);
  const bad = new Uint8Array(glb({}));
  bad[0] = 0;
  assert.equal(sp.spatialModelSelfContained(bad.buffer), false);
});

// ---- admission ---------------------------------------------------------------------------

// Kept whole: a table of cases; its rows read best side by side.
test("view admission: a malformed declared part removes the whole view", () => {
  const position = { channel_ids: ["px", "py", "pz"] };
  const cases = [
    { name: "plain view", patch: {}, ok: true },
    { name: "blank view id", patch: { view_id: " \u00a0" }, ok: false },
    {
      name: "other representation",
      patch: {
        pose: { representation: "euler", body_frame: "x_forward_y_left_z_up", channel_ids: ["qx", "qy", "qz", "qw"] },
      },
      ok: false,
    },
    {
      name: "repeated pose channel",
      patch: {
        pose: {
          representation: "quaternion_xyzw_world_from_body",
          body_frame: "x_forward_y_left_z_up",
          channel_ids: ["qx", "qx", "qz", "qw"],
        },
      },
      ok: false,
    },
    {
      name: "unknown pose channel",
      patch: {
        pose: {
          representation: "quaternion_xyzw_world_from_body",
          body_frame: "x_forward_y_left_z_up",
          channel_ids: ["qx", "qy", "qz", "nope"],
        },
      },
      ok: false,
    },
    { name: "position", patch: { position }, ok: true },
    {
      name: "position in mm",
      patch: { position: { channel_ids: ["px", "py", "mm"] } },
      channels: [i16("mm", "mm")],
      ok: false,
    },
    { name: "position with an extra member", patch: { position: { ...position, frame: "world" } }, ok: false },
    { name: "position as a list", patch: { position: [position] }, ok: false },
    { name: "null position", patch: { position: null }, ok: true },
    {
      name: "joints",
      patch: {
        joints: [
          { node_name: "arm", channel_id: "j1" },
          { node_name: "arm2", channel_id: "j1" },
        ],
      },
      ok: true,
    },
    {
      name: "duplicated joint node",
      patch: {
        joints: [
          { node_name: "arm", channel_id: "j1" },
          { node_name: " arm", channel_id: "j1" },
        ],
      },
      ok: false,
    },
    {
      name: "65 joints",
      patch: { joints: Array.from({ length: 65 }, (_, i) => ({ node_name: "n" + i, channel_id: "j1" })) },
      ok: false,
    },
    { name: "joint on a non-degree channel", patch: { joints: [{ node_name: "arm", channel_id: "px" }] }, ok: false },
    {
      name: "joint node name of 129 bytes",
      patch: { joints: [{ node_name: "é".repeat(64) + "a", channel_id: "j1" }] },
      ok: false,
    },
    {
      name: "one variant",
      patch: {
        variants: { default_variant_id: "a", options: [{ variant_id: "a", display_name: "A", node_name: "na" }] },
      },
      ok: false,
    },
    {
      name: "default not an option",
      patch: {
        variants: {
          default_variant_id: "c",
          options: [
            { variant_id: "a", display_name: "A", node_name: "na" },
            { variant_id: "b", display_name: "B", node_name: "nb" },
          ],
        },
      },
      ok: false,
    },
    {
      name: "two variants",
      patch: {
        variants: {
          default_variant_id: "b",
          options: [
            { variant_id: "a", display_name: "A", node_name: "na" },
            { variant_id: "b", display_name: "B", node_name: "nb" },
          ],
        },
      },
      ok: true,
    },
    {
      name: "model of 8388609 bytes",
      patch: { model: { model_id: "m", format: "model/gltf-binary", sha256: SHA, byte_len: 8388609 } },
      ok: false,
    },
    {
      name: "digest of 63 digits",
      patch: { model: { model_id: "m", format: "model/gltf-binary", sha256: SHA.slice(1), byte_len: 10 } },
      ok: false,
    },
    {
      name: "body-from-model not unit",
      patch: {
        model: {
          model_id: "m",
          format: "model/gltf-binary",
          sha256: SHA,
          byte_len: 10,
          body_from_model: [0, 0, 0, 1.1],
        },
      },
      ok: false,
    },
    {
      name: "reference of its own pose channels",
      patch: {
        reference_pose: {
          representation: "quaternion_xyzw_world_from_body",
          body_frame: "x_forward_y_left_z_up",
          channel_ids: ["qx", "qy", "qz", "qw"],
        },
      },
      ok: true,
    },
  ];
  for (const c of cases) {
    const view = sv.spatialViewFromDescriptor(descriptor(c.patch, c.channels));
    assert.equal(view !== null, c.ok, c.name);
  }
  // A broken first entry is skipped in favour of a good later one.
  const d = descriptor({ position: { channel_ids: ["px"] } });
  d.views.push({ ...descriptor().views[0], view_id: "second" });
  assert.equal(sv.spatialViewFromDescriptor(d).viewId, "second");
});

test("admitted view: trimmed id, lower-case digest, readout order, identity", () => {
  const view = sv.spatialViewFromDescriptor(
    descriptor({
      position: { channel_ids: ["px", "py", "pz"] },
      model: { model_id: "m1", format: "model/gltf-binary", sha256: SHA.toUpperCase(), byte_len: 1000 },
    }),
  );
  assert.equal(view.viewId, "pose");
  assert.equal(view.model.sha256, SHA);
  assert.equal(view.model.displayName, "m1");
  assert.deepEqual(view.jointBindings.length, 0);
  assert.deepEqual(plain(view.readoutChannels.map((c) => c.channelId)), ["temp", "qx", "px", "py", "pz"]);
  assert.deepEqual(plain(sv.spatialFrameChannelIds(view)), ["qx", "qy", "qz", "qw", "px", "py", "pz", "temp"]);
  const identity = sv.spatialViewIdentity(view);
  assert.match(
    identity,
    /^pose\|(ab){32}\|m1\|\|qx,qy,qz,qw\|temp:TEMP:C,qx:QX:,px:PX:m,py:PY:m,pz:PZ:m\|fixed\|pos:px,py,pz$/,
  );
  const renamed = sv.spatialViewFromDescriptor(
    descriptor({
      position: { channel_ids: ["px", "py", "pz"] },
      model: { model_id: "m1", display_name: "Other", format: "model/gltf-binary", sha256: SHA, byte_len: 1000 },
    }),
  );
  assert.notEqual(sv.spatialViewIdentity(renamed), identity);
});

// ---- evaluation --------------------------------------------------------------------------

test("frame evaluation: pose, reasons and readout", () => {
  const plainView = sv.spatialViewFromDescriptor(descriptor());
  const refView = sv.spatialViewFromDescriptor(
    descriptor({
      reference_pose: {
        representation: "quaternion_xyzw_world_from_body",
        body_frame: "x_forward_y_left_z_up",
        channel_ids: ["rx", "ry", "rz", "rw"],
      },
    }),
  );
  const unit = { qx: 0, qy: 0, qz: 0, qw: 1, temp: 21.5 };
  const cases = [
    { name: "unit pose", view: plainView, frame: samples(unit), kind: "pose" },
    { name: "invalid frame flag", view: plainView, frame: { service: 8, ...samples(unit) }, reason: "frame_invalid" },
    { name: "gap flag", view: plainView, frame: { service: 16, ...samples(unit) }, reason: "frame_invalid" },
    { name: "missing channel", view: plainView, frame: samples({ qx: 0, qy: 0, qz: 0 }), reason: "missing_channel" },
    { name: "all zero", view: plainView, frame: samples({ qx: 0, qy: 0, qz: 0, qw: 0 }), reason: "zero" },
    { name: "norm 0.4", view: plainView, frame: samples({ qx: 0, qy: 0, qz: 0, qw: 0.4 }), reason: "norm" },
    { name: "norm 1.6", view: plainView, frame: samples({ qx: 0, qy: 0, qz: 0, qw: 1.6 }), reason: "norm" },
    { name: "norm 1.2 is normalised", view: plainView, frame: samples({ qx: 0, qy: 0, qz: 0, qw: 1.2 }), kind: "pose" },
    {
      name: "bad reference with good pose",
      view: refView,
      frame: samples({ ...unit, rx: 0, ry: 0, rz: 0, rw: 1.6 }),
      reason: "norm",
    },
  ];
  for (const c of cases) {
    const result = sv.spatialEvaluateFrame(c.view, c.frame, 5000);
    if (c.kind) {
      assert.equal(result.kind, "pose", c.name);
      close(result.quaternion, [0, 0, 0, 1]);
    } else {
      assert.equal(result.kind, "no_pose", c.name);
      assert.equal(result.reason, c.reason, c.name);
    }
  }
  const invalid = sv.spatialEvaluateFrame(plainView, { service: 8, ...samples(unit) }, 1);
  assert.deepEqual(plain(invalid.readout.map((r) => r.value)), [null, null]);
  const good = sv.spatialEvaluateFrame(plainView, samples(unit), 1);
  assert.deepEqual(plain(good.readout), [
    { channelId: "temp", name: "TEMP", unit: "C", value: "21.5" },
    { channelId: "qx", name: "QX", unit: "", value: "0" },
  ]);
  assert.equal(sv.spatialEvaluateFrame(plainView, null, 1), null);
});

test("position and reference: grid offset and reference quaternion", () => {
  const view = sv.spatialViewFromDescriptor(
    descriptor({
      position: { channel_ids: ["px", "py", "pz"] },
      reference_pose: {
        representation: "quaternion_xyzw_world_from_body",
        body_frame: "x_forward_y_left_z_up",
        channel_ids: ["rx", "ry", "rz", "rw"],
      },
    }),
  );
  const s = Math.SQRT1_2;
  // Reference turned 90 degrees about world Z; the body 1 m forward (raw 100 at scale 1/100).
  const result = sv.spatialEvaluateFrame(
    view,
    samples({ qx: 0, qy: 0, qz: 0, qw: 1, rx: 0, ry: 0, rz: s, rw: s, px: 100, py: 0, pz: 0 }),
    7,
  );
  close(result.position, [1, 0, 0]);
  // In the reference's own axes forward is its -Y, which the renderer shows as +X.
  close(result.gridOffset, [1, 0, 0]);
  close(
    sv.spatialRotateVector(result.referenceRendererQuaternion, [0, 0, -1]),
    sv.spatialRotateVector(sv.SPATIAL_WORLD_TO_RENDERER, [0, 1, 0]),
  );
  const missing = sv.spatialEvaluateFrame(
    view,
    samples({ qx: 0, qy: 0, qz: 0, qw: 1, rx: 0, ry: 0, rz: 0, rw: 1, px: 1 }),
    7,
  );
  assert.equal(missing.reason, "missing_channel");
});

test("value and time texts", () => {
  const cases = [
    [1.23456789, "1.23457"],
    [100, "100"],
    [0.5, "0.5"],
    [NaN, "NaN"],
    [-Infinity, "-Infinity"],
  ];
  for (const [v, out] of cases) assert.equal(sv.spatialFormatValue(v), out);
  assert.equal(sv.spatialFormatTimeUs(1234567), "1.235 s");
  assert.equal(sv.spatialFormatTimeUs(null), "");
  assert.equal(sv.spatialReplaySourceKey("  r1 "), "replay:r1");
  assert.equal(sv.spatialReplaySourceKey(" "), null);
});

// ---- session -----------------------------------------------------------------------------

const answer = (cursor, values, extra = {}) => ({
  replay: { replay_id: "r1" },
  replay_revision: 3,
  cursor_us: cursor,
  coverage: "in_segment",
  frame: values ? samples(values) : null,
  frame_display_time_us: cursor - 10,
  ...extra,
});

function session() {
  const view = sv.spatialViewFromDescriptor(descriptor());
  const s = new sv.SpatialSession();
  assert.equal(s.setSource("replay:r1", view, 3), true);
  return { s, view };
}

test("session: held pose shown as stale, readout from the same frame", () => {
  const { s } = session();
  // Before any pose: none, with the frame's own readout.
  let r = s.requestCursorRead(1000);
  let shown = s.completeCursorRead(r.token, "r1", answer(1000, { qx: 0, qy: 0, qz: 0, qw: 0, temp: 1 }));
  assert.equal(shown.status, "none");
  assert.equal(shown.readout[0].value, "1");
  r = s.nextCursorRead(r.token);
  assert.equal(r, null);
  r = s.requestCursorRead(2000);
  shown = s.completeCursorRead(r.token, "r1", answer(2000, { qx: 0, qy: 0, qz: 0, qw: 1, temp: 2 }));
  assert.equal(shown.status, "current");
  assert.equal(shown.sampleTime, "0.002 s");
  r = s.requestCursorRead(3000);
  shown = s.completeCursorRead(r.token, "r1", answer(3000, { qx: 0, qy: 0, qz: 0, qw: 0, temp: 3 }));
  assert.equal(shown.status, "stale");
  assert.equal(shown.readout[0].value, "2");
  assert.equal(shown.sampleTime, "0.002 s");
  assert.equal(shown.cursor, "0.003 s");
  // Outside a segment there is no pose at the cursor.
  r = s.requestCursorRead(4000);
  shown = s.completeCursorRead(r.token, "r1", answer(4000, { qx: 0, qy: 0, qz: 0, qw: 1 }, { coverage: "gap" }));
  assert.equal(shown.status, "stale");
});

test("session: a read that failed is said with its words, keeps the held pose stale, and a read clears it", () => {
  const { s } = session();
  // Before any pose: no pose shown, the failure's words carried (none: an empty text).
  let r = s.requestCursorRead(1000);
  let shown = s.completeCursorRead(r.token, "r1", null, "The saved data could not be read.\nframe 3 fails");
  assert.equal(shown.status, "none");
  assert.equal(shown.rendererQuaternion, null);
  assert.equal(shown.failure, "The saved data could not be read.\nframe 3 fails");
  r = s.requestCursorRead(1500);
  assert.equal(s.completeCursorRead(r.token, "r1", null).failure, "", "a failed read without words still failed");
  r = s.requestCursorRead(2000);
  shown = s.completeCursorRead(r.token, "r1", answer(2000, { qx: 0, qy: 0, qz: 0, qw: 1, temp: 2 }));
  assert.deepEqual([shown.status, shown.failure], ["current", null]);
  r = s.requestCursorRead(3000);
  shown = s.completeCursorRead(r.token, "r1", null, "lost");
  assert.deepEqual([shown.status, shown.failure, shown.readout[0].value], ["stale", "lost", "2"]);
  assert.deepEqual(shown.rendererQuaternion, s.presentation().rendererQuaternion);
  // A frame without pose is no failure: the held pose, stale, and nothing said of a read.
  r = s.requestCursorRead(4000);
  shown = s.completeCursorRead(r.token, "r1", answer(4000, { qx: 0, qy: 0, qz: 0, qw: 0, temp: 4 }));
  assert.deepEqual([shown.status, shown.failure], ["stale", null]);
});

test("session: one read in flight, newest selection next, mismatched answers dropped", () => {
  const { s } = session();
  const first = s.requestCursorRead(2000.7);
  assert.equal(first.cursorUs, 2000);
  assert.deepEqual(plain(first.channelIds), ["qx", "qy", "qz", "qw", "temp"]);
  assert.equal(s.requestCursorRead(2500), null);
  assert.equal(s.requestCursorRead(2600), null);
  assert.equal(s.requestCursorRead(-1), null);
  // An answer for another cursor is dropped.
  assert.equal(s.completeCursorRead(first.token, "r1", answer(1000, { qx: 0, qy: 0, qz: 0, qw: 1 })), null);
  const next = s.nextCursorRead(first.token);
  assert.equal(next.cursorUs, 2600);
  const drops = [
    ["other replay", { replay: { replay_id: "r2" } }],
    ["other revision", { replay_revision: 4 }],
  ];
  for (const [name, patch] of drops) {
    const t = new sv.SpatialSession();
    t.setSource("replay:r1", s.view(), 3);
    const read = t.requestCursorRead(10);
    assert.equal(t.completeCursorRead(read.token, "r1", answer(10, { qx: 0, qy: 0, qz: 0, qw: 1 }, patch)), null, name);
  }
  // A valid answer is shown even while a newer selection waits (the view follows a drag).
  s.requestCursorRead(2700);
  assert.equal(s.completeCursorRead(next.token, "r1", answer(2600, { qx: 0, qy: 0, qz: 0, qw: 1 })).status, "current");
  const last = s.nextCursorRead(next.token);
  assert.equal(last.cursorUs, 2700);
  // A failed read while a newer selection waits presents nothing.
  s.requestCursorRead(2800);
  assert.equal(s.completeCursorRead(last.token, "r1", null), null);
  const after = s.nextCursorRead(last.token);
  assert.equal(s.completeCursorRead(after.token, "r1", null).status, "stale");
  // A stale token changes nothing.
  assert.equal(s.completeCursorRead(first.token, "r1", answer(2800, null)), null);
});

test("session: source changes", () => {
  const { s, view } = session();
  const r = s.requestCursorRead(5000);
  s.completeCursorRead(r.token, "r1", answer(5000, { qx: 0, qy: 0, qz: 0, qw: 1 }));
  assert.equal(s.setSource("replay:r1", view, 3), false);
  assert.equal(s.presentation().status, "current");
  // A new revision keeps the user's place but drops the pose and ends the stream.
  const pending = s.requestCursorRead(6000);
  assert.equal(s.setSource("replay:r1", view, 4), true);
  assert.equal(s.presentation(), null);
  assert.equal(s.cursorUs(), 6000);
  assert.equal(
    s.completeCursorRead(pending.token, "r1", answer(6000, { qx: 0, qy: 0, qz: 0, qw: 1 }, { replay_revision: 4 })),
    null,
  );
  assert.equal(s.setSource("replay:r2", view, 4), true);
  assert.equal(s.cursorUs(), null);
  assert.equal(s.setSource(null, view, 4), true);
  assert.equal(s.requestCursorRead(1), null);
  assert.equal(s.modelStatus(), "idle");
});
