// Renderer library of the recording views. A classic script whose result is the global
// `ReplayUI`; the host page, the recording views and the pane documents share it, and the
// Node tests load this same file.
//
// The library is a set of modules. A module may be written in several blocks (the plot panel
// module holds the request builders, the navigation, the meter scales and the render model);
// every block of a name adds to the same exports object, in file order.
var ReplayUI = (function () {
  "use strict";

  const modules = Object.create(null);

  function module(name, body) {
    const exports = modules[name] || (modules[name] = Object.create(null));
    body(exports, modules);
  }

  // ---------------------------------------------------------------------------------------
  // panelTheme: colours and shared styles of every pane document. The canvases read the same
  // custom properties to paint, so a theme switch needs only the body class.
  module("panelTheme", function (exports) {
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
      ["--sx-btn-shadow", "0 1px 0 rgba(255, 255, 255, 0.06) inset, 0 1px 2px rgba(0, 0, 0, 0.45)", "0 1px 0 rgba(255, 255, 255, 0.9) inset, 0 1px 2px rgba(16, 38, 48, 0.18)"],
      ["--sx-btn-shadow-pressed", "0 1px 2px rgba(0, 0, 0, 0.55) inset", "0 1px 2px rgba(16, 38, 48, 0.25) inset"],
      ["--sx-tile-shadow", "0 1px 3px rgba(0, 0, 0, 0.5)", "0 1px 3px rgba(16, 38, 48, 0.16)"],
      ["--sx-pillow-sheen", "rgba(255, 255, 255, 0.05)", "rgba(255, 255, 255, 0.7)"],
      ["--sx-pillow-shade", "rgba(0, 0, 0, 0.25)", "rgba(16, 38, 48, 0.06)"],
      ["--sx-screen-inset", "inset 0 2px 6px rgba(0, 0, 0, 0.65), inset 0 0 0 1px rgba(0, 0, 0, 0.5)", "inset 0 2px 5px rgba(16, 38, 48, 0.22), inset 0 0 0 1px rgba(16, 38, 48, 0.18)"],
      ["--sx-lcd-inset", "inset 0 1px 3px rgba(0, 0, 0, 0.6)", "inset 0 1px 3px rgba(16, 38, 48, 0.18)"],
      ["--sx-bezel-bg", "linear-gradient(180deg, #0d1113 0, #262d30 4px, #1a2023 50%, #262d30 calc(100% - 4px), #0d1113 100%)", "linear-gradient(180deg, #93a4ad 0, #eef3f5 4px, #d5dee2 50%, #eef3f5 calc(100% - 4px), #93a4ad 100%)"],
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
    const PLORIMETH_MARKER_KIND_COLOR_VARS = ["--sx-mk-0", "--sx-mk-1", "--sx-mk-2", "--sx-mk-3", "--sx-mk-4", "--sx-mk-5"];

    function declarations(rows, column) {
      return rows.map((row) => "  " + row[0] + ": " + row[column] + ";").join("\n");
    }

    // Light and vivid sets are written for the body and for the root that holds such a body,
    // so that both the body's descendants and readers of the root's computed style see them.
    // The light rules come after the vivid dark rule, so they win in a light theme.
    const PANEL_THEME_CSS = [
      ":root {\n  color-scheme: dark;\n" + declarations(PANEL_THEME_TOKENS, 1) + "\n}",
      ":root:has(> body.sx-vivid), body.sx-vivid {\n" + declarations(PANEL_THEME_VIVID_TOKENS, 1) + "\n}",
      ":root:has(> body.sx-force-light), body.sx-force-light {\n  color-scheme: light;\n" + declarations(PANEL_THEME_TOKENS, 2) + "\n}",
      ":root:has(> body.sx-force-light.sx-vivid), body.sx-force-light.sx-vivid {\n" + declarations(PANEL_THEME_VIVID_TOKENS, 2) + "\n}",
      "html { scrollbar-gutter: stable; overflow-y: scroll; }",
      "button { box-shadow: var(--sx-btn-shadow); }",
      "button:active, button[aria-pressed=\"true\"] { box-shadow: var(--sx-btn-shadow-pressed); }",
      "button:disabled { box-shadow: none; }",
      "[data-raster-canvas-host], [data-scene-canvas-host], [data-plorimeth-canvas-wrap], [data-spatial-canvas-host] { position: relative; border-radius: 4px; overflow: hidden; }",
      // Only an inset edge over drawn frames: a sheen across them would wash out the labels
      // drawn under it, and video and scene pictures are shown as they are.
      "[data-plorimeth-canvas-wrap]::after, [data-spatial-canvas-host]::after { content: \"\"; position: absolute; inset: 0; pointer-events: none; border-radius: 4px; box-shadow: var(--sx-screen-inset); }",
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
      "[aria-expanded=\"true\"] .sx-chevron, [aria-expanded=\"true\"].sx-chevron { transform: rotate(90deg); }",
      "@media (prefers-reduced-motion: reduce) { * { animation: none !important; transition: none !important; } }",
    ].join("\n");

    exports.PANEL_THEME_TOKENS = PANEL_THEME_TOKENS;
    exports.PANEL_THEME_VIVID_TOKENS = PANEL_THEME_VIVID_TOKENS;
    exports.PANEL_THEME_CSS = PANEL_THEME_CSS;
    exports.PLORIMETH_CHANNEL_COLOR_VARS = PLORIMETH_CHANNEL_COLOR_VARS;
    exports.PLORIMETH_MARKER_KIND_COLOR_VARS = PLORIMETH_MARKER_KIND_COLOR_VARS;
  });

  // ---------------------------------------------------------------------------------------
  // externalLinks: cuts a text into plain parts and safe HTTPS links.
  module("externalLinks", function (exports) {
    const MAX_URL_LENGTH = 2048;

    function safeHttpsUrl(candidate) {
      if (typeof candidate !== "string" || candidate.length > MAX_URL_LENGTH) return null;
      let url;
      try {
        url = new URL(candidate);
      } catch (_) {
        return null;
      }
      if (url.protocol !== "https:" || !url.hostname || url.username || url.password) return null;
      return candidate;
    }

    function splitHttpsLinks(text) {
      const source = typeof text === "string" ? text : "";
      const parts = [];
      const pushText = (value) => {
        if (!value) return;
        const last = parts[parts.length - 1];
        if (last && last.kind === "text") last.text += value;
        else parts.push({ kind: "text", text: value });
      };
      const pattern = /https:\/\/[^\s<>"'`()[\]{}]*/g;
      let at = 0;
      let match;
      while ((match = pattern.exec(source)) !== null) {
        const run = match[0].replace(/[.,;:!?]+$/, "");
        const url = safeHttpsUrl(run);
        if (!url) continue; // an unsafe run stays inside the surrounding text
        pushText(source.slice(at, match.index));
        parts.push({ kind: "link", url });
        at = match.index + run.length;
      }
      pushText(source.slice(at));
      return parts;
    }

    exports.MAX_URL_LENGTH = MAX_URL_LENGTH;
    exports.safeHttpsUrl = safeHttpsUrl;
    exports.splitHttpsLinks = splitHttpsLinks;
  });

  // ---------------------------------------------------------------------------------------
  // plorimethPanel: replay request builders and response readers. The page reads a recording
  // only through request envelopes posted to "replay/read/<token>"; a request value is
  // {operation, payload} and only the payload is sent.
  module("plorimethPanel", function (exports) {
    function stringOrNull(value) {
      if (typeof value !== "string") return null;
      const trimmed = value.trim();
      return trimmed === "" ? null : trimmed;
    }

    function finiteNumberOrNull(value) {
      return typeof value === "number" && Number.isFinite(value) ? value : null;
    }

    function positiveInteger(value, fallback) {
      return Number.isInteger(value) && value > 0 ? value : fallback;
    }

    function isObject(value) {
      return value !== null && typeof value === "object" && !Array.isArray(value);
    }

    function responsePayload(response, key) {
      const payload = response && response.payload;
      if (!isObject(payload)) return null;
      const member = payload[key];
      return isObject(member) ? member : null;
    }

    // A whole microsecond not below 0; anything that is not a number reads as the fallback.
    function wholeUs(value, fallback) {
      return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.floor(value)) : fallback;
    }

    // A time range in whole microseconds with an end at least one microsecond after its start.
    function timeRangeUs(startUs, endUs) {
      const start = wholeUs(startUs, 0);
      const end = typeof endUs === "number" && Number.isFinite(endUs) ? Math.max(start + 1, Math.floor(endUs)) : start + 1;
      return { start_us: start, end_us_exclusive: end };
    }

    function envelope(operation, record) {
      return { operation, payload: { [operation]: record } };
    }

    // Values the callers supply "as given" are passed unchanged; only a missing one becomes
    // null, so that the key is still written.
    function given(value) {
      return value === undefined ? null : value;
    }

    function trimmedReplay(replayId) {
      return { replay_id: stringOrNull(replayId) ?? "" };
    }

    function buildPlorimethViewportRequest(input) {
      const v = input || {};
      const start = wholeUs(v.visibleStartUs, 0);
      const endRaw = v.visibleEndUs;
      const end = typeof endRaw === "number" && Number.isFinite(endRaw) ? Math.max(start + 1, Math.floor(endRaw)) : start + 1;
      const width = typeof v.plotPixelWidth === "number" ? Math.floor(v.plotPixelWidth) : NaN;
      const height = typeof v.plotPixelHeight === "number" ? Math.floor(v.plotPixelHeight) : NaN;
      return {
        session_id: stringOrNull(v.sessionId),
        selected_channel_ids: Array.isArray(v.selectedChannelIds)
          ? v.selectedChannelIds.map(stringOrNull).filter((id) => id !== null)
          : [],
        visible_start_us: start,
        visible_end_us: end,
        plot_pixel_width: positiveInteger(width, 640),
        plot_pixel_height: positiveInteger(height, 240),
        device_pixel_ratio: finiteNumberOrNull(v.devicePixelRatio),
        display_scale: {
          autoscale: v.autoscale !== false,
          y_min: finiteNumberOrNull(v.yMin),
          y_max: finiteNumberOrNull(v.yMax),
        },
        quality: v.quality === "detailed" ? "detailed" : "live",
      };
    }

    const DEFAULT_VIEWPORT = { visibleStartUs: 0, visibleEndUs: 1, plotPixelWidth: 640, plotPixelHeight: 240 };

    function buildPlorimethEventOverlayFilter(eventKindIds) {
      return {
        event_kind_ids: Array.isArray(eventKindIds) ? eventKindIds.slice() : [],
        event_kind_indexes: [],
        source_ids: [],
        source_indexes: [],
      };
    }

    function buildPlorimethEventOverlayBounds() {
      return { max_markers: null, max_markers_per_bucket: null };
    }

    const REPLAY_OPERATIONS = {
      describe: "describe_observation_replay",
      project_view_tracks: "project_observation_replay_plorimeth_view_tracks",
      project_spectrum: "project_observation_replay_plorimeth_spectrum",
    };

    // The three desktop requests that trim their replay id; kind is "describe",
    // "project_view_tracks" or "project_spectrum".
    function buildPlorimethReplayProtocolRequest(kind, args) {
      const a = args || {};
      const operation = REPLAY_OPERATIONS[kind];
      if (!operation) throw new Error("Unknown replay request kind " + kind);
      if (kind === "describe") return envelope(operation, { replay: trimmedReplay(a.replayId) });
      if (kind === "project_view_tracks") {
        return envelope(operation, {
          replay: trimmedReplay(a.replayId),
          selected_track_ids: Array.isArray(a.selectedTrackIds) ? a.selectedTrackIds : [],
          viewport: buildPlorimethViewportRequest(a.viewport || DEFAULT_VIEWPORT),
          filter: buildPlorimethEventOverlayFilter(a.eventKindIds),
          bounds: buildPlorimethEventOverlayBounds(),
        });
      }
      const range = a.spectrumTimeRange || {};
      return envelope(operation, {
        replay: trimmedReplay(a.replayId),
        sample_artifact_id: stringOrNull(a.sampleArtifactId),
        channel_id: stringOrNull(a.channelId) ?? "",
        time_range: timeRangeUs(range.startUs, range.endUs),
        max_bin_count: Number.isInteger(a.maxBinCount) ? Math.max(2, a.maxBinCount) : null,
      });
    }

    function buildPlorimethReplayFrameAtCursorRequest(args) {
      const a = args || {};
      return envelope("read_observation_replay_sample_frame_at_cursor", {
        replay: { replay_id: given(a.replayId) },
        sample_artifact_id: stringOrNull(a.sampleArtifactId),
        cursor_us: wholeUs(a.cursorUs, 0),
        channel_ids: Array.isArray(a.channelIds)
          ? a.channelIds.filter((id) => typeof id === "string" && id.trim() !== "")
          : [],
      });
    }

    function buildPlorimethModelReadRequest(args) {
      const a = args || {};
      const source = a.source || {};
      return envelope("read_observation_model", {
        source: "replayId" in source
          ? { replay: { replay_id: given(source.replayId) } }
          : { live: { live_session_id: stringOrNull(source.live) } },
        sha256: given(a.sha256),
      });
    }

    // The six keys that identify a raster or scene read; the back end rejects undeclared keys
    // of these two reads, so their builders write exactly their records' keys.
    function streamReadKeys(a) {
      return {
        replay: { replay_id: given(a.replayId) },
        replay_revision: given(a.replayRevision),
        event_artifact_id: given(a.eventArtifactId),
        view_id: given(a.viewId),
        cursor_us: wholeUs(a.cursorUs, 0),
        request_generation: given(a.requestGeneration),
      };
    }

    function buildPlorimethReplayRasterPrefixRequest(args) {
      const a = args || {};
      return envelope("read_observation_replay_raster_prefix", {
        ...streamReadKeys(a),
        after_sequence: given(a.afterSequence),
        max_payload_bytes: given(a.maxPayloadBytes),
      });
    }

    function buildPlorimethReplaySceneFrameRequest(args) {
      return envelope("read_observation_replay_scene_frame", streamReadKeys(args || {}));
    }

    const plorimethReplayDescriptionFromResponse = (r) => responsePayload(r, "observation_replay_description");
    const plorimethViewTracksFromResponse = (r) => responsePayload(r, "observation_replay_plorimeth_view_tracks");
    const plorimethReplayFrameAtCursorFromResponse = (r) => responsePayload(r, "observation_replay_sample_frame_at_cursor");
    const plorimethModelFromResponse = (r) => responsePayload(r, "observation_model");
    const plorimethReplayRasterPrefixFromResponse = (r) => responsePayload(r, "observation_replay_raster_prefix");
    const plorimethReplaySceneFrameFromResponse = (r) => responsePayload(r, "observation_replay_scene_frame");
    const plorimethXyFromResponse = (r) => responsePayload(r, "observation_replay_plorimeth_xy");

    function listOf(value) {
      return Array.isArray(value) ? value : [];
    }

    function countOf(value) {
      return typeof value === "number" && Number.isFinite(value) ? value : 0;
    }

    function plorimethViewAndOverlayFromViewTracks(record) {
      if (!isObject(record)) return { view: null, overlay: null };
      const tracks = listOf(record.view_tracks).filter(isObject);
      const sampleTracks = tracks.filter((t) => t.kind === "sample_waveform");
      const sampleTrack = sampleTracks.find((t) => t.sample_view != null) || sampleTracks[0] || null;
      const eventTracks = tracks.filter((t) => t.kind === "event_markers");
      const healthy = eventTracks.filter((t) => t.event_markers != null);
      const timelineTracks = tracks.filter((t) => t.kind === "behavior_timeline");
      const timelineTrack = timelineTracks.find((t) => t.behavior_timeline != null) || timelineTracks[0] || null;
      const part = (track, key) => (track && track[key] != null ? track[key] : null);

      const view = {
        replay: record.replay ?? null,
        replay_revision: record.replay_revision ?? null,
        sample_artifact: part(sampleTrack, "sample_artifact"),
        sample_time_extent: part(sampleTrack, "time_extent"),
        replay_time_extent: record.replay_time_extent ?? null,
        projection: part(sampleTrack, "sample_view"),
        behavior_timeline: part(timelineTrack, "behavior_timeline"),
        diagnostics: [
          ...listOf(record.diagnostics),
          ...listOf(sampleTrack && sampleTrack.diagnostics),
          ...listOf(timelineTrack && timelineTrack.diagnostics),
        ],
      };

      if (eventTracks.length === 0) return { view, overlay: null };
      let overlay = null;
      if (healthy.length > 0) {
        const first = healthy[0].event_markers;
        // Stable sort by timestamp: equal times keep their track order.
        const markers = healthy
          .flatMap((t) => listOf(t.event_markers.markers))
          .map((marker, index) => ({ marker, index }))
          .sort((a, b) => {
            const ta = typeof a.marker?.timestamp === "number" ? a.marker.timestamp : 0;
            const tb = typeof b.marker?.timestamp === "number" ? b.marker.timestamp : 0;
            return ta - tb || a.index - b.index;
          })
          .map((entry) => entry.marker);
        const sum = (key) => healthy.reduce((total, t) => total + countOf(t.event_markers[key]), 0);
        overlay = {
          visible_start_us: first.visible_start_us ?? null,
          visible_end_us: first.visible_end_us ?? null,
          drawable_device_pixel_width: first.drawable_device_pixel_width ?? null,
          bucket_count: first.bucket_count ?? null,
          markers,
          matched_event_count: sum("matched_event_count"),
          emitted_marker_count: sum("emitted_marker_count"),
          omitted_marker_count: sum("omitted_marker_count"),
          truncated: healthy.some((t) => t.event_markers.truncated === true),
          display_pressure: healthy.flatMap((t) => listOf(t.event_markers.display_pressure)),
        };
      }
      return {
        view,
        overlay: {
          replay: record.replay ?? null,
          event_artifact: part(healthy[0], "event_artifact") ?? part(eventTracks[0], "event_artifact"),
          overlay,
          diagnostics: eventTracks.flatMap((t) => listOf(t.diagnostics)),
        },
      };
    }

    // Sample timing of a projection or spectrum answer; null unless every member is valid.
    function parsePlorimethSampleTiming(value) {
      if (!isObject(value)) return null;
      const rate = value.timebase && value.timebase.samples_per_second;
      const positiveSafe = (n) => Number.isSafeInteger(n) && n > 0;
      if (!rate || !positiveSafe(rate.numerator) || !positiveSafe(rate.denominator)) return null;
      if (value.projected_time_unit !== "us") return null;
      if (value.precision !== "exact" && value.precision !== "quantized") return null;
      if (!positiveSafe(value.max_endpoint_error_ns_exclusive)) return null;
      return {
        rateNumerator: rate.numerator,
        rateDenominator: rate.denominator,
        projectedTimeUnit: value.projected_time_unit,
        precision: value.precision,
        maxEndpointErrorNsExclusive: value.max_endpoint_error_ns_exclusive,
      };
    }

    function finiteOrZero(value) {
      return typeof value === "number" && Number.isFinite(value) ? value : 0;
    }

    function plorimethSpectrumRenderFromResponse(response, channelId, channelName, unit, window, threw) {
      const w = window || {};
      const base = {
        channelId,
        channelName,
        unit,
        windowStartUs: w.startUs,
        windowEndUs: w.endUs,
        windowSource: w.source === "caliper" ? "caliper" : "visible",
      };
      const record = responsePayload(response, "observation_replay_plorimeth_spectrum");
      if (!record || !Array.isArray(record.magnitudes)) {
        const failure = responsePayload(response, "failure");
        let error = "spectrum unavailable";
        if (threw === true) error = "spectrum request failed (no program response)";
        else if (failure && typeof failure.message === "string") error = failure.message;
        else if (failure && typeof failure.code === "string") error = failure.code;
        return {
          ...base,
          magnitudes: [],
          binWidthHz: 0,
          nyquistHz: 0,
          sampleRateHz: 0,
          sampleCount: 0,
          transformSampleCount: 0,
          peakFrequencyHz: null,
          peakMagnitude: null,
          capped: false,
          notes: [],
          sampleTiming: null,
          error,
        };
      }
      const diagnostics = listOf(record.diagnostics).filter(isObject);
      const code = (d) => (typeof d.code === "string" ? d.code : "");
      return {
        ...base,
        magnitudes: record.magnitudes.filter((m) => typeof m === "number" && Number.isFinite(m)),
        binWidthHz: finiteOrZero(record.bin_width_hz),
        nyquistHz: finiteOrZero(record.nyquist_hz),
        sampleRateHz: finiteOrZero(record.sample_rate_hz),
        sampleCount: finiteOrZero(record.sample_count),
        transformSampleCount: finiteOrZero(record.transform_sample_count),
        peakFrequencyHz: typeof record.peak_frequency_hz === "number" ? record.peak_frequency_hz : null,
        peakMagnitude: typeof record.peak_magnitude === "number" ? record.peak_magnitude : null,
        capped: diagnostics.some((d) => code(d).includes("transform_capped")),
        notes: diagnostics
          .filter((d) => code(d).includes("spectrum"))
          .map((d) => String(typeof d.message === "string" ? d.message : code(d)).trim())
          .filter((note) => note !== ""),
        sampleTiming: parsePlorimethSampleTiming(record.sample_timing),
        error: null,
      };
    }

    Object.assign(exports, {
      stringOrNull,
      finiteNumberOrNull,
      positiveInteger,
      responsePayload,
      buildPlorimethViewportRequest,
      buildPlorimethEventOverlayFilter,
      buildPlorimethEventOverlayBounds,
      buildPlorimethReplayProtocolRequest,
      buildPlorimethReplayFrameAtCursorRequest,
      buildPlorimethModelReadRequest,
      buildPlorimethReplayRasterPrefixRequest,
      buildPlorimethReplaySceneFrameRequest,
      plorimethReplayDescriptionFromResponse,
      plorimethViewTracksFromResponse,
      plorimethReplayFrameAtCursorFromResponse,
      plorimethModelFromResponse,
      plorimethReplayRasterPrefixFromResponse,
      plorimethReplaySceneFrameFromResponse,
      plorimethXyFromResponse,
      plorimethViewAndOverlayFromViewTracks,
      plorimethSpectrumRenderFromResponse,
      parsePlorimethSampleTiming,
      timeRangeUs,
    });
  });

  // The XY page request: the XY module owns it, its body follows the other replay builders.
  module("plorimethXy", function (exports, modules) {
    const PLORIMETH_XY_OPERATION = "project_observation_replay_plorimeth_xy";

    function buildPlorimethXyRequest(request, frameOffset) {
      const r = request || {};
      const window = r.window || {};
      const record = { replay: { replay_id: r.replayId === undefined ? null : r.replayId } };
      if (typeof r.sampleArtifactId === "string" && r.sampleArtifactId !== "") record.sample_artifact_id = r.sampleArtifactId;
      record.x_channel_id = r.xChannelId === undefined ? null : r.xChannelId;
      record.y_channel_id = r.yChannelId === undefined ? null : r.yChannelId;
      record.time_range = modules.plorimethPanel.timeRangeUs(window.startUs, window.endUs);
      record.frame_offset = Number.isInteger(frameOffset) && frameOffset > 0 ? frameOffset : 0;
      return { operation: PLORIMETH_XY_OPERATION, payload: { [PLORIMETH_XY_OPERATION]: record } };
    }

    exports.PLORIMETH_XY_OPERATION = PLORIMETH_XY_OPERATION;
    exports.buildPlorimethXyRequest = buildPlorimethXyRequest;
  });

  // ---------------------------------------------------------------------------------------
  // plorimethPanel: replay navigation and the time window. Pure functions; the recording
  // views keep the window, the selected target keys, the cursor and the jump origin.
  module("plorimethPanel", function (exports) {
    const PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION = 0.12;

    const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
    const list = (v) => (Array.isArray(v) ? v : []);
    const text = (v) => (typeof v === "string" ? v.trim() : "");
    const textOrNull = (v) => (text(v) === "" ? null : text(v));
    const finite = (v) => typeof v === "number" && Number.isFinite(v);
    const numberOr = (v, fallback) => (finite(v) ? v : fallback);

    function markerIndex(description) {
      const index = isObject(description) && isObject(description.event_marker_index) ? description.event_marker_index : null;
      return list(index && index.markers)
        .filter(isObject)
        .map((m) => ({ kindId: text(m.event_kind_id), timestampUs: m.timestamp_us }))
        .filter((m) => m.kindId !== "");
    }

    function contextIndex(description) {
      const index = isObject(description) ? description.running_context_occurrence_index : null;
      return list(isObject(index) ? index.contexts : null)
        .filter((entry) => isObject(entry) && isObject(entry.context) && text(entry.context.context_id) !== "")
        .map((entry) => ({
          contextId: text(entry.context.context_id),
          name: text(entry.context.name),
          colorHint: textOrNull(entry.context.color_hint),
          count: numberOr(entry.total_count, 0),
          truncated: entry.truncated === true,
          starts: list(entry.occurrences).filter(isObject).map((o) => o.t_start_us),
        }));
    }

    function details(value) {
      return list(value)
        .filter(isObject)
        .map((d) => ({ key: text(d.key), label: text(d.label), value: text(d.value) }));
    }

    function compareValues(a, b) {
      if (typeof a === "number" && typeof b === "number") return a - b;
      return a < b ? -1 : a > b ? 1 : 0;
    }

    // State lanes in display order: group order, group name, group id, order, name, lane id.
    function stateIndex(description) {
      const index = isObject(description) ? description.state_occurrence_index : null;
      const lanes = list(isObject(index) ? index.states : null)
        .filter((s) => isObject(s) && text(s.lane_id) !== "")
        .map((s) => {
          const laneId = text(s.lane_id);
          return {
            laneId,
            legendKey: textOrNull(s.legend_key),
            groupId: text(s.group_id),
            groupName: text(s.group_name),
            groupOrder: numberOr(s.group_order, 0),
            order: numberOr(s.order, 0),
            name: text(s.name) || laneId,
            colorHint: textOrNull(s.color_hint),
            details: details(s.details),
            count: numberOr(s.total_count, 0),
            truncated: s.truncated === true,
            activeDurationUs: finite(s.active_duration_us) ? s.active_duration_us : null,
            observedDurationUs: finite(s.observed_duration_us) ? s.observed_duration_us : null,
            timestamps: list(s.timestamps_us),
          };
        });
      const keys = ["groupOrder", "groupName", "groupId", "order", "name", "laneId"];
      return lanes.sort((a, b) => {
        for (const key of keys) {
          const c = compareValues(a[key], b[key]);
          if (c !== 0) return c;
        }
        return 0;
      });
    }

    function selectedSet(selectedKeys) {
      return new Set(list(selectedKeys).filter((k) => typeof k === "string"));
    }

    function plorimethMarkerIndexKindIds(description) {
      return [...new Set(markerIndex(description).map((m) => m.kindId))].sort();
    }

    function plorimethMarkerIndexTimestampsUs(description, excludedKindIds) {
      const excluded = new Set(list(excludedKindIds));
      return sortedDistinct(
        markerIndex(description)
          .filter((m) => !excluded.has(m.kindId) && finite(m.timestampUs) && m.timestampUs >= 0)
          .map((m) => m.timestampUs),
      );
    }

    function markerNavTargets(description, selected) {
      const counts = new Map();
      for (const m of markerIndex(description)) counts.set(m.kindId, (counts.get(m.kindId) || 0) + 1);
      return [...counts].map(([kindId, count]) => ({
        key: "marker:" + kindId,
        kind: "marker",
        id: kindId,
        label: kindId,
        colorHint: null,
        count,
        truncated: false,
        selected: selected.has("marker:" + kindId),
      }));
    }

    function plorimethContextNavTargets(description, selectedKeys) {
      const selected = selectedSet(selectedKeys);
      return contextIndex(description).map((c) => ({
        key: "context:" + c.contextId,
        kind: "context",
        id: c.contextId,
        label: c.name || c.contextId,
        colorHint: c.colorHint,
        count: c.count,
        truncated: c.truncated,
        selected: selected.has("context:" + c.contextId),
      }));
    }

    function laneFacts(lane) {
      return {
        laneId: lane.laneId,
        groupId: lane.groupId,
        groupName: lane.groupName,
        details: lane.details,
        activeDurationUs: lane.activeDurationUs,
        observedDurationUs: lane.observedDurationUs,
      };
    }

    // Shared-legend targets (in the order their first member appears) before lane targets.
    function plorimethStateNavTargets(description, selectedKeys) {
      const selected = selectedSet(selectedKeys);
      const legends = new Map();
      const lanes = [];
      for (const lane of stateIndex(description)) {
        if (lane.legendKey !== null) {
          let target = legends.get(lane.legendKey);
          if (!target) {
            const key = "state-legend:" + lane.legendKey;
            target = {
              key,
              kind: "state",
              id: lane.legendKey,
              label: lane.name,
              colorHint: lane.colorHint,
              count: 0,
              truncated: false,
              selected: selected.has(key),
              legendKey: lane.legendKey,
              members: [],
            };
            legends.set(lane.legendKey, target);
          }
          target.count += lane.count;
          target.truncated = target.truncated || lane.truncated;
          target.members.push(laneFacts(lane));
        } else {
          const key = "state:" + lane.laneId;
          lanes.push({
            key,
            kind: "state",
            id: lane.laneId,
            label: lane.name,
            colorHint: lane.colorHint,
            count: lane.count,
            truncated: lane.truncated,
            selected: selected.has(key),
            groupId: lane.groupId,
            groupName: lane.groupName,
            details: lane.details,
            activeDurationUs: lane.activeDurationUs,
            observedDurationUs: lane.observedDurationUs,
          });
        }
      }
      return [...legends.values(), ...lanes];
    }

    function plorimethNavTargets(description, selectedKeys) {
      return [
        ...markerNavTargets(description, selectedSet(selectedKeys)),
        ...plorimethContextNavTargets(description, selectedKeys),
        ...plorimethStateNavTargets(description, selectedKeys),
      ];
    }

    function plorimethStateLegendMemberLaneIds(description, legendKey) {
      const key = text(legendKey);
      return stateIndex(description).filter((l) => l.legendKey === key).map((l) => l.laneId);
    }

    function sortedDistinct(values) {
      return [...new Set(values.filter(finite))].sort((a, b) => a - b);
    }

    function plorimethContextOccurrenceTimestampsUs(description, contextId) {
      const id = text(contextId);
      return sortedDistinct(contextIndex(description).filter((c) => c.contextId === id).flatMap((c) => c.starts));
    }

    function plorimethStateOccurrenceTimestampsUs(description, laneId) {
      const id = text(laneId);
      return sortedDistinct(stateIndex(description).filter((l) => l.laneId === id).flatMap((l) => l.timestamps));
    }

    function splitKey(key) {
      const at = typeof key === "string" ? key.indexOf(":") : -1;
      return at < 0 ? ["", ""] : [key.slice(0, at), key.slice(at + 1)];
    }

    function plorimethNavTargetTimestampsUs(description, selectedKeys) {
      const times = [];
      for (const key of selectedSet(selectedKeys)) {
        const [kind, id] = splitKey(key);
        if (kind === "marker") times.push(...markerIndex(description).filter((m) => m.kindId === id).map((m) => m.timestampUs));
        else if (kind === "context") times.push(...plorimethContextOccurrenceTimestampsUs(description, id));
        else if (kind === "state") times.push(...plorimethStateOccurrenceTimestampsUs(description, id));
        else if (kind === "state-legend") {
          times.push(...stateIndex(description).filter((l) => l.legendKey === id).flatMap((l) => l.timestamps));
        }
      }
      return sortedDistinct(times);
    }

    // `overlay` is the event overlay split from a view-tracks answer (its projection under
    // `overlay`) or a projection itself; `timeline` is the parsed behavior timeline.
    function plorimethNavWindowTimestampsUs(overlay, timeline, selectedKeys) {
      const projection = isObject(overlay) && isObject(overlay.overlay) ? overlay.overlay : overlay;
      const markers = list(isObject(projection) ? projection.markers : null).filter(isObject);
      const intervals = list(isObject(timeline) ? timeline.intervals : null).filter(isObject);
      const times = [];
      for (const key of selectedSet(selectedKeys)) {
        const [kind, id] = splitKey(key);
        if (kind === "marker") times.push(...markers.filter((m) => text(m.event_kind_id) === id).map((m) => m.timestamp));
        else if (kind === "context") times.push(...intervals.filter((i) => i.contextId === id).map((i) => i.tStartUs));
      }
      return sortedDistinct(times);
    }

    function plorimethNavRouteTimestampsUs(description, overlay, timeline, selectedKeys) {
      return sortedDistinct([
        ...plorimethNavTargetTimestampsUs(description, selectedKeys),
        ...plorimethNavWindowTimestampsUs(overlay, timeline, selectedKeys),
      ]);
    }

    function plorimethNavEffectiveReferenceUs(cursorUs, startUs, endUs) {
      if (finite(cursorUs) && cursorUs >= startUs && cursorUs <= endUs) return cursorUs;
      return startUs + Math.max(1, endUs - startUs) / 2;
    }

    function plorimethNextMarkerTimestampUs(sortedTimestamps, referenceUs, direction) {
      if (!finite(referenceUs)) return null;
      const times = list(sortedTimestamps);
      if (direction === "next") return times.find((t) => t > referenceUs) ?? null;
      for (let i = times.length - 1; i >= 0; i--) if (times[i] < referenceUs) return times[i];
      return null;
    }

    function displayOrigin(originUs) {
      return finite(originUs) && originUs > 0 ? Math.floor(originUs) : 0;
    }

    function plorimethNavJumpWindowUs(targetUs, startUs, endUs, originUs, direction) {
      if (!finite(targetUs)) return null;
      const span = Math.max(1, endUs - startUs);
      if (targetUs >= startUs && targetUs <= endUs) return null;
      const margin = PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION * span;
      const raw = direction === "next" ? targetUs + margin - span : targetUs - margin;
      const start = Math.max(displayOrigin(originUs), Math.round(raw));
      return { visibleStartUs: start, visibleEndUs: start + span };
    }

    function plorimethNavTargetSourceAtTimestampUs(description, selectedKeys, timestampUs) {
      for (const key of selectedSet(selectedKeys)) {
        const [kind, id] = splitKey(key);
        if (kind === "marker") {
          if (markerIndex(description).some((m) => m.kindId === id && m.timestampUs === timestampUs)) {
            return { kind: "marker", id, colorHint: null };
          }
        } else if (kind === "context") {
          const context = contextIndex(description).find((c) => c.contextId === id && c.starts.includes(timestampUs));
          if (context) return { kind: "context", id, colorHint: context.colorHint };
        } else if (kind === "state" || kind === "state-legend") {
          const lane = stateIndex(description).find(
            (l) => (kind === "state" ? l.laneId === id : l.legendKey === id) && l.timestamps.includes(timestampUs),
          );
          if (lane) return { kind: "state", id: lane.laneId, colorHint: lane.colorHint };
        }
      }
      return null;
    }

    function plorimethStateActivityText(activeDurationUs, observedDurationUs) {
      if (!finite(activeDurationUs) || activeDurationUs < 0 || !finite(observedDurationUs) || observedDurationUs <= 0) return null;
      return ((100 * activeDurationUs) / observedDurationUs).toFixed(1) + " %";
    }

    function plorimethExtentViewport(extent) {
      if (!isObject(extent) || !finite(extent.start_us) || !finite(extent.end_us_exclusive)) return null;
      if (!(extent.end_us_exclusive > extent.start_us)) return null;
      const start = Math.max(0, Math.floor(extent.start_us));
      return { visibleStartUs: start, visibleEndUs: Math.max(start + 1, Math.ceil(extent.end_us_exclusive)) };
    }

    function plorimethClampReplayWindowUs(startUs, endUs, originUs, extentEndUs) {
      const origin = displayOrigin(originUs);
      let span = Math.max(1, Math.round(endUs - startUs));
      let start = Math.round(startUs);
      if (finite(extentEndUs) && extentEndUs > origin) {
        const end = Math.ceil(extentEndUs);
        span = Math.min(span, Math.max(1, end - origin));
        if (start > end - span) start = end - span;
      }
      if (start < origin) start = origin;
      return { visibleStartUs: start, visibleEndUs: start + span };
    }

    function adjustPlorimethTimeWindow(action, window, originUs, replay, extentEndUs) {
      const w = window || {};
      let start = w.visibleStartUs;
      let end = w.visibleEndUs;
      const origin = displayOrigin(originUs);
      const span = Math.max(1, end - start);
      const zoom = (newSpan) => {
        const centre = start + Math.floor(span / 2);
        start = Math.max(origin, centre - Math.floor(newSpan / 2));
        end = start + newSpan;
      };
      if (action === "panLeft") {
        const shift = Math.floor(span / 4);
        start = Math.max(origin, start - shift);
        end = Math.max(start + 1, end - shift);
      } else if (action === "panRight") {
        const shift = Math.floor(span / 4);
        start += shift;
        end += shift;
      } else if (action === "zoomIn") {
        zoom(Math.max(1, Math.floor(span / 2)));
      } else if (action === "zoomOut") {
        zoom(2 * span);
      } else {
        return { visibleStartUs: start, visibleEndUs: end };
      }
      if (replay) return plorimethClampReplayWindowUs(start, end, originUs, extentEndUs);
      return { visibleStartUs: start, visibleEndUs: end };
    }

    // Mirrors of the pane's gesture arithmetic: the pane draws base x at
    // (x - anchorX) * scale + anchorX + panPx while a gesture is in progress.
    function plorimethVisibleWindowFromTransform(baseWindow, transform, padLeft, plotWidth) {
      const base = baseWindow || {};
      const t = transform || {};
      const baseSpan = base.visibleEndUs - base.visibleStartUs;
      if (!(baseSpan > 0) || !(plotWidth > 0) || !(t.scale > 0)) return null;
      const panPx = finite(t.panPx) ? t.panPx : 0;
      if (t.scale === 1 && panPx === 0) return { visibleStartUs: base.visibleStartUs, visibleEndUs: base.visibleEndUs };
      const anchorX = finite(t.anchorX) ? t.anchorX : padLeft;
      const span = Math.max(1, Math.round(baseSpan / t.scale));
      const leftBaseX = (padLeft - anchorX - panPx) / t.scale + anchorX;
      const start = Math.max(0, Math.round(base.visibleStartUs + ((leftBaseX - padLeft) / plotWidth) * baseSpan));
      return { visibleStartUs: start, visibleEndUs: start + span };
    }

    function plorimethRebaseViewTransform(visibleWindow, baseWindow, padLeft, plotWidth) {
      const identity = { scale: 1, panPx: 0, anchorX: padLeft };
      const v = visibleWindow || {};
      const b = baseWindow || {};
      const visibleSpan = v.visibleEndUs - v.visibleStartUs;
      const baseSpan = b.visibleEndUs - b.visibleStartUs;
      if (!(visibleSpan > 0) || !(baseSpan > 0)) return identity;
      if (v.visibleStartUs === b.visibleStartUs && v.visibleEndUs === b.visibleEndUs) return identity;
      const scale = baseSpan / visibleSpan;
      const panPx = -((v.visibleStartUs - b.visibleStartUs) / baseSpan) * plotWidth * scale;
      return { scale, panPx, anchorX: padLeft };
    }

    function plorimethMinimapWindowGeometry(extent, startUs, endUs) {
      const e = extent || {};
      const span = e.endUs - e.startUs;
      if (!(span > 0) || !(endUs > startUs)) return null;
      const clamp = (x) => Math.min(1, Math.max(0, x));
      const left = clamp((startUs - e.startUs) / span);
      const right = clamp((endUs - e.startUs) / span);
      return { left, right, width: Math.max(0, right - left) };
    }

    Object.assign(exports, {
      PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION,
      plorimethNavTargets,
      plorimethContextNavTargets,
      plorimethStateNavTargets,
      plorimethStateLegendMemberLaneIds,
      plorimethMarkerIndexTimestampsUs,
      plorimethMarkerIndexKindIds,
      plorimethContextOccurrenceTimestampsUs,
      plorimethStateOccurrenceTimestampsUs,
      plorimethNavTargetTimestampsUs,
      plorimethNavWindowTimestampsUs,
      plorimethNavRouteTimestampsUs,
      plorimethNavEffectiveReferenceUs,
      plorimethNextMarkerTimestampUs,
      plorimethNavJumpWindowUs,
      plorimethNavTargetSourceAtTimestampUs,
      plorimethStateActivityText,
      plorimethExtentViewport,
      plorimethClampReplayWindowUs,
      adjustPlorimethTimeWindow,
      plorimethVisibleWindowFromTransform,
      plorimethRebaseViewTransform,
      plorimethMinimapWindowGeometry,
    });
  });

  // ---------------------------------------------------------------------------------------
  // plorimethPanel: meter scales and zones. `plorimethMeterReading` is embedded unchanged in
  // the pane script, so it refers to nothing outside itself.
  module("plorimethPanel", function (exports) {
    const METER_ZONE_CLASSES = ["normal", "outside_normal", "danger"];
    const isPlainObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
    const finite = (v) => typeof v === "number" && Number.isFinite(v);

    function plorimethMeterDisplayRange(raw) {
      if (!isPlainObject(raw) || !finite(raw.min) || !finite(raw.max)) return null;
      if (!(raw.min < raw.max) || !Number.isFinite(raw.max - raw.min)) return null;
      return { min: raw.min, max: raw.max };
    }

    // One entry that breaks a rule empties the whole list: a half-declared zone set would
    // classify values wrongly.
    function plorimethMeterZones(raw) {
      if (!Array.isArray(raw)) return [];
      const zones = [];
      const bound = (v) => v === undefined || v === null || finite(v);
      for (const entry of raw) {
        if (!isPlainObject(entry) || !METER_ZONE_CLASSES.includes(entry.class)) return [];
        if (!bound(entry.min) || !bound(entry.max)) return [];
        const min = finite(entry.min) ? entry.min : null;
        const max = finite(entry.max) ? entry.max : null;
        if (min !== null && max !== null && !(min < max)) return [];
        const previous = zones[zones.length - 1];
        if (previous && (previous.max === null || min === null || min < previous.max)) return [];
        zones.push({ zoneClass: entry.class, min, max });
      }
      return zones;
    }

    function plorimethMeterObserve(observed, buckets) {
      let min = observed && finite(observed.min) ? observed.min : Infinity;
      let max = observed && finite(observed.max) ? observed.max : -Infinity;
      for (const bucket of Array.isArray(buckets) ? buckets : []) {
        if (!bucket) continue;
        for (const value of [bucket.yMin, bucket.yMax, bucket.yLast]) {
          if (!finite(value)) continue;
          if (value < min) min = value;
          if (value > max) max = value;
        }
      }
      return min <= max ? { min, max } : null;
    }

    // Powers below 1 are made by division so that 0.2 and its kin are exact.
    function powerOfTen(p) {
      return p < 0 ? 1 / Math.pow(10, -p) : Math.pow(10, p);
    }

    function plorimethMeterNiceCeil(magnitude) {
      if (!finite(magnitude) || magnitude <= 0) return 1;
      const e = Math.floor(Math.log10(magnitude));
      for (const p of [e - 1, e, e + 1]) {
        for (const f of [1, 2, 5]) {
          const candidate = p < 0 ? f / Math.pow(10, -p) : f * Math.pow(10, p);
          if (candidate >= magnitude) return candidate;
        }
      }
      return powerOfTen(e + 2);
    }

    function plorimethMeterTicks(lo, hi) {
      const span = hi - lo;
      if (!finite(span) || span <= 0) return [];
      const step = plorimethMeterNiceCeil(span / 5);
      const first = Math.ceil(lo / step - 1e-9);
      const last = Math.floor(hi / step + 1e-9);
      const ticks = [];
      for (let k = first; k <= last && ticks.length < 12; k++) ticks.push(Number((k * step).toPrecision(12)));
      return ticks;
    }

    function plorimethMeterView(range, zones, observed) {
      let lo;
      let hi;
      if (range) {
        lo = range.min;
        hi = range.max;
      } else {
        const magnitude = observed ? Math.max(Math.abs(observed.min), Math.abs(observed.max)) : 0;
        hi = plorimethMeterNiceCeil(magnitude);
        lo = observed && observed.min < 0 ? -hi : 0;
      }
      const zoneList = (Array.isArray(zones) ? zones : []).map((z) => ({ zoneClass: z.zoneClass, min: z.min, max: z.max }));
      const bands = [];
      for (const zone of zoneList) {
        const from = Math.max(lo, zone.min === null ? lo : zone.min);
        const to = Math.min(hi, zone.max === null ? hi : zone.max);
        if (to > from) bands.push({ zoneClass: zone.zoneClass, from, to });
      }
      return {
        lo,
        hi,
        auto: !range,
        ticks: plorimethMeterTicks(lo, hi),
        observed: observed ? { min: observed.min, max: observed.max } : null,
        zones: zoneList,
        bands,
      };
    }

    function plorimethMeterReading(view, value) {
      const lo = view.lo;
      const hi = view.hi;
      const span = hi - lo;
      const frac = span > 0 ? Math.min(1, Math.max(0, (value - lo) / span)) : 0.5;
      const zeroFrac = span > 0 && lo <= 0 && hi >= 0 ? (0 - lo) / span : null;
      const anchorFrac = zeroFrac !== null ? zeroFrac : lo > 0 ? 0 : 1;
      const over = value < lo ? "low" : value > hi ? "high" : null;
      let zoneClass = null;
      const zones = view.zones || [];
      for (let i = 0; i < zones.length; i++) {
        const z = zones[i];
        if ((z.min === null || value >= z.min) && (z.max === null || value < z.max)) {
          zoneClass = z.zoneClass;
          break;
        }
      }
      return { frac, anchorFrac, zeroFrac, over, zoneClass };
    }

    Object.assign(exports, {
      plorimethMeterDisplayRange,
      plorimethMeterZones,
      plorimethMeterObserve,
      plorimethMeterNiceCeil,
      plorimethMeterTicks,
      plorimethMeterView,
      plorimethMeterReading,
    });
  });

  // ---------------------------------------------------------------------------------------
  // plorimethPanel: the text-key map. Every text of a pane is found by its key; the catalog
  // gives the words. The device-control keys have no text on the desktop page.
  module("plorimethPanel", function (exports) {
    const PLORIMETH_TEXT_IDS = Object.freeze({
    title: "talvoro-plorimeth-title",
    replayStatus: "talvoro-plorimeth-status-replay",
    loadingStatus: "talvoro-plorimeth-status-loading",
    failedStatus: "talvoro-plorimeth-status-failed",
    emptyStatus: "talvoro-plorimeth-status-empty",
    unavailableStatus: "talvoro-plorimeth-status-unavailable",
    hide: "talvoro-plorimeth-control-hide",
    show: "talvoro-plorimeth-control-show",
    modeReplay: "talvoro-plorimeth-control-mode-replay",
    modeReplayHint: "talvoro-plorimeth-control-mode-replay-hint",
    channelVisibility: "talvoro-plorimeth-control-channel-visibility",
    yAdjustHint: "talvoro-plorimeth-control-y-adjust-hint",
    gain: "talvoro-plorimeth-control-gain",
    offset: "talvoro-plorimeth-control-offset",
    channelReset: "talvoro-plorimeth-control-channel-reset",
    channelResetHint: "talvoro-plorimeth-control-channel-reset-hint",
    couplingDc: "talvoro-plorimeth-control-coupling-dc",
    couplingAc: "talvoro-plorimeth-control-coupling-ac",
    couplingHint: "talvoro-plorimeth-control-coupling-hint",
    spectrumToggle: "talvoro-plorimeth-control-spectrum-toggle",
    spectrumToggleHint: "talvoro-plorimeth-control-spectrum-toggle-hint",
    spectrumPaneTitle: "talvoro-plorimeth-spectrum-pane-title",
    spectrumFrequencyAxis: "talvoro-plorimeth-spectrum-axis-frequency",
    spectrumMagnitudeAxis: "talvoro-plorimeth-spectrum-axis-magnitude",
    fullCapture: "talvoro-plorimeth-control-full-capture",
    fullCaptureHint: "talvoro-plorimeth-control-full-capture-hint",
    traceSmoothingHint: "talvoro-plorimeth-control-trace-smoothing-hint",
    displayModeHint: "talvoro-plorimeth-control-display-mode-hint",
    timeAxis: "talvoro-plorimeth-axis-time",
    valueAxis: "talvoro-plorimeth-axis-value",
    eventMarkers: "talvoro-plorimeth-legend-event-markers",
    markerPrev: "talvoro-plorimeth-control-marker-prev",
    markerNext: "talvoro-plorimeth-control-marker-next",
    markerNavKindHint: "talvoro-plorimeth-control-marker-nav-kind-hint",
    markerNavSetLabel: "talvoro-plorimeth-control-marker-nav-set-label",
    meterRangeAuto: "talvoro-plorimeth-meter-range-auto",
    meterObservedMin: "talvoro-plorimeth-meter-observed-min",
    meterObservedMax: "talvoro-plorimeth-meter-observed-max",
    meterZoneNormal: "talvoro-plorimeth-meter-zone-normal",
    meterZoneOutsideNormal: "talvoro-plorimeth-meter-zone-outside-normal",
    meterZoneDanger: "talvoro-plorimeth-meter-zone-danger",
    timingQuantizedHelp: "talvoro-plorimeth-timing-quantized-help",
    timingEstimateHelp: "talvoro-plorimeth-timing-estimate-help",
    spatialCursor: "talvoro-plorimeth-spatial-cursor",
    saveDefaultNamePrefix: "talvoro-plorimeth-control-save-default-name-prefix",
    currentTemporaryName: "talvoro-plorimeth-control-current-temporary-name",
    liveStatus: "talvoro-plorimeth-status-live",
    liveReadyStatus: "talvoro-plorimeth-status-live-ready",
    armedStatus: "talvoro-plorimeth-status-armed",
    autoScale: "talvoro-plorimeth-control-auto-scale",
    commonScale: "talvoro-plorimeth-control-common-scale",
    autoScaleHint: "talvoro-plorimeth-control-auto-scale-hint",
    commonScaleHint: "talvoro-plorimeth-control-common-scale-hint",
    modeLiveHint: "talvoro-plorimeth-control-mode-live-hint",
    libraryHint: "talvoro-plorimeth-control-library-hint",
    saveCaptureHint: "talvoro-plorimeth-control-save-capture-hint",
    adapterChipHint: "talvoro-plorimeth-control-adapter-chip-hint",
    horizontalModeHint: "talvoro-plorimeth-control-horizontal-mode-hint",
    triggerModeHint: "talvoro-plorimeth-control-trigger-mode-hint",
    archiveSectionHint: "talvoro-plorimeth-control-archive-section-hint",
    archivedAtLabel: "talvoro-plorimeth-control-archived-at-label",
    archiveExpiresLabel: "talvoro-plorimeth-control-archive-expires-label",
    coupling: "talvoro-plorimeth-control-coupling",
    viewport: "talvoro-plorimeth-control-viewport",
    replaySelector: "talvoro-plorimeth-control-replay-selector",
    modeLive: "talvoro-plorimeth-control-mode-live",
    refresh: "talvoro-plorimeth-control-refresh",
    startCapture: "talvoro-plorimeth-control-start-capture",
    stopCapture: "talvoro-plorimeth-control-stop-capture",
    saveCapture: "talvoro-plorimeth-control-save-capture",
    saveCurrentCapture: "talvoro-plorimeth-control-save-current-capture",
    saveCurrentCaptureHint: "talvoro-plorimeth-control-save-current-capture-hint",
    saveNameLabel: "talvoro-plorimeth-control-save-name-label",
    saveNamePlaceholder: "talvoro-plorimeth-control-save-name-placeholder",
    saveDescriptionLabel: "talvoro-plorimeth-control-save-description-label",
    saveDescriptionPlaceholder: "talvoro-plorimeth-control-save-description-placeholder",
    panLeft: "talvoro-plorimeth-control-pan-left",
    panRight: "talvoro-plorimeth-control-pan-right",
    zoomIn: "talvoro-plorimeth-control-zoom-in",
    zoomOut: "talvoro-plorimeth-control-zoom-out",
    fit: "talvoro-plorimeth-control-fit",
    qualityGap: "talvoro-plorimeth-legend-quality-gap",
    meterRefit: "talvoro-plorimeth-meter-refit",
    meterRefitHint: "talvoro-plorimeth-meter-refit-hint",
    spatialLabel: "talvoro-plorimeth-spatial-label",
    spatialResetView: "talvoro-plorimeth-spatial-reset-view",
    spatialLoading: "talvoro-plorimeth-spatial-loading",
    spatialNoPose: "talvoro-plorimeth-spatial-no-pose",
    spatialModelUnavailable: "talvoro-plorimeth-spatial-model-unavailable",
    spatialWebglUnavailable: "talvoro-plorimeth-spatial-webgl-unavailable",
    spatialSampleTime: "talvoro-plorimeth-spatial-sample-time",
    spatialQuaternion: "talvoro-plorimeth-spatial-quaternion",
    spatialOrbitHelp: "talvoro-plorimeth-spatial-orbit-hint",
    spatialGridOnePlane: "talvoro-plorimeth-spatial-grid-one-plane",
    spatialGridThreePlanes: "talvoro-plorimeth-spatial-grid-three-planes",
    spatialGridToggleHint: "talvoro-plorimeth-spatial-grid-toggle-hint",
    spatialVariantLabel: "talvoro-plorimeth-spatial-variant-label",
    rasterUnavailable: "talvoro-plorimeth-raster-unavailable",
    rasterNoFrame: "talvoro-plorimeth-raster-no-frame",
    rasterAvailableFrom: "talvoro-plorimeth-raster-available-from",
    sceneUnavailable: "talvoro-plorimeth-scene-unavailable",
    sceneNoFrame: "talvoro-plorimeth-scene-no-frame",
    sceneAvailableFrom: "talvoro-plorimeth-scene-available-from",
    scenePickHint: "talvoro-plorimeth-scene-pick-hint",
    library: "talvoro-plorimeth-control-library",
    savedSection: "talvoro-plorimeth-control-saved-section",
    archiveSection: "talvoro-plorimeth-control-archive-section",
    deleteControl: "talvoro-plorimeth-control-delete",
    archiveConfirm: "talvoro-plorimeth-control-archive-confirm",
    archiveConfirmAction: "talvoro-plorimeth-control-archive-confirm-action",
    restoreControl: "talvoro-plorimeth-control-restore",
    deletePermanentlyControl: "talvoro-plorimeth-control-delete-permanently",
    deletePermanentlyConfirm: "talvoro-plorimeth-control-delete-permanently-confirm",
    deletePermanentlyConfirmAction: "talvoro-plorimeth-control-delete-permanently-confirm-action",
    exportRecording: "talvoro-plorimeth-control-export-recording",
    importRecording: "talvoro-plorimeth-control-import-recording",    deviceControlTitle: "talvoro-device-control-panel-title",
    deviceControlHint: "talvoro-device-control-panel-hint",
    deviceControlIdleNote: "talvoro-device-control-idle-note",
    deviceControlConnect: "talvoro-device-control-connect",
    deviceControlDisconnect: "talvoro-device-control-disconnect",
    deviceControlConnecting: "talvoro-device-control-connecting",
    terminal: "talvoro-device-control-terminal",
    terminalSend: "talvoro-device-control-terminal-send",
    terminalCopy: "talvoro-device-control-terminal-copy",
    terminalGap: "talvoro-device-control-terminal-gap",
    terminalRestoring: "talvoro-device-control-terminal-restoring",
    terminalEnded: "talvoro-device-control-terminal-ended",
    terminalQueued: "talvoro-device-control-terminal-queued",
    terminalWritten: "talvoro-device-control-terminal-written",
    terminalAccepted: "talvoro-device-control-terminal-accepted",
    terminalRejected: "talvoro-device-control-terminal-rejected",
    terminalNotSent: "talvoro-device-control-terminal-not-sent",
    terminalUnknown: "talvoro-device-control-terminal-unknown",
    terminalBusy: "talvoro-device-control-terminal-busy",
    deviceCommunicationTitle: "talvoro-device-communication-title",
    deviceCommunicationInactive: "talvoro-device-communication-inactive",
    deviceCommunicationStarting: "talvoro-device-communication-starting",
    deviceCommunicationActive: "talvoro-device-communication-active",
    deviceCommunicationFailed: "talvoro-device-communication-failed",
    deviceControlDescriptionPending: "talvoro-device-control-description-pending",
    deviceControlDescriptionUnavailable: "talvoro-device-control-description-unavailable",
    terminalInactive: "talvoro-device-control-terminal-inactive",
    terminalActive: "talvoro-device-control-terminal-active",
    deviceControlCancel: "talvoro-device-control-cancel",
    deviceControlConnectHint: "talvoro-device-control-connect-hint",
    deviceControlDisconnectHint: "talvoro-device-control-disconnect-hint",
    deviceControlConnected: "talvoro-device-control-connected",
    deviceControlNotConnected: "talvoro-device-control-not-connected",
    deviceControlNumericReportedLabel: "talvoro-device-control-numeric-reported-label",
    deviceControlNumericUnreported: "talvoro-device-control-numeric-unreported",
    deviceControlSettingsApply: "talvoro-device-control-settings-apply",
    deviceControlSettingsCancel: "talvoro-device-control-settings-cancel",
    deviceControlSettingsApplyHint: "talvoro-device-control-settings-apply-hint",
    deviceControlSettingsCancelHint: "talvoro-device-control-settings-cancel-hint",
    deviceControlSettingsUnapplied: "talvoro-device-control-settings-unapplied",
    deviceControlSettingsUnappliedHint: "talvoro-device-control-settings-unapplied-hint",
    deviceControlArgumentExecute: "talvoro-device-control-argument-execute",
    deviceControlArgumentHint: "talvoro-device-control-argument-hint",
    terminalConfirm: "talvoro-device-control-terminal-confirm",    });

    function buildPlorimethTextCatalogFromPresentationObjects(objects) {
      const trimmedOrNull = (v) => (typeof v === "string" && v.trim() !== "" ? v.trim() : null);
      const byId = new Map();
      for (const object of Array.isArray(objects) ? objects : []) {
        if (!object || typeof object.presentation_id !== "string") continue;
        const id = object.presentation_id.trim();
        if (!byId.has(id)) byId.set(id, object); // the first object with an id wins
      }
      const catalog = {};
      for (const [key, id] of Object.entries(PLORIMETH_TEXT_IDS)) {
        const object = byId.get(id);
        if (!object) continue;
        catalog[key] = {
          embedded: {
            presentation_id: id,
            owner: "provider",
            purpose: trimmedOrNull(object.purpose),
            locale: null,
            text: trimmedOrNull(object.text),
            severity: trimmedOrNull(object.severity),
          },
        };
      }
      return catalog;
    }

    function resolvePlorimethPresentationTextById(objects, id) {
      const wanted = typeof id === "string" ? id.trim() : "";
      for (const object of Array.isArray(objects) ? objects : []) {
        if (object && typeof object.presentation_id === "string" && object.presentation_id.trim() === wanted) {
          return object.text;
        }
      }
      return null;
    }

    exports.PLORIMETH_TEXT_IDS = PLORIMETH_TEXT_IDS;
    exports.buildPlorimethTextCatalogFromPresentationObjects = buildPlorimethTextCatalogFromPresentationObjects;
    exports.resolvePlorimethPresentationTextById = resolvePlorimethPresentationTextById;
  });

  // ---------------------------------------------------------------------------------------
  // Closing statement: the text catalog built from the presentation objects the library
  // carries, and the namespace. The desktop page carries the objects whose ids its text keys
  // name; each is [presentation id, purpose, severity, text].
  const PRESENTATION_OBJECTS = [
    ["talvoro-plorimeth-title", "plorimeth_ui_label", "info", "Plorimeth"],
    ["talvoro-plorimeth-status-replay", "plorimeth_ui_status", "info", "Replay"],
    ["talvoro-plorimeth-status-live", "plorimeth_ui_status", "info", "Live"],
    ["talvoro-plorimeth-status-live-ready", "plorimeth_ui_status", "info", "Ready to record"],
    ["talvoro-plorimeth-status-unavailable", "plorimeth_ui_status", "attention", "No recording data is available. Start a recording or choose a saved recording."],
    ["talvoro-plorimeth-status-empty", "plorimeth_ui_status", "info", "No recorded data is available. Start a recording or choose a saved recording."],
    ["talvoro-plorimeth-status-armed", "plorimeth_ui_status", "info", "Armed - waiting for trigger"],
    ["talvoro-plorimeth-status-loading", "plorimeth_ui_status", "info", "Loading recording... It may take a few minutes."],
    ["talvoro-plorimeth-status-failed", "plorimeth_ui_status", "error", "The recording view could not be loaded."],
    ["talvoro-plorimeth-control-auto-scale", "plorimeth_ui_control_label", "info", "Auto-scale"],
    ["talvoro-plorimeth-control-channel-reset", "plorimeth_ui_control_label", "info", "Reset"],
    ["talvoro-plorimeth-control-common-scale", "plorimeth_ui_control_label", "info", "Common scale"],
    ["talvoro-plorimeth-control-auto-scale-hint", "plorimeth_ui_control_label", "info", "Keep refitting each channel's Y range to its data; off freezes the current ranges"],
    ["talvoro-plorimeth-control-common-scale-hint", "plorimeth_ui_control_label", "info", "Channels with the same unit share one Y scale, so amplitudes are comparable; off lets each channel fill its own band"],
    ["talvoro-plorimeth-control-full-capture-hint", "plorimeth_ui_control_label", "info", "Fit the time window to the whole recording"],
    ["talvoro-plorimeth-control-mode-replay-hint", "plorimeth_ui_control_label", "info", "Browse and play saved recordings"],
    ["talvoro-plorimeth-control-mode-live-hint", "plorimeth_ui_control_label", "info", "Watch the live stream from the board"],
    ["talvoro-plorimeth-control-library-hint", "plorimeth_ui_control_label", "info", "Open the recording library: pick, sort, archive, or delete recordings"],
    ["talvoro-plorimeth-control-save-capture-hint", "plorimeth_ui_control_label", "info", "Save this temporary recording under a name so it is kept"],
    ["talvoro-plorimeth-control-channel-reset-hint", "plorimeth_ui_control_label", "info", "Set this channel's gain back to 1x and offset back to 0"],
    ["talvoro-plorimeth-control-coupling-hint", "plorimeth_ui_control_label", "info", "DC includes zero on the vertical axis. AC fits the scale around the signal to show small variations. Both show absolute values."],
    ["talvoro-plorimeth-control-adapter-chip-hint", "plorimeth_ui_control_label", "info", "Choose which data source supplies the live channels"],
    ["talvoro-plorimeth-control-horizontal-mode-hint", "plorimeth_ui_control_label", "info", "Roll scrolls a moving time window; Scan sweeps in place like a scope"],
    ["talvoro-plorimeth-control-trace-smoothing-hint", "plorimeth_ui_control_label", "info", "Smoothing connects sparse sample points with slopes; off draws stepped sample-hold. Aggregated data always renders honestly as band + hold"],
    ["talvoro-plorimeth-control-trigger-mode-hint", "plorimeth_ui_control_label", "info", "AUTO sweeps continuously; NORM starts each sweep at a trigger"],
    ["talvoro-plorimeth-control-archive-section-hint", "plorimeth_ui_control_label", "info", "Archived recordings are kept but stay out of the main list"],
    ["talvoro-plorimeth-control-archived-at-label", "plorimeth_ui_control_label", "info", "Archived"],
    ["talvoro-plorimeth-control-archive-expires-label", "plorimeth_ui_control_label", "info", "Expires"],
    ["talvoro-plorimeth-control-gain", "plorimeth_ui_control_label", "info", "Gain"],
    ["talvoro-plorimeth-control-offset", "plorimeth_ui_control_label", "info", "Offset"],
    ["talvoro-plorimeth-control-coupling", "plorimeth_ui_control_label", "info", "Coupling"],
    ["talvoro-plorimeth-control-coupling-dc", "plorimeth_ui_control_label", "info", "DC"],
    ["talvoro-plorimeth-control-coupling-ac", "plorimeth_ui_control_label", "info", "AC"],
    ["talvoro-plorimeth-control-y-adjust-hint", "plorimeth_ui_control_label", "info", "Click a channel: drag = offset, wheel = gain. None selected: drag/wheel = pan/zoom time."],
    ["talvoro-plorimeth-control-channel-visibility", "plorimeth_ui_control_label", "info", "Channels"],
    ["talvoro-plorimeth-control-viewport", "plorimeth_ui_control_label", "info", "Viewport"],
    ["talvoro-plorimeth-control-replay-selector", "plorimeth_ui_control_label", "info", "Recordings"],
    ["talvoro-plorimeth-control-current-temporary-name", "plorimeth_ui_control_label", "info", "Last Record (unsaved)"],
    ["talvoro-plorimeth-control-mode-replay", "plorimeth_ui_control_label", "info", "Replay"],
    ["talvoro-plorimeth-control-mode-live", "plorimeth_ui_control_label", "info", "Live"],
    ["talvoro-plorimeth-control-refresh", "plorimeth_ui_control_label", "info", "Refresh"],
    ["talvoro-plorimeth-control-start-capture", "plorimeth_ui_control_label", "info", "Record"],
    ["talvoro-plorimeth-control-stop-capture", "plorimeth_ui_control_label", "info", "Stop"],
    ["talvoro-plorimeth-control-save-capture", "plorimeth_ui_control_label", "info", "Save"],
    ["talvoro-plorimeth-control-save-current-capture", "plorimeth_ui_control_label", "info", "Save last recording"],
    ["talvoro-plorimeth-control-save-current-capture-hint", "plorimeth_ui_control_label", "info", "The previous unsaved recording will be overwritten on the next Start. Save it?"],
    ["talvoro-plorimeth-control-save-default-name-prefix", "plorimeth_ui_control_label", "info", "Recording"],
    ["talvoro-plorimeth-control-save-name-label", "plorimeth_ui_control_label", "info", "Name"],
    ["talvoro-plorimeth-control-save-name-placeholder", "plorimeth_ui_control_label", "info", "Recording name"],
    ["talvoro-plorimeth-control-save-description-label", "plorimeth_ui_control_label", "info", "Description"],
    ["talvoro-plorimeth-control-save-description-placeholder", "plorimeth_ui_control_label", "info", "Optional notes"],
    ["talvoro-plorimeth-control-hide", "plorimeth_ui_control_label", "info", "Hide"],
    ["talvoro-plorimeth-control-show", "plorimeth_ui_control_label", "info", "Show"],
    ["talvoro-plorimeth-control-pan-left", "plorimeth_ui_control_label", "info", "Pan left"],
    ["talvoro-plorimeth-control-pan-right", "plorimeth_ui_control_label", "info", "Pan right"],
    ["talvoro-plorimeth-control-zoom-in", "plorimeth_ui_control_label", "info", "Zoom in"],
    ["talvoro-plorimeth-control-zoom-out", "plorimeth_ui_control_label", "info", "Zoom out"],
    ["talvoro-plorimeth-control-fit", "plorimeth_ui_control_label", "info", "Fit data"],
    ["talvoro-plorimeth-control-full-capture", "plorimeth_ui_control_label", "info", "Full recording"],
    ["talvoro-plorimeth-axis-time", "plorimeth_ui_axis_label", "info", "Time"],
    ["talvoro-plorimeth-axis-value", "plorimeth_ui_axis_label", "info", "Range"],
    ["talvoro-plorimeth-legend-event-markers", "plorimeth_ui_legend_label", "info", "Event markers"],
    ["talvoro-plorimeth-legend-quality-gap", "plorimeth_ui_legend_label", "info", "Data gap"],
    ["talvoro-plorimeth-control-marker-prev", "plorimeth_ui_control_label", "info", "Go to the previous event marker"],
    ["talvoro-plorimeth-control-marker-next", "plorimeth_ui_control_label", "info", "Go to the next event marker"],
    ["talvoro-plorimeth-control-marker-nav-kind-hint", "plorimeth_ui_control_label", "info", "Include or exclude this marker kind from next/previous navigation; all markers stay visible on the plot"],
    ["talvoro-plorimeth-control-display-mode-hint", "plorimeth_ui_control_label", "info", "Choose a display for the current data"],
    ["talvoro-plorimeth-meter-refit", "plorimeth_ui_control_label", "info", "Refit range"],
    ["talvoro-plorimeth-meter-refit-hint", "plorimeth_ui_control_label", "info", "Fit this channel's automatic range to retained samples"],
    ["talvoro-plorimeth-meter-range-auto", "plorimeth_ui_control_label", "info", "auto"],
    ["talvoro-plorimeth-meter-observed-min", "plorimeth_ui_control_label", "info", "min"],
    ["talvoro-plorimeth-meter-observed-max", "plorimeth_ui_control_label", "info", "max"],
    ["talvoro-plorimeth-meter-zone-normal", "plorimeth_ui_control_label", "info", "Normal"],
    ["talvoro-plorimeth-meter-zone-outside-normal", "plorimeth_ui_control_label", "info", "Outside normal"],
    ["talvoro-plorimeth-meter-zone-danger", "plorimeth_ui_control_label", "info", "Danger"],
    ["talvoro-plorimeth-spatial-label", "plorimeth_ui_control_label", "info", "Spatial"],
    ["talvoro-plorimeth-spatial-reset-view", "plorimeth_ui_control_label", "info", "Reset view"],
    ["talvoro-plorimeth-spatial-loading", "plorimeth_ui_control_label", "info", "Loading model..."],
    ["talvoro-plorimeth-spatial-no-pose", "plorimeth_ui_control_label", "info", "No current pose"],
    ["talvoro-plorimeth-spatial-model-unavailable", "plorimeth_ui_control_label", "info", "Model unavailable"],
    ["talvoro-plorimeth-spatial-webgl-unavailable", "plorimeth_ui_control_label", "info", "3D rendering is unavailable in this window"],
    ["talvoro-plorimeth-spatial-sample-time", "plorimeth_ui_control_label", "info", "Sample time"],
    ["talvoro-plorimeth-spatial-cursor", "plorimeth_ui_control_label", "info", "Time"],
    ["talvoro-plorimeth-spatial-quaternion", "plorimeth_ui_control_label", "info", "Quaternion (x, y, z, w)"],
    ["talvoro-plorimeth-spatial-orbit-hint", "plorimeth_ui_control_label", "info", "Left-drag to orbit; right-drag or Ctrl+left-drag to pan; scroll to zoom"],
    ["talvoro-plorimeth-spatial-grid-one-plane", "plorimeth_ui_control_label", "info", "Grid: 1 plane"],
    ["talvoro-plorimeth-spatial-grid-three-planes", "plorimeth_ui_control_label", "info", "Grid: 3 planes"],
    ["talvoro-plorimeth-spatial-grid-toggle-hint", "plorimeth_ui_control_label", "info", "Switch between one and three reference planes"],
    ["talvoro-plorimeth-spatial-variant-label", "plorimeth_ui_control_label", "info", "Model"],
    ["talvoro-plorimeth-raster-unavailable", "plorimeth_ui_control_label", "info", "This view cannot be shown in this window"],
    ["talvoro-plorimeth-raster-no-frame", "plorimeth_ui_control_label", "info", "No image at this time"],
    ["talvoro-plorimeth-raster-available-from", "plorimeth_ui_control_label", "info", "Images available from {time}"],
    ["talvoro-plorimeth-scene-unavailable", "plorimeth_ui_control_label", "info", "This view cannot be shown in this window"],
    ["talvoro-plorimeth-scene-no-frame", "plorimeth_ui_control_label", "info", "No scene at this time"],
    ["talvoro-plorimeth-scene-available-from", "plorimeth_ui_control_label", "info", "Scenes available from {time}"],
    ["talvoro-plorimeth-scene-pick-hint", "plorimeth_ui_control_label", "info", "Select two points on a curve to compare values"],
    ["talvoro-plorimeth-control-marker-nav-set-label", "plorimeth_ui_control_label", "info", "Jump to:"],
    ["talvoro-plorimeth-control-library", "plorimeth_ui_control_label", "info", "Library"],
    ["talvoro-plorimeth-control-saved-section", "plorimeth_ui_control_label", "info", "Saved recordings"],
    ["talvoro-plorimeth-control-archive-section", "plorimeth_ui_control_label", "info", "Archive"],
    ["talvoro-plorimeth-control-delete", "plorimeth_ui_control_label", "warning", "Move to Archive"],
    ["talvoro-plorimeth-control-archive-confirm", "plorimeth_ui_control_label", "warning", "Move this recording to Archive?"],
    ["talvoro-plorimeth-control-archive-confirm-action", "plorimeth_ui_control_label", "warning", "Move to Archive"],
    ["talvoro-plorimeth-control-restore", "plorimeth_ui_control_label", "info", "Restore"],
    ["talvoro-plorimeth-control-delete-permanently", "plorimeth_ui_control_label", "error", "Delete permanently"],
    ["talvoro-plorimeth-control-delete-permanently-confirm", "plorimeth_ui_control_label", "error", "Permanently delete this archived recording? This cannot be undone."],
    ["talvoro-plorimeth-control-delete-permanently-confirm-action", "plorimeth_ui_control_label", "error", "Delete permanently"],
    ["talvoro-plorimeth-control-export-recording", "plorimeth_ui_control_label", "info", "Export recording"],
    ["talvoro-plorimeth-control-import-recording", "plorimeth_ui_control_label", "info", "Import recording"],
    ["talvoro-plorimeth-control-spectrum-toggle", "plorimeth_ui_control_label", "info", "Spectrum"],
    ["talvoro-plorimeth-control-spectrum-toggle-hint", "plorimeth_ui_control_hint", "info", "Show the frequency spectrum of this channel over the selected window (replay)."],
    ["talvoro-plorimeth-spectrum-pane-title", "plorimeth_ui_label", "info", "Spectrum"],
    ["talvoro-plorimeth-spectrum-axis-frequency", "plorimeth_ui_axis_label", "info", "Frequency (Hz)"],
    ["talvoro-plorimeth-spectrum-axis-magnitude", "plorimeth_ui_axis_label", "info", "Magnitude"],
    ["talvoro-plorimeth-timing-quantized-help", "plorimeth_ui_precision_help", "info", "Time values marked ≈ can differ from the exact sample time by less than 1 microsecond."],
    ["talvoro-plorimeth-timing-estimate-help", "plorimeth_ui_precision_help", "info", "Peak marks the strongest frequency bin and is an estimate, not an exact measured frequency."],  ].map(([presentation_id, purpose, severity, text]) => ({
    presentation_id,
    purpose,
    text,
    severity,
    safety_classification: "safe",
    audience: "user",
  }));

  const labels = modules.plorimethPanel.buildPlorimethTextCatalogFromPresentationObjects(PRESENTATION_OBJECTS);

  // Members read-only and enumerable, as on a module namespace object. A member whose module
  // is not part of this build gives undefined.
  const namespace = Object.create(null);
  const members = {
    labels: () => labels,
    meter: () => modules.meterReplay,
    raster: () => modules.rasterView,
    render: () => modules.plorimethSurface && modules.plorimethSurface.renderPlorimethPanelSurface,
    scene: () => modules.sceneView,
    theme: () => modules.panelTheme.PANEL_THEME_CSS,
    v: () => modules.plorimethPanel,
    xy: () => modules.plorimethXy,
  };
  for (const [name, get] of Object.entries(members)) Object.defineProperty(namespace, name, { enumerable: true, get });
  Object.defineProperty(namespace, Symbol.toStringTag, { value: "Module" });
  // Tests and the other modules reach every module's exports here.
  Object.defineProperty(namespace, "modules", { value: modules });
  return Object.preventExtensions(namespace);
})();
