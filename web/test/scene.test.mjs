import test from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, streamAnswerIds } from "./page-library.mjs";
import { plain } from "../test-support/load.mjs";
import { F32, raw, bytesOf, b64 } from "./cbor-writer.mjs";

const { modules } = loadLibrary();
const cbor = modules.sceneCbor;
const sv = modules.sceneView;
const sp = modules.scenePanel;

const reason = (fn) => {
  try {
    fn();
  } catch (error) {
    assert.equal(error.name, "SceneDecodeError", String(error && error.stack));
    return error.reason;
  }
  return "accepted";
};

// ---- decoding ------------------------------------------------------------------------------

const nested = (depth) => {
  let v = 0;
  for (let i = 0; i < depth; i++) v = [v];
  return v;
};

test("CBOR subset: accepted items", () => {
  assert.deepEqual(
    plain(cbor.decodeSceneCbor(bytesOf([0, 23, 24, 65535, -1, -500, "héllo", 1.5, new F32(0.25), []]))),
    [0, 23, 24, 65535, -1, -500, "héllo", 1.5, 0.25, []],
  );
  const top = cbor.decodeSceneCbor(bytesOf(new Uint8Array([1, 2, 3])));
  assert.deepEqual([...top.bytes], [1, 2, 3]);
  // 2^53 - 1 is the largest 8-byte argument.
  assert.equal(cbor.decodeSceneCbor(new Uint8Array([0x1b, 0, 0x1f, 255, 255, 255, 255, 255, 255])), 2 ** 53 - 1);
  assert.equal(
    reason(() => cbor.decodeSceneCbor(bytesOf(nested(16)))),
    "accepted",
  );
});

test("CBOR subset: every refusal has its reason, and the limits hold", () => {
  const cases = [
    ["document of 131073 bytes", new Uint8Array(131073), "document exceeds 128 KiB"],
    ["a map", new Uint8Array([0xa1, 0, 0]), "unsupported CBOR type"],
    ["a map inside a list", bytesOf([1, raw(0xa0)]), "unsupported CBOR type"],
    ["a tag", new Uint8Array([0xc1, 0]), "unsupported CBOR type"],
    ["a half float", new Uint8Array([0xf9, 0x3c, 0]), "unsupported CBOR type"],
    ["true", new Uint8Array([0xf5]), "unsupported CBOR type"],
    ["depth 17", bytesOf(nested(17)), "CBOR nesting/item limit"],
    ["65537 items", bytesOf(new Array(65536).fill(0)), "CBOR nesting/item limit"],
    ["array argument above 65536", new Uint8Array([0x9a, 0, 1, 0, 1]), "CBOR array limit"],
    ["truncated list", new Uint8Array([0x83, 0, 0]), "truncated CBOR"],
    ["truncated text length", new Uint8Array([0x79, 0]), "truncated CBOR"],
    ["byte string past the end", new Uint8Array([0x5a, 0xff, 0xff, 0xff, 0xff, 0]), "truncated CBOR"],
    ["empty document", new Uint8Array([]), "truncated CBOR"],
    ["indefinite list", new Uint8Array([0x9f, 0xff]), "indefinite/reserved CBOR"],
    ["reserved argument", new Uint8Array([0x1c]), "indefinite/reserved CBOR"],
    ["2^53", new Uint8Array([0x1b, 0, 0x20, 0, 0, 0, 0, 0, 0]), "CBOR integer or length out of range"],
    ["invalid UTF-8", new Uint8Array([0x62, 0xc3, 0x28]), "CBOR UTF-8"],
    ["NaN", bytesOf(NaN), "nonfinite number"],
    ["infinite single", bytesOf(new F32(Infinity)), "nonfinite number"],
    ["trailing byte", new Uint8Array([0x80, 0]), "trailing CBOR bytes"],
  ];
  for (const [name, bytes, expected] of cases)
    assert.equal(
      reason(() => cbor.decodeSceneCbor(bytes)),
      expected,
      name,
    );
});

