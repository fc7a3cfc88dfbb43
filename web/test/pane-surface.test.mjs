import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary } from "../test-support/load.mjs";

const ui = loadLibrary().ui;
const surface = ui.modules.plorimethSurface;

const bucket = (x, lo, hi) => ({
  x_bucket_index: x,
  t_start_us: x * 10,
  y_min: lo,
  y_max: hi,
  y_last: hi,
  sample_count: 1,
});
function state(over = {}, input = {}) {
  const model = ui.v.buildPlorimethRenderModel({
    text: ui.labels,
    view: {
      replay: { replay_id: "r" },
      projection: {
        visible_start_us: 0,
        visible_end_us: 100,
        channels: [{ channel_id: "a", name: "Amp", unit: "V", buckets: [bucket(0, 0.123, 1), bucket(1, 2, 4.567)] }],
      },
    },
    replays: [{ replay_id: "r", name: "Run" }],
    drawSource: { replayId: "r", requestToken: 1 },
    liveAvailable: false,
    ...input,
  });
  return {
    visible: true,
    model,
    requestToken: 1,
    viewport: {},
    displayMode: "waveform",
    displayModes: ["waveform"],
    ...over,
  };
}
// The value of one attribute of the first element carrying `marker`, unescaped.
function attribute(html, marker, name) {
  const at = html.indexOf(marker);
  assert.ok(at >= 0, marker);
  const tag = html.slice(html.lastIndexOf("<", at), html.indexOf(">", at));
  const m = new RegExp(" " + name + '="([^"]*)"').exec(tag);
  return m
    ? m[1]
        .replace(/&quot;/g, '"')
        .replace(/&#39;/g, "'")
        .replace(/&lt;/g, "<")
        .replace(/&gt;/g, ">")
        .replace(/&amp;/g, "&")
    : null;
}

test("collapsed document and empty input", () => {
  const html = ui.render(state({ visible: false }));
  assert.match(html, /^<div data-plorimeth-toggle="collapsed"[^>]*title="Show"[^>]*>.*PLORIMETH<\/div>$/);
  assert.equal(ui.render(null), "");
});

test("canvas sizes are clamped", () => {
  const cases = [
    [{ plotPixelWidth: 50, plotPixelHeight: 1000, devicePixelRatio: 0.5 }, [80, 800, 80, 800]],
    [{ plotPixelWidth: 400.4, plotPixelHeight: 200, devicePixelRatio: 2 }, [400, 200, 800, 400]],
    [{}, [640, 180, 640, 180]],
    [{ plotPixelWidth: -5, plotPixelHeight: NaN, devicePixelRatio: 9 }, [640, 180, 2560, 720]],
  ];
  for (const [viewport, expected] of cases) {
    const s = surface.plorimethCanvasCssSize(viewport);
    assert.deepEqual([s.cssWidth, s.cssHeight, s.deviceWidth, s.deviceHeight], expected, JSON.stringify(viewport));
  }
  const html = ui.render(state({ viewport: { plotPixelWidth: 50, plotPixelHeight: 1000, devicePixelRatio: 0.5 } }));
  assert.equal(attribute(html, "data-plorimeth-canvas ", "width"), "80");
  assert.equal(attribute(html, "data-plorimeth-canvas ", "height"), "800");
});

test("the display button cycles through the display modes", () => {
  assert.ok(!ui.render(state()).includes("data-plorimeth-display-mode="), "one mode: no button");
  const modes = ["waveform", "meters", "spatial"];
  const cases = [
    ["waveform", "meters"],
    ["meters", "spatial"],
    ["spatial", "waveform"],
  ];
  for (const [shown, next] of cases) {
    const html = ui.render(state({ displayModes: modes, displayMode: shown, spatial: {} }));
    assert.equal(attribute(html, "data-plorimeth-display-mode=", "data-plorimeth-display-mode"), shown);
    assert.equal(
      attribute(html, "data-plorimeth-display-mode=", "onclick"),
      'plorimethPost("setDisplayMode",{"display_mode":"' + next + '"})',
    );
  }
});

test("chip tooltip, escaping and embedded JSON", () => {
  const html = ui.render(state());
  assert.equal(
    attribute(html, 'data-plorimeth-channel-row="a"', "title"),
    "Amp (V) [0.12..4.57] -- Click a channel: drag = offset, wheel = gain. None selected: drag/wheel = pan/zoom time.",
  );
  const hostile = state(
    {},
    {
      view: {
        replay: { replay_id: "r" },
        projection: { channels: [{ channel_id: "c", name: 'x"</script><b>', buckets: [] }] },
      },
    },
  );
  hostile.model.navTargets = [
    { key: 'marker:"q"', kind: "marker", id: '"q"', label: 'say "hi"', count: 1, truncated: false, selected: true },
  ];
  const out = ui.render(hostile);
  assert.equal((out.match(/<\/script>/g) || []).length, 1, "only the pane script's own end tag");
  assert.ok(!out.includes('x"</script>') && out.includes("x&quot;&lt;/script&gt;&lt;b&gt;"));
  assert.equal(attribute(out, "data-plorimeth-nav-label=", "data-plorimeth-nav-label"), 'say "hi"');
  assert.equal(attribute(out, "data-plorimeth-nav-label=", "data-plorimeth-nav-target"), '"marker:\\"q\\""');
  assert.match(out, /say &quot;hi&quot; \(1\)<\/button>/);
  assert.equal(surface.plorimethEscapeHtml(`<a href='x'>&"`), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;");
  assert.equal(surface.plorimethScriptJson({ t: "</script>\u2028" }), '{"t":"\\u003c/script>\\u2028"}');
});

test("each screen is registered once, and the screen table refuses a screen it could not show", () => {
  const table = loadLibrary().modules.screenTable;
  assert.deepEqual([...table.kinds()].sort(), ["meters", "raster", "scene", "spatial", "waveform"]);
  const refused = [
    [{ kind: "raster", shows: () => false }, "The screen raster is registered twice"],
    [{ kind: "other", fallback: true }, "The screen other is a second fallback"],
    [{ kind: "other" }, "The screen other does not say when it is shown"],
    [{ shows: () => true }, "A screen is registered without its kind"],
  ];
  for (const [screen, message] of refused) assert.throws(() => table.register(screen), { message });
  assert.equal(table.kinds().length, 5);
});

test("screen mode, active controls and XY pane", () => {
  const modes = [
    [{ displayMode: "meters", displayModes: ["waveform"] }, "waveform"],
    [{ displayMode: "meters", displayModes: ["meters"] }, "meters"],
    [{ displayMode: "raster:k", raster: {} }, "raster"],
    [{ displayMode: "scene:k" }, "waveform"],
    [{ displayMode: "spatial", spatial: {} }, "spatial"],
  ];
  for (const [s, mode] of modes) assert.equal(surface.plorimethScreenMode(s), mode, JSON.stringify(s));
  const active = state({}, { activeChannelId: "a", channelDisplay: { a: { gain: 1.5, offset: -0.333 } } });
  active.model.xy = {
    pair: { xChannelId: "a", yChannelId: "b" },
    pick: { axis: "x", initial: false, keepChannelId: "b" },
    status: "error",
    error: "XY unavailable",
    xName: "Amp",
    yName: "B",
    points: [],
    cursor: { startUs: 0, endUs: 1000000, valueUs: 250000 },
    text: {},
  };
  const html = ui.render(active);
  assert.equal(attribute(html, "data-plorimeth-channel-gain", "value"), "1.5x");
  assert.equal(attribute(html, "data-plorimeth-channel-offset", "value"), "-0.33");
  assert.equal(attribute(html, "<button data-plorimeth-channel-reset", "data-plorimeth-set"), "1");
  assert.match(html, /data-plorimeth-xy-prompt="x" role="status"[^>]*>Select the X channel</);
  assert.match(html, /data-plorimeth-xy-status="error"[^>]*>XY unavailable</);
  assert.match(html, /data-plorimeth-xy-cursor-text[^>]*>0\.250 s</);
  assert.equal(
    attribute(html, 'data-plorimeth-channel-row="a"', "onclick"),
    'plorimethPost("xyChoose",{"channel_id":"a"})',
  );
});
