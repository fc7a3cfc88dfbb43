import { test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { loadHostPage, plain } from "../test-support/load.mjs";

// The page's scripts with a stand-in document: elements are plain records, fetch answers
// from a table of recorded route answers ({failure: text} answers a failed status).
function page(routes = {}) {
  const elements = new Map();
  const element = (id) => {
    if (!elements.has(id))
      elements.set(id, {
        id,
        clientWidth: 900,
        clicks: 0,
        click() {
          this.clicks++;
        },
        classList: { toggle() {} },
        replaceChildren() {},
      });
    return elements.get(id);
  };
  const sent = [];
  const posted = [];
  const fetch = async (path, init = {}) => {
    const method = init.method || "GET";
    const answer = routes[method + " " + path];
    if (!answer) return { ok: false, text: async () => "Unknown resource" };
    if (answer.failure !== undefined) return { ok: false, text: async () => answer.failure };
    const value = typeof answer === "function" ? answer(init) : answer;
    if (value instanceof Uint8Array) return { ok: true, arrayBuffer: async () => value.slice().buffer };
    return { ok: true, json: async () => plain(value), text: async () => JSON.stringify(value) };
  };
  const loaded = loadHostPage({
    document: { getElementById: element },
    window: { devicePixelRatio: 1, webkit: { messageHandlers: { plorimeth: { postMessage: (m) => posted.push(m) } } } },
    location: { origin: "viewer://app" },
    crypto: globalThis.crypto,
    Blob,
    fetch,
  });
  loaded.context.sentMessages = sent;
  loaded.get("ReplayUI.modules.hostServices.send = (m) => sentMessages.push(m)");
  return { ...loaded, element, sent, posted };
}

test("tell and problem work before the inputs are known, and post only in self-test mode", () => {
  const p = page();
  p.modules.hostServices.problem(new Error("No route"));
  assert.equal(p.element("status").textContent, "No route");
  assert.deepEqual(p.posted, []);
  p.state.inputs = { names: [], testStage: "", verify: true };
  p.modules.hostServices.problem("plain text");
  assert.deepEqual(p.posted, ["FAIL plain text"]);
  const normalize = p.modules.viewer.normalizeInputs;
  assert.deepEqual(plain(normalize(null)), { names: [], testStage: "", verify: false });
  assert.deepEqual(plain(normalize({ names: ["a.rcrd", 3], testStage: 1, verify: "yes" })), {
    names: ["a.rcrd", "3"],
    testStage: "",
    verify: false,
  });
});

// One cause, one text: a file given on the command line (read by the application, which
// answers the system's text) and one chosen in the picker (read by the web view, which fails
// with a DOMException) say the same where the cause is the same. The web view's
// "NotReadableError" names no cause, so only the application's "Permission denied" is called
// so; and a failure after the file was read is never the file's.
test("a failed open says why in the same words from the command line and from the picker", async () => {
  // Where each road fails: `input` the application's answer for the input's bytes, `picked` the
  // web view's read of a chosen file, `opened` the answer for the posted bytes (both roads).
  const cases = [
    {
      what: "a missing file",
      input: "No such file or directory",
      picked: new DOMException("The object can not be found here.", "NotFoundError"),
      text: "No such file or directory",
    },
    {
      what: "an input its user may not read",
      input: "Permission denied",
      text: "the file cannot be read (permission denied)",
    },
    {
      what: "a chosen file the web view could not read",
      picked: new DOMException("The I/O read operation failed.", "NotReadableError"),
      text: "the file could not be read",
    },
    { what: "an input the system reads no other way", input: "Is a directory", text: "Is a directory" },
    { what: "a session folder the system refuses", opened: "Permission denied", text: "Permission denied" },
    { what: "an empty file", opened: "the file is empty", text: "the file is empty" },
    {
      what: "a file that holds no archive",
      opened: "the file is not a recording package (not a ZIP archive)",
      text: "the file is not a recording package (not a ZIP archive)",
    },
    {
      what: "an archive cut short",
      opened: "Not a zip archive",
      text: "the file is truncated or damaged (Not a zip archive)",
    },
    {
      what: "a package without its metadata",
      opened: "no recording.json in the package",
      text: "no recording.json in the package",
    },
  ];
  const unreadable = (error) =>
    new (class extends File {
      arrayBuffer() {
        return Promise.reject(error);
      }
    })([], "x.rcrd");
  for (const c of cases) {
    const roads = [];
    if (c.input !== undefined) roads.push(["input", { "GET /sample/0": { failure: c.input } }, (v) => v.openSample(0)]);
    if (c.picked !== undefined) roads.push(["picked", {}, (v) => v.openPicked(unreadable(c.picked))]);
    if (c.opened !== undefined) {
      const routes = { "GET /sample/0": new Uint8Array([1]), "POST /replay/open": { failure: c.opened } };
      roads.push(["input", routes, (v) => v.openSample(0)]);
      roads.push(["picked", routes, (v) => v.openPicked(new File(["x"], "x.rcrd"))]);
    }
    for (const [road, routes, open] of roads) {
      const p = page(routes);
      p.state.inputs = { names: ["x.rcrd"], testStage: "", verify: false };
      await assert.rejects(
        open(p.modules.viewer),
        { message: "Could not open x.rcrd: " + c.text },
        c.what + ", " + road,
      );
    }
  }
});

test("library date lines never show an invalid date", () => {
  const recordedAtText = page().modules.viewer.recordedAtText;
  const cases = [
    [null, ""],
    [42, ""],
    [{ at: 1 }, ""],
    ["   ", ""],
    ["last Tuesday", "last Tuesday"],
    ["1", "1"],
    ["2024-13-45T99:00:00Z", "2024-13-45T99:00:00Z"],
  ];
  for (const [value, expected] of cases) assert.equal(recordedAtText(value), expected, JSON.stringify(value));
  const shown = recordedAtText("2024-05-01T10:00:00Z");
  assert.ok(shown !== "" && !shown.includes("Invalid"), shown);
});

test("base64 packing in slices round-trips large bodies", () => {
  const p = page();
  const bytes = Uint8Array.from({ length: 70000 }, (_, i) => (i * 7) & 255);
  const text = p.modules.hostServices.pack64(bytes);
  assert.equal(text, Buffer.from(bytes).toString("base64"));
  assert.deepEqual([...p.modules.hostServices.unpack64(text)].slice(0, 5), [0, 7, 14, 21, 28]);
});

const spatialDescriptor = (extra) => ({
  format_id: "sample-stream",
  format_version: 2,
  frame_size_bytes: 8,
  timebase: { samples_per_second: { numerator: 3, denominator: 1 } },
  channels: [
    { id: "a", sample_type: "i16" },
    { id: "b", sample_type: "f32" },
  ],
  ...extra,
});

test("Spatial archive frame layout", () => {
  const layout = page().modules.archiveViews.spatialFrameLayout;
  assert.deepEqual(plain(layout(spatialDescriptor())), {
    frameSize: 8,
    channels: [
      { channelId: "a", type: "i16", offset: 2 },
      { channelId: "b", type: "f32", offset: 4 },
    ],
  });
  const failures = [
    [spatialDescriptor({ format_version: 3 }), "Unsupported Spatial sample stream version."],
    [spatialDescriptor({ format_id: "other" }), "Unsupported Spatial sample stream version."],
    [spatialDescriptor({ format_version: 1, frame_size_bytes: 8 }), "Unsupported Spatial sample type: f32"],
    [spatialDescriptor({ channels: [{ id: "a", sample_type: "u8" }] }), "Unsupported Spatial sample type: u8"],
    [spatialDescriptor({ frame_size_bytes: 9 }), "Spatial frame size does not match the channels."],
  ];
  for (const [descriptor, message] of failures) assert.throws(() => layout(descriptor), { message });
});

function frameBytes(frames) {
  const bytes = new Uint8Array(frames.length * 8);
  const view = new DataView(bytes.buffer);
  frames.forEach(([service, a, b], i) => {
    view.setUint8(i * 8, service);
    view.setUint8(i * 8 + 1, 255 ^ service);
    view.setInt16(i * 8 + 2, a, true);
    view.setFloat32(i * 8 + 4, b, true);
  });
  return Buffer.from(bytes).toString("base64");
}

test("Spatial archive frames: the frame shown at a rounded frame time is that frame", () => {
  const p = page();
  const entries = {
    "artifacts/s/frames/packed-index.json": {
      frame_count: 4,
      segments: [{ absolute_start_time_us: 1000 }],
      chunks: [{ codec: "none", body_file: "frames/0.bin", first_sample_index: 0, frame_count: 4 }],
    },
    "artifacts/s/frames/0.bin": frameBytes([
      [0, 1, 0.5],
      [0, 2, NaN],
      [8, 3, 1],
      [1, 4, 2],
    ]),
  };
  const frames = p.modules.archiveViews.spatialFrames(entries, "artifacts/s/", spatialDescriptor());
  // A period of 333333.33 µs: frame times 1000, 334333, 667667, 1001000.
  assert.equal(frames.endUs, 1001000);
  const at = p.modules.archiveViews.spatialFrameAt;
  const cases = [
    [1000, 0, 1000],
    [334332, 0, 1000],
    [334333, 1, 334333],
    [667667, 2, 667667],
    [1001000, 3, 1001000],
  ];
  for (const [cursor, index, time] of cases) {
    const { frame, frameTimeUs } = at(frames, cursor);
    assert.equal(frame.samples[0].raw_value, index + 1, "cursor " + cursor);
    assert.equal(frameTimeUs, time);
  }
  assert.equal(at(frames, 334333).frame.samples[1].raw_value, null, "a value that is not finite becomes null");
  assert.equal(at(frames, 667667).frame.service, 8);
  assert.throws(() => at(frames, 2000000), { message: "Frame outside the recording range." });

  const broken = [
    [
      {
        ...entries,
        "artifacts/s/frames/packed-index.json": { ...entries["artifacts/s/frames/packed-index.json"], segments: [] },
      },
      "This viewer does not yet support this timeline format.",
    ],
    [
      {
        ...entries,
        "artifacts/s/frames/packed-index.json": {
          ...entries["artifacts/s/frames/packed-index.json"],
          segments: [{ absolute_start_time_us: 0, window_samples: 10 }],
        },
      },
      "This viewer does not yet support this timeline format.",
    ],
    [{ ...entries, "artifacts/s/frames/0.bin": frameBytes([[0, 1, 1]]) }, "Incomplete frame block."],
  ];
  for (const [e, message] of broken)
    assert.throws(() => p.modules.archiveViews.spatialFrames(e, "artifacts/s/", spatialDescriptor()), { message });
  const corrupt = p.modules.archiveViews.spatialFrames(
    {
      ...entries,
      "artifacts/s/frames/0.bin": frameBytes([
        [0, 1, 1],
        [0, 1, 1],
        [0, 1, 1],
        [0, 1, 1],
      ]).replace(/^A/, "B"),
    },
    "artifacts/s/",
    spatialDescriptor(),
  );
  assert.throws(() => at(corrupt, 1000), { message: "Corrupt frame." });
});

function varint(value) {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    out.push(byte);
  } while (value > 0);
  return out;
}

