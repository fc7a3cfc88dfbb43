import { test } from "node:test";
import assert from "node:assert/strict";
import { loadLibrary, plain } from "../test-support/load.mjs";

const ui = loadLibrary().ui;
const { splitHttpsLinks, safeHttpsUrl } = ui.modules.externalLinks;

test("text catalog: the desktop keys and their words", () => {
  const ids = ui.v.PLORIMETH_TEXT_IDS;
  assert.equal(Object.keys(ids).length, 160);
  assert.equal(Object.keys(ui.labels).length, 116);
  assert.deepEqual(plain(ui.labels.title), {
    embedded: {
      presentation_id: "talvoro-plorimeth-title",
      owner: "provider",
      purpose: "plorimeth_ui_label",
      locale: null,
      text: "Plorimeth",
      severity: "info",
    },
  });
  const words = [
    ["markerNavSetLabel", "Jump to:"],
    [
      "timingQuantizedHelp",
      "Time values marked \u2248 can differ from the exact sample time by less than 1 microsecond.",
    ],
    ["deleteControl", "Move to Archive"],
    ["spatialOrbitHelp", "Left-drag to orbit; right-drag or Ctrl+left-drag to pan; scroll to zoom"],
    ["qualityGap", "Data gap"],
  ];
  for (const [key, text] of words) assert.equal(ui.labels[key].embedded.text, text, key);
  const withoutText = Object.keys(ids).filter((key) => !(key in ui.labels));
  assert.equal(withoutText.length, 44);
  assert.ok(
    withoutText.every((key) => ids[key].startsWith("talvoro-device-")),
    "only device texts are missing",
  );
  assert.ok("deviceControlTitle" in ids && "terminalConfirm" in ids);
});

test("catalog building: first object wins, values trimmed, blanks become null", () => {
  const catalog = ui.v.buildPlorimethTextCatalogFromPresentationObjects([
    { presentation_id: " talvoro-plorimeth-title ", purpose: " p ", text: "  First ", severity: "  " },
    { presentation_id: "talvoro-plorimeth-title", purpose: "p", text: "Second", severity: "info" },
    { presentation_id: "talvoro-plorimeth-control-hide", text: "Hide" },
    { presentation_id: "not-a-key", text: "x" },
  ]);
  assert.deepEqual(Object.keys(catalog), ["title", "hide"]);
  assert.deepEqual(plain(catalog.title.embedded), {
    presentation_id: "talvoro-plorimeth-title",
    owner: "provider",
    purpose: "p",
    locale: null,
    text: "First",
    severity: null,
  });
  assert.equal(catalog.hide.embedded.purpose, null);
});

test("link splitting", () => {
  const long = "https://example.org/" + "a".repeat(2049 - 20);
  assert.equal(long.length, 2049);
  const cases = [
    {
      text: "See https://example.org/docs/page.",
      parts: [
        { kind: "text", text: "See " },
        { kind: "link", url: "https://example.org/docs/page" },
        { kind: "text", text: "." },
      ],
    },
    {
      text: "(https://a.example/x?y=1), then 'https://b.example'!",
      parts: [
        { kind: "text", text: "(" },
        { kind: "link", url: "https://a.example/x?y=1" },
        { kind: "text", text: "), then '" },
        { kind: "link", url: "https://b.example" },
        { kind: "text", text: "'!" },
      ],
    },
    {
      text: "login https://user:pw@example.org/ now",
      parts: [{ kind: "text", text: "login https://user:pw@example.org/ now" }],
    },
    { text: "plain http://example.org/ only", parts: [{ kind: "text", text: "plain http://example.org/ only" }] },
    { text: long, parts: [{ kind: "text", text: long }] },
    { text: "https://", parts: [{ kind: "text", text: "https://" }] },
    { text: "", parts: [] },
  ];
  for (const c of cases) assert.deepEqual(plain(splitHttpsLinks(c.text)), c.parts, c.text.slice(0, 60));
  assert.equal(safeHttpsUrl("https://example.org/" + "a".repeat(2048 - 20)).length, 2048);
});

test("panel theme: 85 tokens with the telling values", () => {
  const { PANEL_THEME_TOKENS, PANEL_THEME_VIVID_TOKENS } = ui.modules.panelTheme;
  assert.equal(PANEL_THEME_TOKENS.length, 85);
  assert.equal(new Set(PANEL_THEME_TOKENS.map((t) => t[0])).size, 85);
  assert.equal(PANEL_THEME_VIVID_TOKENS.length, 15);
  const byName = Object.fromEntries(PANEL_THEME_TOKENS.map(([name, dark, light]) => [name, [dark, light]]));
  const telling = {
    "--sx-bg": ["#1e1e1e", "#f3f3f3"],
    "--sx-plot-bg": ["#171d20", "#e4ecef"],
    "--sx-plot-nav-cursor": ["#ff3b30", "#e00000"],
    "--sx-plot-tag-bg": ["rgba(8, 12, 14, 0.85)", "rgba(255, 255, 255, 0.88)"],
    "--sx-accent-border": ["#436080", "#94b6da"],
    "--sx-ch-3": ["#d7a0c4", "#aa3675"],
    "--sx-mk-5": ["#b8a0e8", "#7347c2"],
  };
  for (const [name, values] of Object.entries(telling)) assert.deepEqual(byName[name], values, name);
  const css = ui.theme;
  // Light rules after the vivid dark rule; vivid light after light.
  const at = (s) => css.indexOf(s);
  assert.ok(at("body.sx-vivid {") < at("body.sx-force-light {"));
  assert.ok(at("body.sx-force-light {") < at("body.sx-force-light.sx-vivid {"));
  assert.ok(css.includes("--sx-plot-bg: #e4ecef;"));
});

test("the namespace is read-only", () => {
  assert.deepEqual(Object.keys(ui), ["labels", "meter", "raster", "render", "scene", "theme", "v", "xy"]);
  assert.equal(Object.isExtensible(ui), false);
  assert.throws(() => {
    "use strict";
    ui.labels = {};
  });
});
