// panelTheme: colours and shared styles of every pane document. The canvases read the same
// custom properties to paint, so a theme switch needs only the body class.
ReplayUI.define("panelTheme", function (exports) {
  "use strict";

  // [token, dark, light]; dark is the default on the document root.
  const PANEL_THEME_TOKENS = [
    ["--sx-bg", "#1e1e1e", "#f3f3f3"],
    ["--sx-bg-card", "#252526", "#ffffff"],
    ["--sx-bg-inset", "#1a1a1a", "#e9edef"],
    ["--sx-bg-raised", "#2d2d30", "#ffffff"],
    ["--sx-bg-deep", "#141414", "#dde3e6"],
    ["--sx-border", "#3c3c3c", "#c8cfd3"],
    ["--sx-border-soft", "#2f3336", "#dce2e5"],
    ["--sx-border-strong", "#5a5f63", "#9aa6ad"],
    ["--sx-text", "#c6c6c6", "#1f1f1f"],
    ["--sx-text-bright", "#e8e8e8", "#0f0f0f"],
    ["--sx-text-dim", "#9a9a9a", "#55606a"],
    ["--sx-text-faint", "#6e7479", "#8a949b"],
    ["--sx-section-bg", "#202325", "#f8fafb"],
    ["--sx-section-border", "#33383b", "#d4dbdf"],
    ["--sx-section-divider", "#2a2e31", "#e1e6e9"],
    ["--sx-head", "#b5c2c7", "#2f4650"],
    ["--sx-head-bright", "#dce6ea", "#12262e"],
    ["--sx-head-dim", "#7f8b90", "#62747c"],
    ["--sx-cool-text", "#a9b9c0", "#3d5159"],
    ["--sx-cool-dim", "#879196", "#66767d"],
    ["--sx-info-bg", "#1d2d3a", "#e3eef8"],
    ["--sx-info-border", "#35526b", "#9dbbd6"],
    ["--sx-info-fg", "#9cc3e4", "#1f4f7a"],
    ["--sx-ok-bg", "#1c3024", "#e2f3e7"],
    ["--sx-ok-border", "#35603f", "#94c8a2"],
    ["--sx-ok-fg", "#8fd19e", "#1b6b34"],
    ["--sx-ok-dim", "#5f8f6a", "#4d8a5c"],
    ["--sx-ok-bright", "#b5f0c2", "#0f5a26"],
    ["--sx-danger-bg", "#3a1f22", "#fbe7e8"],
    ["--sx-danger-border", "#7a3b42", "#e0a1a8"],
    ["--sx-danger-fg", "#f0a3a8", "#9b2330"],
    ["--sx-danger-dim", "#a8676d", "#b8545e"],
    ["--sx-danger-strong", "#c4414d", "#b3202e"],
    ["--sx-danger-strong-fg", "#ffffff", "#ffffff"],
    ["--sx-warn-bg", "#362c17", "#fbf1dc"],
    ["--sx-warn-border", "#6e5a2a", "#d9bd7a"],
    ["--sx-warn-fg", "#e6c77a", "#7a5a0a"],
    ["--sx-warn-dim", "#a08a55", "#9a7a2c"],
    ["--sx-warn-strong", "#d9a521", "#b47d00"],
    ["--sx-glow-warn", "rgba(230, 180, 60, 0.35)", "rgba(180, 125, 0, 0.25)"],
    ["--sx-accent", "#6fa8dc", "#2a6fb0"],
    ["--sx-accent-bg", "#1e2f40", "#e4eef8"],
    ["--sx-accent-border", "#436080", "#94b6da"],
    ["--sx-accent-fg", "#a8cbef", "#1d4f80"],
    ["--sx-plot-bg", "#171d20", "#e4ecef"],
    ["--sx-plot-grid", "#242e32", "#c9d7dc"],
    ["--sx-plot-axis", "#2b373c", "#b3c4cb"],
    ["--sx-plot-text", "#8ea4ab", "#58696f"],
    ["--sx-plot-frame", "#30383b", "#8da0a9"],
    ["--sx-plot-gap-cue", "#3a4042", "#b9c2c6"],
    ["--sx-plot-cursor", "#c6d1d5", "#36444b"],
    ["--sx-plot-annotation", "#dbc27d", "#8a7020"],
    ["--sx-plot-measure", "#f0d24a", "#c8860a"],
    ["--sx-plot-nav-cursor", "#ff3b30", "#e00000"],
    ["--sx-plot-tag-bg", "rgba(8, 12, 14, 0.85)", "rgba(255, 255, 255, 0.88)"],
    ["--sx-plot-tag-bg-solid", "#0c1113", "#ffffff"],
    ["--sx-plot-freeze-fill", "rgba(111, 168, 220, 0.10)", "rgba(42, 111, 176, 0.10)"],
    ["--sx-plot-freeze-stroke", "rgba(111, 168, 220, 0.55)", "rgba(42, 111, 176, 0.55)"],
    ["--sx-plot-ov-viewport", "rgba(198, 209, 213, 0.22)", "rgba(54, 68, 75, 0.18)"],
    ["--sx-plot-ov-handle", "#8ea4ab", "#58696f"],
    ["--sx-plot-ov-text", "#bccbd0", "#2e3c42"],
    ["--sx-lcd-text", "#bccbd0", "#2e3c42"],
    ["--sx-swatch-off-bg", "#2a2f32", "#dfe5e8"],
    ["--sx-chip-fill-text", "#101416", "#ffffff"],
    [
      "--sx-btn-shadow",
      "0 1px 0 rgba(255, 255, 255, 0.06) inset, 0 1px 2px rgba(0, 0, 0, 0.45)",
      "0 1px 0 rgba(255, 255, 255, 0.9) inset, 0 1px 2px rgba(16, 38, 48, 0.18)",
    ],
    ["--sx-btn-shadow-pressed", "0 1px 2px rgba(0, 0, 0, 0.55) inset", "0 1px 2px rgba(16, 38, 48, 0.25) inset"],
    ["--sx-tile-shadow", "0 1px 3px rgba(0, 0, 0, 0.5)", "0 1px 3px rgba(16, 38, 48, 0.16)"],
    ["--sx-pillow-sheen", "rgba(255, 255, 255, 0.05)", "rgba(255, 255, 255, 0.7)"],
    ["--sx-pillow-shade", "rgba(0, 0, 0, 0.25)", "rgba(16, 38, 48, 0.06)"],
    [
      "--sx-screen-inset",
      "inset 0 2px 6px rgba(0, 0, 0, 0.65), inset 0 0 0 1px rgba(0, 0, 0, 0.5)",
      "inset 0 2px 5px rgba(16, 38, 48, 0.22), inset 0 0 0 1px rgba(16, 38, 48, 0.18)",
    ],
    ["--sx-lcd-inset", "inset 0 1px 3px rgba(0, 0, 0, 0.6)", "inset 0 1px 3px rgba(16, 38, 48, 0.18)"],
    [
      "--sx-bezel-bg",
      "linear-gradient(180deg, #0d1113 0, #262d30 4px, #1a2023 50%, #262d30 calc(100% - 4px), #0d1113 100%)",
      "linear-gradient(180deg, #93a4ad 0, #eef3f5 4px, #d5dee2 50%, #eef3f5 calc(100% - 4px), #93a4ad 100%)",
    ],
    ["--sx-bezel-border", "#0d1113", "#93a4ad"],
    ["--sx-glass-sheen", "rgba(255, 255, 255, 0.06)", "rgba(255, 255, 255, 0.45)"],
    ["--sx-current-ring", "#f0d24a", "#c8860a"],
    ["--sx-ch-0", "#9ec4cf", "#16708f"],
    ["--sx-ch-1", "#9fd3ac", "#1b7339"],
    ["--sx-ch-2", "#dbc27d", "#8a6200"],
    ["--sx-ch-3", "#d7a0c4", "#aa3675"],
    ["--sx-mk-0", "#d7a0c4", "#aa3675"],
    ["--sx-mk-1", "#7fd0a8", "#15794a"],
    ["--sx-mk-2", "#e0c068", "#8a6d00"],
    ["--sx-mk-3", "#8ab4e8", "#2b66b0"],
    ["--sx-mk-4", "#e08a6a", "#b8490f"],
    ["--sx-mk-5", "#b8a0e8", "#7347c2"],
  ];

  // The 15 status and accent tokens that "sx-vivid" re-tones: [token, vivid dark, vivid light].
  const PANEL_THEME_VIVID_TOKENS = [
    ["--sx-ok-bg", "#113a1e", "#d3f5dd"],
    ["--sx-ok-border", "#2f8a47", "#5fbf7a"],
    ["--sx-ok-fg", "#7ff0a0", "#0b7a2e"],
    ["--sx-ok-dim", "#4fb86c", "#2f9a4f"],
    ["--sx-danger-bg", "#4a1419", "#ffd9dc"],
    ["--sx-danger-border", "#b33240", "#e06a77"],
    ["--sx-danger-fg", "#ff8a93", "#b00f22"],
    ["--sx-danger-dim", "#d0505c", "#d0323f"],
    ["--sx-warn-bg", "#47330a", "#ffeec4"],
    ["--sx-warn-border", "#b48a1a", "#e8b73c"],
    ["--sx-warn-fg", "#ffd45e", "#8a5f00"],
    ["--sx-warn-dim", "#d0a535", "#b3850f"],
    ["--sx-accent-bg", "#10304f", "#d6e8fb"],
    ["--sx-accent-border", "#3d7fc4", "#5f9be0"],
    ["--sx-accent-fg", "#8fc6ff", "#0f58a8"],
  ];

  const PLORIMETH_CHANNEL_COLOR_VARS = ["--sx-ch-0", "--sx-ch-1", "--sx-ch-2", "--sx-ch-3"];
  const PLORIMETH_MARKER_KIND_COLOR_VARS = [
    "--sx-mk-0",
    "--sx-mk-1",
    "--sx-mk-2",
    "--sx-mk-3",
    "--sx-mk-4",
    "--sx-mk-5",
  ];

  function declarations(rows, column) {
    return rows.map((row) => "  " + row[0] + ": " + row[column] + ";").join("\n");
  }

  // Light and vivid sets are written for the body and for the root that holds such a body,
  // so that both the body's descendants and readers of the root's computed style see them.
  // The light rules come after the vivid dark rule, so they win in a light theme.
  const PANEL_THEME_CSS = [
    ":root {\n  color-scheme: dark;\n" + declarations(PANEL_THEME_TOKENS, 1) + "\n}",
    ":root:has(> body.sx-vivid), body.sx-vivid {\n" + declarations(PANEL_THEME_VIVID_TOKENS, 1) + "\n}",
    ":root:has(> body.sx-force-light), body.sx-force-light {\n  color-scheme: light;\n" +
      declarations(PANEL_THEME_TOKENS, 2) +
      "\n}",
    ":root:has(> body.sx-force-light.sx-vivid), body.sx-force-light.sx-vivid {\n" +
      declarations(PANEL_THEME_VIVID_TOKENS, 2) +
      "\n}",
    "html { scrollbar-gutter: stable; overflow-y: scroll; }",
    "button { box-shadow: var(--sx-btn-shadow); }",
    'button:active, button[aria-pressed="true"] { box-shadow: var(--sx-btn-shadow-pressed); }',
    "button:disabled { box-shadow: none; }",
    "[data-raster-canvas-host], [data-scene-canvas-host], [data-plorimeth-canvas-wrap], [data-spatial-canvas-host] { position: relative; border-radius: 4px; overflow: hidden; }",
    // Only an inset edge over drawn frames: a sheen across them would wash out the labels
    // drawn under it, and video and scene pictures are shown as they are.
    '[data-plorimeth-canvas-wrap]::after, [data-spatial-canvas-host]::after { content: ""; position: absolute; inset: 0; pointer-events: none; border-radius: 4px; box-shadow: var(--sx-screen-inset); }',
    "[data-raster-bezel], [data-scene-bezel], [data-plorimeth-bezel], [data-spatial-bezel] { margin-top: 2px; padding: 6px; border-radius: 8px; background: var(--sx-bezel-bg); border: 1px solid var(--sx-bezel-border); box-shadow: var(--sx-btn-shadow); }",
    "[data-plorimeth-screen-bar] > :first-child { border-left: none; }",
    ".vs-ctl-btn { font: 10px ui-monospace, SFMono-Regular, Menlo, Consolas, monospace; border-radius: 3px; border: 1px solid var(--sx-border-strong); background: var(--sx-bg-raised); color: var(--sx-text); }",
    ".vs-ctl-btn:hover { background: var(--sx-info-bg); border-color: var(--sx-info-border); color: var(--sx-info-fg); }",
    ".vs-ctl-btn.vs-ctl-btn-engaged { background: var(--sx-warn-bg); border-color: var(--sx-warn-border); color: var(--sx-warn-fg); }",
    ".vs-ctl-btn.vs-ctl-btn-set { background: var(--sx-info-bg); border-color: var(--sx-info-border); color: var(--sx-info-fg); }",
    ".vs-overlay { position: fixed; left: 50%; top: 50%; transform: translate(-50%, -50%); width: min(420px, 92vw); max-height: 80vh; overflow: auto; background: var(--sx-bg-card); border: 1px solid var(--sx-border); border-radius: 8px; box-shadow: var(--sx-tile-shadow); z-index: 10; }",
    ".sx-row-actions { opacity: 0; }",
    ":hover > .sx-row-actions, :focus-within > .sx-row-actions { opacity: 1; }",
    ".sx-chevron { display: inline-block; transition: transform 120ms ease; }",
    '[aria-expanded="true"] .sx-chevron, [aria-expanded="true"].sx-chevron { transform: rotate(90deg); }',
    "@media (prefers-reduced-motion: reduce) { * { animation: none !important; transition: none !important; } }",
  ].join("\n");

  exports.PANEL_THEME_TOKENS = PANEL_THEME_TOKENS;
  exports.PANEL_THEME_VIVID_TOKENS = PANEL_THEME_VIVID_TOKENS;
  exports.PANEL_THEME_CSS = PANEL_THEME_CSS;
  exports.PLORIMETH_CHANNEL_COLOR_VARS = PLORIMETH_CHANNEL_COLOR_VARS;
  exports.PLORIMETH_MARKER_KIND_COLOR_VARS = PLORIMETH_MARKER_KIND_COLOR_VARS;
});