// ---- validation ----------------------------------------------------------------------------

const AXES = [
  ["t", "Time", "s", "linear", 0, 10, 10, 90],
  ["v", "Volt", "V", "linear", -1, 1, 90, 10],
  ["f", "Freq", "Hz", "log10", 1, 1000, 10, 90],
];
const goodBase = () => [1, [[3, 0, 0, 100, 100, "#000000", "", 0]], AXES];
const basesFrom = (...docs) => new Map(docs.map(([id, doc]) => [id, cbor.parseSceneBase(bytesOf(doc))]));
const BASES = basesFrom(["b1", goodBase()]);
const series = (patch = {}) => {
  const s = ["s1", "Trace", "t", "v", ["uniform", 0, 1, 3], ["f32", new Uint8Array(12), 1, 0], "#ff0000", 1];
  for (const [i, v] of Object.entries(patch)) s[i] = v;
  return s;
};
const frame = (commands = [], list = [series()]) => [1, "b1", commands, list];

test("base and frame documents decode to records", () => {
  const base = cbor.parseSceneBase(bytesOf(goodBase()));
  assert.deepEqual(plain(base.commands[0]), {
    k: "rect",
    x: 0,
    y: 0,
    w: 100,
    h: 100,
    fill: "#000000",
    stroke: "",
    width: 0,
  });
  assert.deepEqual(plain(base.axes[2]), {
    id: "f",
    label: "Freq",
    unit: "Hz",
    scale: "log10",
    domain0: 1,
    domain1: 1000,
    scene0: 10,
    scene1: 90,
  });
  const i16 = new Uint8Array([1, 0, 0xff, 0xff]);
  const decoded = cbor.parseSceneFrame(
    bytesOf(
      frame(
        [
          [5, 1, 2, "hi", 12, "#ABCDEF80", "center"],
          [0, 0, 0, 1, 1, "#123456", 0.5],
        ],
        [series({ 4: ["uniform", 1, 0.5, 2], 5: ["i16", i16, 2, 1] })],
      ),
    ),
    BASES,
  );
  assert.equal(decoded.baseId, "b1");
  assert.deepEqual(plain(decoded.commands[0]), {
    k: "text",
    x: 1,
    y: 2,
    text: "hi",
    size: 12,
    color: "#ABCDEF80",
    align: "center",
  });
  assert.deepEqual(plain(decoded.series[0]), {
    id: "s1",
    label: "Trace",
    xAxisId: "t",
    yAxisId: "v",
    x: [1, 1.5],
    y: [3, -1],
    color: "#ff0000",
    width: 1,
  });
});