function rasterChunk(sequence, key, timestampUs, payload, dependency) {
  const record = [
    ...varint(timestampUs - 100),
    ...varint(key ? 0 : 1),
    ...varint(4),
    ...varint(payload.length),
    ...payload,
    ...varint(sequence),
  ];
  return {
    record,
    chunk: {
      codec: "none",
      body_file: "chunks/body.bin",
      body_offset: 0,
      body_len: record.length,
      metadata: { record_count: 1, base_timestamp: 100 },
      raster: {
        view_id: "cam",
        sequence,
        timestamp_us: timestampUs,
        key,
        payload_bytes: payload.length,
        dependency_start_sequence: dependency,
      },
    },
  };
}

test("raster archive packets are read and checked against the index", () => {
  const p = page();
  const descriptor = {
    event_kinds: [
      { index: 0, id: "key" },
      { index: 1, id: "delta" },
    ],
  };
  const view = { view_id: "cam", key_event_kind_id: "key", delta_event_kind_id: "delta" };
  const packet = p.modules.archiveViews.rasterPacket;
  const { record, chunk } = rasterChunk(7, true, 5000, [1, 2, 3], 7);
  assert.deepEqual(plain(packet(chunk, Uint8Array.from(record), descriptor, view)), {
    key: true,
    sequence: 7,
    timestampUs: 5000,
    data: "AQID",
  });
  const failures = [
    [{ ...chunk, codec: "zstd" }, record, "Unsupported video track compression."],
    [{ ...chunk, body_len: record.length + 1 }, record, "Unsupported video block."],
    [{ ...chunk, metadata: { record_count: 2, base_timestamp: 100 } }, record, "Unsupported video block."],
    [
      { ...chunk, raster: { ...chunk.raster, timestamp_us: 5001 } },
      record,
      "The video packet does not match the index.",
    ],
    [{ ...chunk, raster: { ...chunk.raster, key: false } }, record, "The video packet does not match the index."],
    [{ ...chunk, raster: { ...chunk.raster, sequence: 8 } }, record, "Invalid video packet sequence number."],
    [{ ...chunk, body_len: 2 }, record, "Corrupt video packet field."],
  ];
  for (const [c, bytes, message] of failures)
    assert.throws(() => packet(c, Uint8Array.from(bytes), descriptor, view), { message });
  const tooLong = Uint8Array.from([0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01]);
  assert.throws(() => p.modules.archiveViews.readVarint(tooLong, 0, tooLong.length), {
    message: "Corrupt video packet field.",
  });
});

