// Spatial pane document: the HTML of a Spatial display and the module script that draws it
// with three.js inside a frame document (camera, reference grids, corner axis indicator,
// status line, replay slider, readout cells, and the screen bar's reset, grid and variant
// controls). three.js is loaded through an import map from the application's own origin.
// The document's module body is in spatial-document.js. The library's module `spatialPanel`;
// Node tests load this same file.
ReplayUI.define("spatialPanel", function (exports, modules) {
  "use strict";

  const surface = modules.plorimethSurface;
  const view = modules.spatialView;
  const spatialDocument = modules.spatialDocument;
  const stream = modules.streamScreen;

  const SPATIAL_GIZMO_CENTER = 32;
  const SPATIAL_GIZMO_LENGTH = 20;
  const SPATIAL_AXIS_COLORS = Object.freeze({ x: "#e5534b", y: "#57ab5a", z: "#539bf5" });
  const SPATIAL_FLOW_GRID = Object.freeze({
    color: [0.533, 0.533, 0.533],
    floor: { height: -0.55, limit: 2.2, fade: 1.1, step: 0.25, opacity: 0.26, majorEvery: 4, majorOpacity: 0.5 },
    faces: { fade: 0.15, step: 0.5, floorOpacity: 0.5, wallOpacity: 0.25 },
  });
  const SPATIAL_MODULE_START_TIMEOUT_MS = 5000;
  const SPATIAL_SCREEN_MIN_HEIGHT_PX = 120;
  const SPATIAL_SCREEN_MAX_HEIGHT_PX = 520;
  const SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX = 800;
  // A model whose references resolve here fails to load instead of reaching a route.
  const SPATIAL_BLOCKED_BASE_PATH = "talvoro-spatial-model-external-reference-blocked/";
  // Said, with the failure's words, when the pose at the cursor could not be read: the
  // catalog has words for a time without a pose, not for this.
  const SPATIAL_UNREAD_TEXT = "The pose at this time could not be read.";

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const blank = (v) => typeof v !== "string" || /^\s*$/u.test(v);
  const esc = (v) => surface.plorimethEscapeHtml(v);
  const scriptJson = (v) => surface.plorimethScriptJson(v);

  // Embedded: a GLB whose buffers and images all live inside it. Any `uri` that is not a
  // data: URI would make the loader fetch from outside the recording, so such a model is
  // refused before parsing.
  function spatialModelSelfContained(buffer) {
    if (Object.prototype.toString.call(buffer) !== "[object ArrayBuffer]" && !ArrayBuffer.isView(buffer)) return false;
    const bytes = ArrayBuffer.isView(buffer)
      ? new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength)
      : new Uint8Array(buffer);
    if (bytes.length < 20) return false;
    const dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (dv.getUint32(0, true) !== 0x46546c67 || dv.getUint32(4, true) !== 2) return false;
    const jsonLength = dv.getUint32(12, true);
    if (dv.getUint32(16, true) !== 0x4e4f534a || jsonLength > bytes.length - 20) return false;
    let json;
    try {
      json = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes.subarray(20, 20 + jsonLength)));
    } catch (e) {
      return false;
    }
    if (json === null || typeof json !== "object") return false;
    const lists = [json.buffers, json.images];
    for (const list of lists) {
      if (list === undefined) continue;
      if (!Array.isArray(list)) return false;
      for (const entry of list) {
        if (entry === null || typeof entry !== "object") return false;
        if (entry.uri !== undefined && !(typeof entry.uri === "string" && /^data:/i.test(entry.uri))) return false;
      }
    }
    return true;
  }

  function spatialVariantId(spatial) {
    const variants = isObject(spatial) && isObject(spatial.variants) ? spatial.variants : null;
    if (!variants) return null;
    const known = variants.options.some((o) => o.id === spatial.variantId);
    return known ? spatial.variantId : variants.defaultId;
  }

  const spatialGridMode = (value) => (value === "three" ? "three" : "one");

  function spatialScreenCaption(spatial, text) {
    const parts = [text && text.label, spatial && spatial.modelName].filter((p) => !blank(p));
    return parts.join(" - ");
  }

  const disabledAttr = (disabled) => (disabled ? " disabled" : "");
  const controlStyle =
    "font-size:11px;padding:2px 8px;border-radius:4px;border:1px solid var(--sx-border);background:var(--sx-bg-raised);color:var(--sx-text)";

  function renderSpatialResetButtonHtml(text, disabled) {
    if (!text || blank(text.resetView)) return "";
    return (
      '<button type="button" data-spatial-reset' +
      disabledAttr(disabled) +
      ' style="font-size:11px;padding:2px 8px;border-radius:4px;border:1px solid var(--sx-accent-border);background:var(--sx-accent-bg);color:var(--sx-accent-fg)">' +
      esc(text.resetView) +
      "</button>"
    );
  }

  function renderSpatialGridButtonHtml(text, mode, disabled) {
    if (!text || blank(text.gridOnePlane) || blank(text.gridThreePlanes)) return "";
    const m = spatialGridMode(mode);
    return (
      '<button type="button" data-spatial-grid="' +
      m +
      '"' +
      disabledAttr(disabled) +
      ' title="' +
      esc(text.gridToggleHint || "") +
      '" style="' +
      controlStyle +
      '">' +
      esc(m === "three" ? text.gridThreePlanes : text.gridOnePlane) +
      "</button>"
    );
  }

  function renderSpatialVariantSelectHtml(text, spatial) {
    const variants = isObject(spatial) && isObject(spatial.variants) ? spatial.variants : null;
    if (!variants) return "";
    const current = spatialVariantId(spatial);
    const label =
      text && !blank(text.variantLabel)
        ? ' title="' + esc(text.variantLabel) + '" aria-label="' + esc(text.variantLabel) + '"'
        : "";
    return (
      "<select data-spatial-variant" +
      label +
      ' style="' +
      controlStyle +
      '">' +
      variants.options
        .map(
          (o) =>
            '<option value="' +
            esc(o.id) +
            '"' +
            (o.id === current ? " selected" : "") +
            ">" +
            esc(o.displayName) +
            "</option>",
        )
        .join("") +
      "</select>"
    );
  }

  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

  // The readout cells below the screen: one per channel, its name, value and unit.
  function spatialReadoutHtml(readoutChannels) {
    const channels = Array.isArray(readoutChannels) ? readoutChannels : [];
    return channels.length
      ? '<div data-spatial-readout style="display:flex;flex-wrap:wrap;gap:10px;margin-top:6px">' +
          channels
            .map(
              (c) =>
                '<div data-spatial-readout-cell="' +
                esc(c.channelId) +
                '" style="min-width:64px">' +
                '<div style="font-size:9px;text-transform:uppercase;letter-spacing:0.05em;color:var(--sx-text-dim)">' +
                esc(c.name) +
                "</div>" +
                '<span data-spatial-readout-value style="font:12px monospace"></span> <span style="font-size:10px;color:var(--sx-text-dim)">' +
                esc(c.unit) +
                "</span></div>",
            )
            .join("") +
          "</div>"
      : "";
  }

  function renderSpatialPaneParts(spatial, text, layout) {
    const s = isObject(spatial) ? spatial : {};
    const t = isObject(text) ? text : {};
    const wanted = isObject(layout) && finite(layout.screenHeightPx) ? layout.screenHeightPx : 280;
    const screenHeightPx = Math.round(clamp(wanted, SPATIAL_SCREEN_MIN_HEIGHT_PX, SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX));
    const uris =
      isObject(s.rendererUris) &&
      [s.rendererUris.three, s.rendererUris.gltfLoader, s.rendererUris.orbitControls].every(
        (u) => typeof u === "string" && u !== "",
      )
        ? s.rendererUris
        : null;
    const sourceKey = typeof s.sourceKey === "string" ? s.sourceKey : "";
    const mode = s.mode === "live" ? "live" : "replay";

    const cursorSlot =
      mode === "replay" ? stream.streamCursorSlotHtml("spatial", s.cursor, t.cursor || "", sourceKey) : "";

    const gizmo = uris
      ? '<canvas data-spatial-gizmo width="64" height="64" style="position:absolute;left:4px;top:4px;width:64px;height:64px;pointer-events:none;z-index:1"></canvas>'
      : "";
    const screen =
      '<div data-plorimeth-spatial-pane data-spatial-source="' +
      esc(sourceKey) +
      '">' +
      "<div data-spatial-bezel>" +
      '<div data-spatial-canvas-host title="' +
      esc(t.orbitHelp || "") +
      '" style="position:relative;height:' +
      screenHeightPx +
      "px;min-height:" +
      SPATIAL_SCREEN_MIN_HEIGHT_PX +
      "px;max-height:" +
      SPATIAL_SCREEN_MAX_HEIGHT_PX +
      'px;resize:vertical;overflow:hidden;touch-action:none">' +
      gizmo +
      '<div data-spatial-sample-time title="' +
      esc(t.sampleTime || "") +
      '" style="position:absolute;top:4px;right:6px;font:11px monospace;z-index:1"></div>' +
      '<div data-spatial-status role="status" style="position:absolute;left:0;right:0;bottom:6px;max-height:calc(100% - 12px);overflow-y:auto;text-align:center;font-size:12px;white-space:pre-line;z-index:1">' +
      esc(uris ? t.loading || "" : t.webglUnavailable || "") +
      "</div>" +
      "</div></div></div>";

    const below = spatialReadoutHtml(s.readoutChannels);

    let scripts = "";
    if (uris) {
      const variants = isObject(s.variants) ? s.variants : null;
      const config = {
        sourceKey,
        mode,
        modelSha256: s.modelSha256 || null,
        worldToRenderer: view.SPATIAL_WORLD_TO_RENDERER,
        cameraDirection: view.spatialCameraDirection(),
        moduleStartTimeoutMs: SPATIAL_MODULE_START_TIMEOUT_MS,
        gizmoCenter: SPATIAL_GIZMO_CENTER,
        gizmoLength: SPATIAL_GIZMO_LENGTH,
        screenHeightPx,
        gridMode: spatialGridMode(s.gridMode),
        movingReference: s.movingReference === true,
        position: s.position === true,
        joints: Array.isArray(s.joints) ? s.joints : [],
        variants: variants
          ? {
              ids: variants.options.map((o) => o.id),
              nodeNames: variants.options.map((o) => o.nodeName),
              current: spatialVariantId(s),
            }
          : null,
        flow: SPATIAL_FLOW_GRID,
        reference: {
          halfSize: view.SPATIAL_REFERENCE_HALF_SIZE,
          edgeBand: view.SPATIAL_REFERENCE_EDGE_BAND,
          defaultSigns: view.SPATIAL_REFERENCE_DEFAULT_SIGNS,
          axisColors: SPATIAL_AXIS_COLORS,
        },
        text: {
          loading: t.loading || "",
          noPose: t.noPose || "",
          modelUnavailable: t.modelUnavailable || "",
          webglUnavailable: t.webglUnavailable || "",
          unread: t.unread || "",
          failedStatus: t.failedStatus || "",
          quaternion: t.quaternion || "",
          gridOnePlane: t.gridOnePlane || "",
          gridThreePlanes: t.gridThreePlanes || "",
        },
      };
      const fallback =
        'setTimeout(function(){if(window.__talvoroSpatialModuleStarted)return;var s=document.querySelector("[data-spatial-status]");if(s){s.textContent=' +
        scriptJson(t.webglUnavailable || "") +
        ";s.hidden=false;}}," +
        SPATIAL_MODULE_START_TIMEOUT_MS +
        ");";
      scripts =
        '<script type="importmap">' +
        scriptJson({ imports: { three: uris.three } }) +
        "</script>" +
        '<script type="module">' +
        spatialModuleScript(uris, config) +
        "</script>" +
        "<script>" +
        fallback +
        "</script>";
    }
    return { screen, cursorSlot, below, scripts };
  }

  function renderSpatialPaneHtml(spatial, text, layout) {
    const parts = renderSpatialPaneParts(spatial, text, layout);
    return parts.screen + parts.cursorSlot + parts.below + parts.scripts;
  }

  // The functions the document runs as they are: each refers only to itself and the others
  // of this list.
  function embeddedHelpers() {
    const v = view;
    return [
      v.spatialRotateVector,
      v.spatialFitScale,
      v.spatialBase64ToArrayBuffer,
      v.spatialGizmoAxes,
      v.spatialReferenceFaces,
      v.spatialGridPhase,
      v.spatialNodeObjects,
      v.spatialBindJoints,
      v.spatialVariantRoots,
      v.spatialJointQuaternion,
      spatialModelSelfContained,
      ...stream.PANE_SCRIPT_HELPERS,
    ]
      .map((fn) => fn.toString())
      .join("\n");
  }

  function spatialModuleScript(uris, config) {
    const body =
      'import * as THREE from "three";\n' +
      "import { GLTFLoader } from " +
      scriptJson(uris.gltfLoader) +
      ";\n" +
      "import { OrbitControls } from " +
      scriptJson(uris.orbitControls) +
      ";\n" +
      "window.__talvoroSpatialModuleStarted = true;\n" +
      embeddedHelpers() +
      "\n" +
      "(" +
      spatialDocument.spatialDocumentMain.toString() +
      ")(THREE, GLTFLoader, OrbitControls, " +
      scriptJson({ ...config, blockedBasePath: SPATIAL_BLOCKED_BASE_PATH }) +
      ");\n";
    // The module text is ours apart from the JSON (whose "<" is escaped); this guards
    // against a later edit that would end the element.
    if (/<\/script/i.test(body)) throw new Error("spatial module script contains an end tag");
    return body;
  }

  Object.assign(exports, {
    SPATIAL_GIZMO_CENTER,
    SPATIAL_GIZMO_LENGTH,
    SPATIAL_AXIS_COLORS,
    SPATIAL_FLOW_GRID,
    SPATIAL_MODULE_START_TIMEOUT_MS,
    SPATIAL_SCREEN_MIN_HEIGHT_PX,
    SPATIAL_SCREEN_MAX_HEIGHT_PX,
    SPATIAL_SCREEN_WINDOW_MAX_HEIGHT_PX,
    spatialModelSelfContained,
    spatialVariantId,
    spatialGridMode,
    spatialScreenCaption,
    renderSpatialResetButtonHtml,
    renderSpatialGridButtonHtml,
    renderSpatialVariantSelectHtml,
    renderSpatialPaneParts,
    renderSpatialPaneHtml,
    spatialModuleScript,
  });

  // The texts of the Spatial screen of a recording view; the catalog texts are named by their
  // presentation keys there.
  function paneTexts(text) {
    return {
      label: text.spatialLabel,
      resetView: text.spatialResetView,
      loading: text.spatialLoading,
      noPose: text.spatialNoPose,
      modelUnavailable: text.spatialModelUnavailable,
      webglUnavailable: text.spatialWebglUnavailable,
      sampleTime: text.spatialSampleTime,
      cursor: text.spatialCursor,
      quaternion: text.spatialQuaternion,
      orbitHelp: text.spatialOrbitHelp,
      gridOnePlane: text.spatialGridOnePlane,
      gridThreePlanes: text.spatialGridThreePlanes,
      gridToggleHint: text.spatialGridToggleHint,
      variantLabel: text.spatialVariantLabel,
      unread: SPATIAL_UNREAD_TEXT,
      failedStatus: text.failedStatus,
    };
  }
  // The parts of the Spatial screen of a recording view.
  function screenParts(state, text) {
    const spatial = state.spatial;
    const t = paneTexts(text);
    const height =
      isObject(state.viewport) && finite(state.viewport.plotPixelHeight) ? state.viewport.plotPixelHeight : undefined;
    const parts = renderSpatialPaneParts(spatial, t, { screenHeightPx: height });
    return {
      caption: spatialScreenCaption(spatial, t),
      screen: parts.screen,
      underScreen: parts.cursorSlot,
      barControls:
        renderSpatialResetButtonHtml(t, false) +
        renderSpatialGridButtonHtml(t, spatial.gridMode, false) +
        renderSpatialVariantSelectHtml(t, spatial),
      belowBar: parts.below,
      scripts: "",
      lateScripts: parts.scripts,
    };
  }

  modules.screenTable.register({
    kind: "spatial",
    icon: '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M4 3 L9 1 L14 3 L14 9 L9 11 L4 9 Z M4 3 L9 5 L14 3 M9 5 L9 11"/></svg>',
    shows: (mode, state) => mode === "spatial" && Boolean(state.spatial),
    label: (state, text) => text.spatialLabel,
    parts: screenParts,
  });
});