// Kept whole: a table of cases; its rows read best side by side.
test("validation reasons", () => {
  const cases = [
    ["base not a list", () => cbor.parseSceneBase(bytesOf(1)), "expected array"],
    ["base arity", () => cbor.parseSceneBase(bytesOf([1, []])), "wrong array arity"],
    ["base version", () => cbor.parseSceneBase(bytesOf([2, [], []])), "base version"],
    ["frame version", () => cbor.parseSceneFrame(bytesOf([2, "b1", [], []]), BASES), "frame version"],
    ["unknown base", () => cbor.parseSceneFrame(bytesOf([1, "b9", [], []]), BASES), "unknown base version"],
    ["empty command", () => cbor.parseSceneFrame(bytesOf(frame([[]])), BASES), "empty command"],
    ["unknown command", () => cbor.parseSceneFrame(bytesOf(frame([[6, 0]])), BASES), "unknown command"],
    [
      "line arity",
      () => cbor.parseSceneFrame(bytesOf(frame([[0, 0, 0, 1, 1, "#000000"]])), BASES),
      "wrong array arity",
    ],
    [
      "line without colour",
      () => cbor.parseSceneFrame(bytesOf(frame([[0, 0, 0, 1, 1, "", 1]])), BASES),
      "expected hex color",
    ],
    [
      "bad colour",
      () => cbor.parseSceneFrame(bytesOf(frame([[0, 0, 0, 1, 1, "#12345", 1]])), BASES),
      "expected hex color",
    ],
    [
      "negative width",
      () => cbor.parseSceneFrame(bytesOf(frame([[0, 0, 0, 1, 1, "#000000", -1]])), BASES),
      "negative size/width",
    ],
    [
      "coordinate as text",
      () => cbor.parseSceneFrame(bytesOf(frame([[0, "0", 0, 1, 1, "#000000", 1]])), BASES),
      "expected number",
    ],
    [
      "polyline with 3 numbers",
      () => cbor.parseSceneFrame(bytesOf(frame([[1, [0, 0, 1], "#000000", 1]])), BASES),
      "point list length",
    ],
    [
      "polygon with two points",
      () => cbor.parseSceneFrame(bytesOf(frame([[2, [0, 0, 1, 1], "", "#000000", 1]])), BASES),
      "point list length",
    ],
    [
      "negative rect",
      () => cbor.parseSceneFrame(bytesOf(frame([[3, 0, 0, -1, 1, "", "", 0]])), BASES),
      "negative size/width",
    ],
    [
      "text size 0",
      () => cbor.parseSceneFrame(bytesOf(frame([[5, 0, 0, "a", 0, "#000000", "left"]])), BASES),
      "text size",
    ],
    [
      "text align",
      () => cbor.parseSceneFrame(bytesOf(frame([[5, 0, 0, "a", 1, "#000000", "middle"]])), BASES),
      "text align",
    ],
    ["axis scale", () => cbor.parseSceneBase(bytesOf([1, [], [["a", "", "", "ln", 0, 1, 0, 1]]])), "axis scale"],
    [
      "log10 axis from 0",
      () => cbor.parseSceneBase(bytesOf([1, [], [["a", "", "", "log10", 0, 10, 0, 1]]])),
      "axis endpoints or duplicate id",
    ],
    [
      "equal domain ends",
      () => cbor.parseSceneBase(bytesOf([1, [], [["a", "", "", "linear", 1, 1, 0, 1]]])),
      "axis endpoints or duplicate id",
    ],
    [
      "duplicate axis",
      () => cbor.parseSceneBase(bytesOf([1, [], [AXES[0], AXES[0]]])),
      "axis endpoints or duplicate id",
    ],
    [
      "blank axis id",
      () => cbor.parseSceneBase(bytesOf([1, [], [[" ", "", "", "linear", 0, 1, 0, 1]]])),
      "empty identity",
    ],
    [
      "duplicate series",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series(), series()])), BASES),
      "duplicate series id",
    ],
    ["unknown x axis", () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 2: "q" })])), BASES), "unknown x axis"],
    ["unknown y axis", () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 3: "q" })])), BASES), "unknown y axis"],
    [
      "uniform count 0",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 4: ["uniform", 0, 1, 0] })])), BASES),
      "uniform count",
    ],
    [
      "uniform count 65537",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 4: ["uniform", 0, 1, 65537] })])), BASES),
      "uniform count",
    ],
    [
      "uniform overflow",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 4: ["uniform", 1.7e308, 1.7e308, 3] })])), BASES),
      "uniform overflow",
    ],
    [
      "values as a list",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 5: ["f32", [0, 0, 0], 1, 0] })])), BASES),
      "numeric values require bytes",
    ],
    [
      "dtype",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 5: ["i32", new Uint8Array(12), 1, 0] })])), BASES),
      "numeric dtype",
    ],
    [
      "i16 with 3 bytes",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 5: ["i16", new Uint8Array(3), 1, 0] })])), BASES),
      "numeric byte length",
    ],
    [
      "empty bytes",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 5: ["u8", new Uint8Array(0), 1, 0] })])), BASES),
      "numeric byte length",
    ],
    [
      "value overflow",
      () =>
        cbor.parseSceneFrame(
          bytesOf(frame([], [series({ 5: ["u8", new Uint8Array([255, 255, 255]), 1e308, 0] })])),
          BASES,
        ),
      "numeric value overflow/nonfinite",
    ],
    [
      "lengths differ",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 4: ["uniform", 0, 1, 2] })])), BASES),
      "series length/log domain",
    ],
    [
      "log domain",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 3: "f" })])), BASES),
      "series length/log domain",
    ],
    [
      "series without colour",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 6: "" })])), BASES),
      "expected hex color",
    ],
    [
      "series label as number",
      () => cbor.parseSceneFrame(bytesOf(frame([], [series({ 1: 5 })])), BASES),
      "expected text",
    ],
    ["base64 length", () => cbor.sceneBase64Bytes("AAA"), "base64"],
    ["base64 alphabet", () => cbor.sceneBase64Bytes("AA-_"), "base64"],
    ["base64 padding inside", () => cbor.sceneBase64Bytes("A=AA"), "base64"],
  ];
  for (const [name, fn, expected] of cases) assert.equal(reason(fn), expected, name);
  assert.equal(
    reason(() => cbor.sceneBase64Bytes("AA==")),
    "accepted",
  );
});