test("raster archive seeks decode from the target's key frame", () => {
  const pageFrames = page().modules.archiveViews.rasterPageFrames;
  const frames = [
    rasterChunk(1, true, 1000, [1], 1).chunk,
    rasterChunk(2, false, 2000, [1], 1).chunk,
    rasterChunk(3, true, 3000, [1], 3).chunk,
    rasterChunk(4, false, 4000, [1], 3).chunk,
  ];
  const sequences = (cursor, origin) => pageFrames(frames, cursor, origin).map((f) => f.raster.sequence);
  assert.deepEqual(sequences(2500, 0), [1, 2]);
  assert.deepEqual(sequences(4000, 0), [3, 4]);
  assert.deepEqual(sequences(1500, 2000), [3], "cursor times are display times");
  const orphan = [rasterChunk(2, false, 2000, [1], 1).chunk];
  assert.throws(() => pageFrames(orphan, 2000, 0), { message: "Missing video keyframe." });
});

test("Spatial archive model must match its descriptor", async () => {
  const p = page();
  const model = Buffer.from("glTF-model-bytes");
  const sha256 = createHash("sha256").update(model).digest("hex");
  const parts = p.modules.archiveViews.spatialParts;
  const view = { model: { byteLen: model.length, sha256: "0".repeat(64) } };
  await assert.rejects(parts({ "a/model.glb": model.toString("base64") }, "a/", spatialDescriptor(), view), {
    message: "The model does not match the recording descriptor.",
  });
  assert.equal(await p.modules.hostServices.sha256Hex(Uint8Array.from(model)), sha256);
});