// ---- views and session ---------------------------------------------------------------------

const viewEntry = (bases = [{ base_id: "b1", data_base64: b64(goodBase()) }], patch = {}) => ({
  view_id: "plot",
  display_name: "Plot",
  kind: "timed_scene",
  scene_width: 100,
  scene_height: 100,
  bases,
  ...patch,
});

test("scene views and their bases", () => {
  const cases = [
    ["complete", viewEntry(), true],
    ["width 0", viewEntry(undefined, { scene_width: 0 }), false],
    ["no bases", viewEntry([]), false],
    ["blank base id", viewEntry([{ base_id: " ", data_base64: "" }]), false],
    ["other kind", viewEntry(undefined, { kind: "timed_raster" }), false],
  ];
  for (const [name, entry, ok] of cases) assert.equal(sv.sceneViewDecl(entry) !== null, ok, name);
  assert.equal(sv.decodeSceneBases(sv.sceneViewDecl(viewEntry())).size, 1);
  const twice = [
    { base_id: "b1", data_base64: b64(goodBase()) },
    { base_id: "b1", data_base64: b64(goodBase()) },
  ];
  assert.equal(sv.decodeSceneBases(sv.sceneViewDecl(viewEntry(twice))), null);
  assert.equal(
    sv.decodeSceneBases(sv.sceneViewDecl(viewEntry([{ base_id: "b1", data_base64: b64([1, raw(0xa0), []]) }]))),
    null,
  );
});

function replay() {
  const description = {
    summary: { replay_id: "r1", revision: 0 },
    scene_views: [
      { event_artifact_id: "event-000000000003", view: viewEntry(), first_frame_display_timestamp_us: 2000 },
    ],
  };
  const [source] = sv.replaySceneSources(description);
  const s = new sv.SceneSession();
  s.setSource(source, sv.decodeSceneBases(source.view));
  return { s, source };
}

const answerFor = (request, patch = {}) => ({
  ...streamAnswerIds(request),
  frame: { sequence: 4, timestamp_us: 2500, data_base64: b64(frame()) },
  coverage: "in_segment",
  ...patch,
});