// The pane's frames (pane-frames.js): the one shown and those the next documents are made in,
// the documents written into them, in order, and a load of the last one, which listens first
// (as its first script says once it is read), with or without a laid-out plot. `shown` is the
// turn of the document in the frame shown.
function paneFrames() {
  const written = [];
  // The number of the view each document was written for (its first script's argument).
  const views = [];
  const frames = [];
  const frame = (id) => {
    const listeners = new Set();
    const f = {
      id,
      title: "",
      inert: false,
      turn: 0,
      contentDocument: null,
      contentWindow: {},
      addEventListener: (type, listener) => listeners.add(listener),
      setAttribute: () => {},
      removeAttribute: () => {},
      after: (other) => frames.push(other),
      remove: () => frames.splice(frames.indexOf(f), 1),
      set srcdoc(text) {
        const epoch = /name="view-epoch" content="(\d+)"/.exec(text);
        f.turn = epoch ? Number(epoch[1]) : 0;
        if (!epoch) return;
        written.push(f.turn);
        views.push(Number(/\)\(\d+,(\d+),\{controlKey:/.exec(text)[1]));
      },
      listeners,
    };
    return f;
  };
  frames.push(frame("pane"));
  const pane = {
    written,
    views,
    byId: (id) => frames.find((f) => f.id === id),
    create: () => frame(""),
    get shown() {
      return pane.byId("pane").turn;
    },
    load(plot, win) {
      const f = frames.find((x) => x.turn === written.at(-1));
      const meta = { content: String(f.turn) };
      const wrap = { getClientRects: () => (plot ? [{ width: 800 }] : []) };
      f.contentDocument = {
        scrollingElement: { scrollTop: 0 },
        querySelector: (selector) =>
          selector === 'meta[name="view-epoch"]' ? meta : selector === "[data-plorimeth-canvas-wrap]" ? wrap : null,
      };
      win.paneListening(f.turn);
      for (const listener of [...f.listeners]) listener();
    },
  };
  return pane;
}

// The host page with the pane's frames, a status line and the rest of the page's elements.
function hostPageWithFrames() {
  const pane = paneFrames();
  const status = { textContent: "", classList: { toggle: (name, on) => (status.failed = on) } };
  const elements = { views: {}, status };
  const win = { devicePixelRatio: 1 };
  const p = loadHostPage({
    document: {
      getElementById: (id) => pane.byId(id) || elements[id],
      createElement: pane.create,
      dispatchEvent: () => true,
    },
    window: win,
    location: { origin: "viewer://app" },
    performance: { timeOrigin: 0 },
    CustomEvent: class {},
  });
  return { p, pane, status, win, load: (plot = true) => pane.load(plot, win) };
}

test("a display settles once its document has loaded and its plot's size was taken in without a new document", async () => {
  // Steps: "load" (with a plot, or "bare" without), "report" (kept, or "report-new" that writes
  // the document again), "fit" (a load after which the view fits the plot's height anew),
  // "resize" (a window resize waiting); each with whether the display is settled after it.
  const cases = [
    [
      "a plot reported at the width it was drawn for",
      [
        ["load", false],
        ["report", true],
      ],
    ],
    [
      "a report that writes the document again",
      [
        ["load", false],
        ["report-new", false],
        ["load", false],
        ["report", true],
      ],
    ],
    [
      "a report before the load",
      [
        ["report", false],
        ["load", true],
      ],
    ],
    ["a view without a plot", [["bare", true]]],
    [
      "a load that fits the plot anew",
      [
        ["fit", false],
        ["load", false],
        ["report", true],
      ],
    ],
    [
      "a window resize waiting",
      [
        ["load", false],
        ["report", true],
        ["resize", false],
      ],
    ],
  ];
  for (const [name, steps] of cases) {
    const { p, pane: frame, load } = hostPageWithFrames();
    let pending = Promise.resolve();
    let fit = false;
    const redraw = () => {
      pending = p.modules.hostServices.display(0);
    };
    p.state.views = [
      {
        mode: "waveform",
        load: async () => ({
          html: "",
          handle: (action, payload) => (action === "reportViewport" && payload.width !== 800 ? redraw() : undefined),
          shown: () => (fit ? redraw() : undefined),
        }),
      },
    ];
    await p.modules.hostServices.display(0);
    const settled = p.modules.hostServices.displaySettled;
    for (const [step, expected] of steps) {
      fit = step === "fit";
      if (step === "load" || step === "fit" || step === "bare") load(step !== "bare");
      if (step === "report" || step === "report-new")
        p.modules.hostServices.handlePane(frame.written[frame.written.length - 1], "reportViewport", {
          width: step === "report" ? 800 : 700,
        });
      if (step === "resize") p.state.resizeTimer = 1;
      await pending;
      assert.equal(settled(), expected, name + ", after " + step);
    }
  }
});

test("what a view's document showed and had not settled goes to the next document of that view", async () => {
  const { p, pane: frame, win, load } = hostPageWithFrames();
  // Each load waits until the test lets it go, as a view read on its way would; `begin`
  // starts a display and gives what ends it: the load, the document written and loaded, as
  // its turn and the number of its view.
  let answer = null;
  const view = (mode) => ({
    mode,
    load: () => new Promise((resolve) => (answer = () => resolve({ html: "", handle: () => {} }))),
  });
  p.state.views = [view("waveform"), view("meters")];
  const begin = (index) => {
    const shown = p.modules.hostServices.display(index);
    return async () => {
      answer();
      await shown;
      load(true);
      return [frame.written.at(-1), frame.views.at(-1)];
    };
  };
  const keep = ([turn, v], text) => win.keepPaneView(turn, v, text);
  const kept = ([turn, v]) => win.keptPaneView(turn, v);
  const first = await begin(0)();
  assert.equal(win.paneIsCurrent(first[0]), true);
  keep(first, "zoomed");
  // The document's own action began the next document: its posts are refused, and what it
  // goes on to show is kept for the next one.
  const answerNext = begin(0);
  assert.equal(win.paneIsCurrent(first[0]), false, "refused while its successor is on its way");
  keep(first, "zoomed more");
  const next = await answerNext();
  assert.equal(win.paneIsCurrent(next[0]), true);
  assert.equal(next[1], first[1], "the same view");
  assert.equal(kept(next), "zoomed more");
  keep(next, "panned");
  // Another view takes nothing the waveform's documents kept, before or after it was written;
  // the waveform's last record waits for the waveform's next document.
  const answerMeters = begin(1);
  keep(next, "a step while the other view loads");
  const meters = await answerMeters();
  assert.notEqual(meters[1], next[1]);
  keep(next, "a step before the other view's document took the frame");
  assert.equal(kept(meters), null);
  keep(meters, "the meters' own");
  const back = await begin(0)();
  assert.equal(kept(back), "a step before the other view's document took the frame", "back on the waveform");
  assert.equal(kept(await begin(1)()), "the meters' own", "and on the meters");
  // A recording opened anew keeps nothing of the last one's views.
  p.state.views = [view("waveform")];
  assert.equal(kept(await begin(0)()), null);
});

test("a redraw that fails is said, and the document the frame holds answers again", async () => {
  const { p, pane: frame, status, win, load } = hostPageWithFrames();
  // The waveform's load answers once, then fails as a read the program could not answer does;
  // its document's posts ask for a redraw, or for the other view.
  const loads = [];
  const view = (mode) => ({
    mode,
    load: () => {
      loads.push(mode);
      if (loads.length > 2) return Promise.reject(new Error("The viewer could not answer this request"));
      return Promise.resolve({
        html: "",
        handle: (action) => p.modules.hostServices.display(action === "redraw" ? 0 : 1),
      });
    },
  });
  p.state.views = [view("waveform"), view("meters")];
  // Documents without a plot, shown as they load.
  await p.modules.hostServices.display(0);
  load(false);
  await p.modules.hostServices.display(0);
  load(false);
  const shown = frame.written.at(-1);
  assert.equal(frame.shown, shown, "the redraw is shown");
  for (const action of ["redraw", "another view"]) {
    status.textContent = "";
    p.modules.hostServices.handlePane(shown, action, {});
    await new Promise((resolve) => setTimeout(resolve, 0));
    assert.equal(status.textContent, "The viewer could not answer this request", action + ": said");
    assert.equal(status.failed, true, action);
    assert.equal(win.paneIsCurrent(shown), true, action + ": the shown document's next post is taken");
    assert.equal(frame.written.at(-1), shown, action + ": no document was written");
  }
});

test("a load still on its way when a display after it failed changes nothing, and turns only grow", async () => {
  const { p, pane: frame, load } = hostPageWithFrames();
  // Each load waits until the test answers it, with a document or a failure.
  const pending = [];
  const view = (mode) => ({
    mode,
    load: (turn) =>
      new Promise((resolve, reject) =>
        pending.push({ turn, answer: () => resolve({ html: mode, handle: () => {} }), fail: reject }),
      ),
  });
  p.state.views = [view("waveform"), view("other")];
  const services = p.modules.hostServices;
  const first = services.display(0);
  pending.shift().answer();
  await first;
  load(false);
  const shown = frame.written.at(-1);
  // A redraw of the waveform, held; the other view chosen, failing; the waveform drawn anew.
  const late = services.display(0);
  const held = pending.shift();
  const other = services.display(1).catch(() => {});
  pending.shift().fail(new Error("The viewer could not answer this request"));
  await other;
  assert.equal(p.state.turn, shown, "the shown document stands again");
  const newer = services.display(0);
  const next = pending.shift();
  assert.ok(next.turn > held.turn, "a new turn, not one a load still holds: " + [held.turn, next.turn]);
  next.answer();
  await newer;
  load(false);
  assert.equal(frame.written.at(-1), next.turn);
  assert.equal(frame.shown, next.turn, "and shown");
  held.answer();
  await late;
  assert.equal(frame.written.at(-1), next.turn, "the late load wrote nothing");
  assert.equal(p.state.turn, next.turn);
});