test("scene session: frames follow the document's seeks", () => {
  const { s, source } = replay();
  assert.equal(source.key, "replay:r1@0/event-000000000003/plot");
  assert.equal(sv.sceneDisplayId(source), "scene:" + source.key);
  assert.equal(s.nextReplayRequest(), null);
  assert.equal(s.requestSeek(source.key, 10, 1), false);
  assert.equal(s.documentReady(source.key, 3000.9, 0), true);
  const request = s.nextReplayRequest();
  assert.equal(request.cursorUs, 3000);
  assert.equal(s.nextReplayRequest(), null);
  const r = s.completeReplay(request, answerFor(request));
  assert.equal(r.kind, "frame");
  assert.equal(r.message.frame.series[0].id, "s1");
  assert.equal(r.message.invalid, false);
  assert.equal(r.message.seek, 0);
  // A newer move while reading: the answer is dropped and the newest position read next.
  s.requestSeek(source.key, 4000, 1);
  const second = s.nextReplayRequest();
  s.requestSeek(source.key, 5000, 2);
  assert.equal(s.completeReplay(second, answerFor(second)), "superseded");
  const third = s.nextReplayRequest();
  assert.equal(third.cursorUs, 5000);
  // A frame that does not decode is shown as unavailable for that time only.
  const bad = s.completeReplay(
    third,
    answerFor(third, { frame: { sequence: 5, timestamp_us: 5000, data_base64: b64([1, "b9", [], []]) } }),
  );
  assert.equal(bad.message.invalid, true);
  assert.equal(bad.message.frame, null);
  assert.equal(bad.message.seek, 2);
  // Before the first frame: no frame, with the time frames start.
  s.requestSeek(source.key, 1000, 3);
  const early = s.nextReplayRequest();
  const none = s.completeReplay(early, answerFor(early, { frame: null, coverage: "before_first" }));
  assert.equal(none.message.availableFromUs, 2000);
  assert.deepEqual(plain(s.emptyMessage()), {
    sourceKey: source.key,
    generation: s.generation(),
    seek: 3,
    sequence: null,
    timestampUs: null,
    frame: null,
    invalid: false,
    coverage: null,
    availableFromUs: null,
  });
});

test("scene session: stale and failed answers", () => {
  const cases = [
    ["other view", { view_id: "x" }, "stale"],
    ["other generation", { request_generation: -1 }, "stale"],
    ["frame not a record", { frame: "x" }, "failed"],
    ["negative sequence", { frame: { sequence: -1, timestamp_us: 0, data_base64: "" } }, "failed"],
    ["coverage not text", { coverage: 3 }, "failed"],
  ];
  for (const [name, patch, expected] of cases) {
    const { s, source } = replay();
    s.documentReady(source.key, 0, 0);
    const request = s.nextReplayRequest();
    assert.equal(s.completeReplay(request, answerFor(request, patch)), expected, name);
  }
  const { s, source } = replay();
  s.documentReady(source.key, 0, 0);
  const request = s.nextReplayRequest();
  assert.equal(s.completeReplay(request, null), "failed");
  // A new document raises the generation: the former document's read is stale.
  s.requestSeek(source.key, 10, 1);
  const next = s.nextReplayRequest();
  s.documentReady(source.key, 0, 0);
  assert.equal(s.completeReplay(next, answerFor(next)), "stale");
  assert.equal(s.setSource(source, null), false);
});

test("scene pane HTML", () => {
  const { source } = replay();
  const bases = [...sv.decodeSceneBases(source.view).entries()];
  const parts = sp.renderScenePaneParts(
    {
      sourceKey: source.key,
      mode: "replay",
      sceneWidth: 160,
      sceneHeight: 90,
      bases,
      cursor: { startUs: 0, endUs: 9000, initialUs: 3000 },
    },
    { pickHint: 'Pick "two"', cursor: "Cursor", noFrame: "</script>" },
  );
  assert.match(parts.screen, /aspect-ratio:160 \/ 90/);
  assert.match(parts.screen, /title="Pick &quot;two&quot;"/);
  assert.match(
    parts.cursorSlot,
    /data-scene-cursor data-plorimeth-of="[^"]+" min="0" max="9000" step="1" value="3000"/,
  );
  assert.match(parts.below, /data-scene-readout hidden/);
  assert.equal(parts.scripts.indexOf("</script>"), parts.scripts.length - 9);
});
