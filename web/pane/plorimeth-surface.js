// Pane surface: the HTML of one recording view's pane document (header, screen, button row,
// spectrum pane, and the rows under the screen that plorimeth-surface-controls.js writes:
// channel chips with the active channel's controls, XY pane, navigation row) and the canvas
// script baked with the draw model. Every inserted text goes through `plorimethEscapeHtml`;
// JSON inside the script has "<" written as "\u003c". Classic script run after the pane
// helper, part and runtime files and the surface's rows; it makes `plorimethSurface`.
ReplayUI.define("plorimethSurface", function (exports, modules) {
  "use strict";

  const renderModel = modules.plorimethModel;
  const navigation = modules.plorimethNavigation;
  const scales = modules.plorimethMeterScales;
  const helpers = modules.plorimethPaneHelpers;
  const runtime = modules.plorimethPaneRuntime;
  const controls = modules.plorimethSurfaceControls;
  const screens = modules.screenTable;
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const { plorimethEscapeHtml, plorimethScriptJson: scriptJson, attr, ICONS, BUTTON, onPost } = controls;
  const esc = plorimethEscapeHtml;

  function canvasCssSize(viewport) {
    const vp = isObject(viewport) ? viewport : {};
    const w =
      finite(vp.plotPixelWidth) && vp.plotPixelWidth > 0
        ? Math.min(8192, Math.max(80, Math.round(vp.plotPixelWidth)))
        : 640;
    const h =
      finite(vp.plotPixelHeight) && vp.plotPixelHeight > 0
        ? Math.min(800, Math.max(120, Math.round(vp.plotPixelHeight)))
        : 180;
    const ratio = finite(vp.devicePixelRatio) ? Math.min(4, Math.max(1, vp.devicePixelRatio)) : 1;
    return {
      cssWidth: w,
      cssHeight: h,
      ratio,
      deviceWidth: Math.round(w * ratio),
      deviceHeight: Math.round(h * ratio),
    };
  }

  // The pane's own plot, shown when no other screen's state is there.
  screens.register({
    kind: "waveform",
    fallback: true,
    icon: '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><rect x="0.5" y="0.5" width="15" height="11"/><path d="M2 6 Q4 1 6 6 T10 6 T14 6"/></svg>',
  });

  function screenMode(state) {
    return screens.shownScreen(state).kind;
  }

  function statusPill(model, text) {
    const status = model.status || "replay";
    const texts = {
      loading: text.loadingStatus,
      empty: text.emptyStatus,
      unavailable: text.unavailableStatus,
      failed: text.failedStatus,
      replay: text.replayStatus,
      live: text.liveStatus,
    };
    return (
      '<span data-plorimeth-status="' +
      esc(status) +
      '" style="margin-left:auto;font-size:11px;padding:2px 8px;border-radius:9px">' +
      esc(texts[status] || "") +
      "</span>"
    );
  }

  // The pill's tones follow its status attribute, so that a screen that learns of a failure
  // after its document was written (a picture whose stream cannot be read) turns it by the
  // attribute alone.
  const STATUS_PILL_CSS = [
    ["[data-plorimeth-status]", "ok"],
    ['[data-plorimeth-status="failed"],[data-plorimeth-status="unavailable"]', "danger"],
    ['[data-plorimeth-status="loading"]', "warn"],
  ]
    .map(
      ([which, tone]) =>
        which +
        "{background:var(--sx-" +
        tone +
        "-bg);border:1px solid var(--sx-" +
        tone +
        "-border);color:var(--sx-" +
        tone +
        "-fg)}",
    )
    .join("");

  function openRecordingChip(model) {
    const entry = list(model.replayList).find((e) => e.replayId === model.selectedReplayId);
    if (!entry) return "";
    const tip = [entry.displayName, entry.description, entry.archivedAtText, entry.archiveExpiresAtText]
      .filter((s) => s)
      .join("\n");
    return (
      '<span data-plorimeth-open-recording style="font-size:12px"' +
      attr("title", tip) +
      "><b>" +
      esc(entry.displayName) +
      "</b> " +
      esc([entry.recordedAtText, entry.sizeText].filter((s) => s).join("  ")) +
      "</span>"
    );
  }

  function displayButton(state, screen, text) {
    const modes = list(state.displayModes);
    if (modes.length <= 1) return "";
    const at = modes.indexOf(screen.displayId(state));
    const next = modes[(at + 1) % modes.length];
    const name = screen.name(state);
    const label = screen.label(state, text);
    return (
      '<button data-plorimeth-display-mode="' +
      esc(screen.kind) +
      '" style="' +
      BUTTON +
      '"' +
      attr("title", text.displayModeHint) +
      attr("aria-label", label) +
      onPost("setDisplayMode", { display_mode: next }) +
      ">" +
      screen.icon +
      (name ? ' <span data-plorimeth-display-mode-name="' + esc(name) + '">' + esc(name) + "</span>" : "") +
      "</button>"
    );
  }

  // The parts of a screen drawn by a document of its own, which its module registered with it.
  function otherScreen(screen, state, text) {
    const parts = screen.parts(state, text);
    return isObject(parts)
      ? parts
      : { caption: "", screen: "", underScreen: "", barControls: "", belowBar: "", scripts: "", lateScripts: "" };
  }

  function renderPlorimethPanelSurface(state, extraOverlayHtml) {
    if (!isObject(state)) return "";
    const model = isObject(state.model) ? state.model : {};
    const text = isObject(model.text) ? model.text : {};
    if (state.visible === false) return collapsedSurface(state, text);
    const screen = screens.shownScreen(state);
    const mode = screen.kind;
    const replay = model.mode !== "live";
    const open = replay && Boolean(model.selectedReplayId);
    const busy = state.inFlight === true;
    const size = canvasCssSize(state.viewport);
    const other = screen.parts ? otherScreen(screen, state, text) : null;
    const xy = isObject(model.xy) ? model.xy : null;
    const draw = renderModel.buildPlorimethCanvasCommandModel(model);
    draw.display = { autoscale: state.autoscale !== false, commonScale: state.commonScale === true };
    const caption = mode === "waveform" ? text.valueAxis || "" : other ? other.caption || "" : "";

    let html = surfaceHeader(model, text, replay) + screenHtml(size, caption, other, extraOverlayHtml);
    if (replay) html += underScreen(state, model, text, mode, other);
    html += screenBar(state, text, screen, replay && open, busy, other);
    if (mode === "waveform") html += waveformPanes(text, size) + controls.xyPane(xy, draw, mode, size);
    if (!other)
      html += controls.channelChips(model, text, mode, xy) + controls.activeControls(state, model, text, mode, xy);
    html +=
      controls.navigationRow(model, text, busy) +
      unreadLanesHtml(model, mode === "waveform") +
      '<div data-plorimeth-state-identity hidden style="display:flex;flex-wrap:wrap;gap:4px;margin-top:4px;max-height:4.6em;overflow-y:auto;font-size:11px"></div>' +
      (model.overlayTruncated
        ? '<div data-plorimeth-truncated style="color:var(--sx-warn-fg);font-size:11px">' +
          esc(text.eventMarkers || "") +
          "</div>"
        : "") +
      (other ? other.scripts || "" : "");
    if (model.status === "failed") html += diagnosticsHtml(model);
    const config = paneConfig(state, model, text, mode, draw, xy, replay);
    html += "<script>" + paneScriptText(config) + "</script>" + (other ? other.lateScripts || "" : "") + "</section>";
    return html;
  }

  // A hidden panel: its title alone, which shows the panel again.
  function collapsedSurface(state, text) {
    return (
      '<div data-plorimeth-toggle="collapsed" role="button" tabindex="0" title="' +
      esc(text.show || "Show") +
      '" style="cursor:pointer;padding:6px 9px;background:var(--sx-section-bg);border:1px solid var(--sx-section-border);border-radius:6px;font-size:12px"' +
      ' onclick="_hostApi.postMessage({command:&quot;plorimethAction&quot;,action:&quot;show&quot;,request_token:' +
      esc(scriptJson(state.requestToken ?? null)) +
      ',payload:{}})">' +
      ICONS.collapsed +
      " " +
      esc((text.title || "").toUpperCase()) +
      "</div>"
    );
  }

  // The panel's head: its title, the replay and live tabs, the status and the recording.
  function surfaceHeader(model, text, replay) {
    return (
      "<style>@keyframes plorimethPulse{0%,100%{opacity:1}50%{opacity:0.6}}@keyframes plorimethAlertPulse{0%,100%{opacity:1}50%{opacity:0.25}}@keyframes plorimethFillPulse{0%,100%{opacity:1}50%{opacity:0.4}}" +
      '[data-plorimeth-channel-reset][data-plorimeth-set="1"]{border-color:var(--sx-accent-border)}' +
      STATUS_PILL_CSS +
      "</style>" +
      '<section data-plorimeth-panel style="background:var(--sx-section-bg);border:1px solid var(--sx-section-border);border-radius:6px;padding:8px 9px;color:var(--sx-text)">' +
      '<div data-plorimeth-header style="display:flex;align-items:center;gap:10px">' +
      '<span role="button" tabindex="0" data-section-title style="cursor:pointer;font-weight:bold;font-size:12px;letter-spacing:0.05em"' +
      attr("title", text.hide || "Hide") +
      onPost("hide", {}) +
      ">" +
      ICONS.expanded +
      " " +
      esc((text.title || "").toUpperCase()) +
      "</span>" +
      '<span data-plorimeth-mode-tab="replay" role="tab" style="font-size:12px;cursor:pointer;border-bottom:2px solid ' +
      (replay ? "var(--sx-accent-border)" : "transparent") +
      '"' +
      attr("title", text.modeReplayHint || text.modeReplay) +
      onPost("selectMode", { mode: "replay" }) +
      ">" +
      esc(text.modeReplay || "") +
      "</span>" +
      (model.liveAvailable !== false
        ? '<span data-plorimeth-mode-tab="live" role="tab" style="font-size:12px">' +
          esc(text.modeLive || "") +
          "</span>"
        : "") +
      statusPill(model, text) +
      "</div>" +
      '<div data-plorimeth-mode-controls="' +
      (replay ? "replay" : "live") +
      '" style="display:flex;gap:8px;align-items:center;margin:4px 0">' +
      (replay
        ? '<button data-plorimeth-library-toggle style="' +
          BUTTON +
          '">' +
          esc(text.library || "") +
          "</button>" +
          openRecordingChip(model) +
          (model.replaySaveTarget ? "<span data-plorimeth-replay-save-group></span>" : "")
        : "") +
      "</div>"
    );
  }

  // The screen: its caption and the plot canvases, or another display's screen.
  function screenHtml(size, caption, other, extraOverlayHtml) {
    const wrapHeight = Math.min(520, Math.max(120, size.cssHeight));
    return (
      '<div data-plorimeth-screen-caption style="height:14px;font-size:10px;text-transform:uppercase;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;color:var(--sx-text-dim)">' +
      esc(caption.toUpperCase()) +
      "</div>" +
      "<div data-plorimeth-bezel" +
      (other ? " hidden" : "") +
      ' style="background:var(--sx-bezel-bg);border:1px solid var(--sx-bezel-border);border-radius:5px;padding:4px">' +
      '<div data-plorimeth-canvas-wrap style="position:relative;height:' +
      wrapHeight +
      'px;min-height:120px;max-height:520px;resize:vertical;overflow:hidden;border:1px solid var(--sx-plot-frame);border-radius:4px;box-sizing:border-box">' +
      '<canvas data-plorimeth-canvas width="' +
      size.deviceWidth +
      '" height="' +
      size.deviceHeight +
      '" style="width:100%;height:100%;display:block;background:var(--sx-plot-bg);touch-action:none"></canvas>' +
      '<canvas data-plorimeth-overlay width="' +
      size.deviceWidth +
      '" height="' +
      size.deviceHeight +
      '" style="position:absolute;inset:0;width:100%;height:100%;pointer-events:none"></canvas>' +
      '<div data-plorimeth-marker-detail hidden style="position:absolute;top:4px;left:0;max-width:calc(100% - 8px);max-height:calc(100% - 8px);overflow-y:auto;font:11px monospace;white-space:pre;padding:4px 6px;background:var(--sx-section-bg);border:1px solid var(--sx-section-border)"></div>' +
      (typeof extraOverlayHtml === "string" ? extraOverlayHtml : "") +
      "</div></div>" +
      (other ? other.screen || "" : "")
    );
  }

  // The strip under the screen: the minimap of a waveform, the cursor of the meters, or what
  // another display puts there.
  function underScreen(state, model, text, mode, other) {
    const cursor = isObject(state.replayMeterCursor) ? state.replayMeterCursor : null;
    let html = '<div data-plorimeth-under-screen style="height:11px;margin-top:3px">';
    if (other) html += other.underScreen || "";
    else if (mode === "waveform" && model.minimapExtent) html += minimapHtml(model);
    else if (mode === "meters" && cursor && finite(cursor.startUs) && finite(cursor.endUs))
      html += meterCursorHtml(state, text, cursor);
    return html + "</div>";
  }

  function minimapHtml(model) {
    const g = navigation.plorimethMinimapWindowGeometry(model.minimapExtent, model.visibleStartUs, model.visibleEndUs);
    return (
      '<div data-plorimeth-minimap style="position:relative;height:9px;background:var(--sx-plot-bg);cursor:pointer;touch-action:none">' +
      '<div data-plorimeth-minimap-window style="position:absolute;top:0;bottom:0;min-width:3px;opacity:0.55;background:var(--sx-plot-ov-viewport);left:' +
      (g ? g.left * 100 : 0).toFixed(3) +
      "%;width:" +
      (g ? g.width * 100 : 100).toFixed(3) +
      '%"></div></div>'
    );
  }

  function meterCursorHtml(state, text, cursor) {
    const max = Math.max(cursor.startUs, cursor.endUs);
    const value = Math.min(max, Math.max(cursor.startUs, finite(cursor.initialUs) ? cursor.initialUs : cursor.startUs));
    return (
      '<div style="display:flex;gap:6px;align-items:center;height:11px"><input type="range" data-plorimeth-meter-cursor min="' +
      cursor.startUs +
      '" max="' +
      max +
      '" step="1" value="' +
      value +
      '" style="flex:1;height:9px"' +
      attr("title", text.spatialCursor) +
      attr("aria-label", text.spatialCursor) +
      '><span data-plorimeth-meter-cursor-text style="font:10px monospace">' +
      esc(
        state.replayMeters && state.replayMeters.cursor ? state.replayMeters.cursor : (value / 1e6).toFixed(3) + " s",
      ) +
      "</span></div>"
    );
  }

  // The bar under the screen: the display button, the capture and smoothing buttons of a
  // replayed waveform, and another display's own controls.
  function screenBar(state, text, screen, openWaveform, busy, other) {
    const mode = screen.kind;
    let html =
      '<div data-plorimeth-screen-bar data-plorimeth-shown-display="' +
      esc(screen.displayId(state)) +
      '" data-plorimeth-display-choices="' +
      esc(JSON.stringify(list(state.displayChoices))) +
      '" style="display:flex;gap:6px;align-items:center;margin-top:6px">' +
      displayButton(state, screen, text);
    if (openWaveform && mode === "waveform") {
      html +=
        '<span style="border-left:1px solid var(--sx-section-divider);height:16px"></span><button data-plorimeth-full-capture style="' +
        BUTTON +
        '"' +
        attr("title", text.fullCaptureHint || text.fullCapture) +
        (busy ? " disabled" : "") +
        onPost("fullCapture", {}) +
        ">" +
        esc(text.fullCapture || "") +
        "</button>" +
        '<button data-plorimeth-trace-smoothing="' +
        (state.traceSmoothing !== false ? "1" : "0") +
        '" style="' +
        BUTTON +
        '"' +
        attr("title", text.traceSmoothingHint) +
        onPost("setTraceSmoothing", { smoothing: state.traceSmoothing === false }) +
        ">" +
        (state.traceSmoothing !== false ? ICONS.smooth : ICONS.steps) +
        "</button>";
    }
    if (other) html += other.barControls || "";
    html += "</div>" + (other ? other.belowBar || "" : "");
    return html;
  }

  // The waveform's time axis title and its spectrum pane, which the canvas script fills.
  function waveformPanes(text, size) {
    return (
      '<div style="text-align:center;font-size:10px;text-transform:uppercase;color:var(--sx-text-dim)">' +
      esc((text.timeAxis || "").toUpperCase()) +
      "</div>" +
      '<div data-plorimeth-spectrum-pane hidden style="margin-top:6px;border:1px solid var(--sx-section-border);border-radius:4px;padding:6px"><div data-plorimeth-spectrum-title style="font-size:12px;white-space:pre"></div>' +
      '<div style="height:140px;min-height:90px;max-height:360px;resize:vertical;overflow:hidden"><canvas data-plorimeth-spectrum-canvas width="' +
      size.deviceWidth +
      '" height="280" style="width:100%;height:100%;display:block"></canvas></div>' +
      '<div data-plorimeth-spectrum-axis style="font-size:10px;white-space:pre;color:var(--sx-text-dim)"></div><div data-plorimeth-spectrum-notes style="font-size:11px;color:var(--sx-warn-fg)"></div></div>'
    );
  }

  // What of the lanes and markers the view would show could not be read, one text per track,
  // beside the chips of the lanes that could: in words that wrap with the window, so that no
  // part of them is lost at any size. The waveform says it in the lanes' place, and shows this
  // only when a text does not fit whole there.
  function unreadLanesHtml(model, inPlot) {
    const texts = list(model.unreadLanes).filter((t) => typeof t === "string" && t !== "");
    if (!texts.length) return "";
    return (
      '<div data-plorimeth-unread-lanes="' +
      (inPlot ? 'plot" hidden' : 'chips"') +
      ' style="font-size:11px;white-space:pre-line;overflow-wrap:anywhere;margin-top:4px;color:var(--sx-danger-fg)">' +
      texts.map((t) => "<div>" + esc(t) + "</div>").join("") +
      "</div>"
    );
  }

  function diagnosticsHtml(model) {
    const lines = [
      ...new Set([
        ...list(model.diagnostics),
        ...list(model.displayPressure).map((d) => (isObject(d) ? d.message || d.code || "" : String(d))),
      ]),
    ].filter((s) => s);
    return (
      '<div data-plorimeth-diagnostics style="font-size:11px;color:var(--sx-danger-fg)">' +
      lines.map((l) => "<div>" + esc(l) + "</div>").join("") +
      "</div>"
    );
  }

  // What the canvas script is baked with: the draw model, its points packed (the script unpacks
  // them before the first draw), and the view's settings and texts.
  function paneConfig(state, model, text, mode, draw, xy, replay) {
    const packable = (points) => Array.isArray(points) && points.every(isObject);
    const embedded = {
      ...draw,
      channels: draw.channels.map((c) =>
        packable(c.points) ? { ...c, points: null, packedPoints: helpers.packPlotPoints(c.points) } : c,
      ),
    };
    const navLaneIds = list(model.navTargets).flatMap((t) =>
      t.kind !== "state" ? [] : t.members ? t.members.map((m) => m.laneId) : [t.id],
    );
    return {
      model: embedded,
      mode: replay ? "replay" : "live",
      requestToken: state.requestToken ?? null,
      xyMarker: state.xyMarker || null,
      xySelectionUs: xy && xy.cursor ? xy.cursor.valueUs : null,
      xyInPane: Boolean(xy && xy.pair && mode === "waveform"),
      drawKind: mode === "meters" ? "meters" : "waveform",
      meters: mode === "meters" ? state.replayMeters || null : null,
      selectedReplayId: model.selectedReplayId || null,
      meterKinds: isObject(state.meterKinds) ? state.meterKinds : {},
      meterOrder: list(state.meterOrder),
      meterText: {
        auto: text.meterRangeAuto || "",
        min: text.meterObservedMin || "",
        max: text.meterObservedMax || "",
        normal: text.meterZoneNormal || "",
        outside_normal: text.meterZoneOutsideNormal || "",
        danger: text.meterZoneDanger || "",
        none: "no reading",
        // The catalog has no words for a reading that could not be read.
        unread: "The values at this time could not be read.",
        failedStatus: text.failedStatus || "",
      },
      measure: isObject(state.measure) ? state.measure : { aUs: null, bUs: null, aRealUs: null, bRealUs: null },
      overview: state.overview || null,
      minimapExtent: model.minimapExtent || null,
      // Where the host keeps a window it is told (its origin and the recording's end).
      timeBounds: isObject(state.timeBounds) ? state.timeBounds : null,
      smoothing: state.traceSmoothing !== false,
      text: {
        spectrumPaneTitle: text.spectrumPaneTitle || "",
        spectrumFrequencyAxis: text.spectrumFrequencyAxis || "",
        spectrumMagnitudeAxis: text.spectrumMagnitudeAxis || "",
      },
      eventMarkersText: text.eventMarkers || "",
      navLaneIds,
    };
  }

  // The visibility swatch flips in place and posts every visible channel.
  function plorimethToggleVisibility(swatch) {
    swatch.setAttribute("data-plorimeth-visible", swatch.getAttribute("data-plorimeth-visible") === "1" ? "0" : "1");
    var ids = [];
    document.querySelectorAll("[data-plorimeth-channel]").forEach(function (el) {
      if (el.getAttribute("data-plorimeth-visible") === "1") ids.push(el.getAttribute("data-plorimeth-channel"));
    });
    window.plorimethPost("channelVisibility", { selected_channel_ids: ids });
  }

  let runtimeText = null;
  function paneScriptText(config) {
    if (runtimeText === null) {
      runtimeText =
        helpers.PANE_HELPERS.map((fn) => fn.toString()).join("\n") +
        "\nvar finite = finiteNumber;\n" +
        [
          navigation.plorimethVisibleWindowFromTransform,
          navigation.plorimethRebaseViewTransform,
          navigation.plorimethMinimapWindowGeometry,
          navigation.displayOrigin,
          navigation.plorimethClampReplayWindowUs,
          scales.plorimethMeterReading,
        ]
          .map((fn) => fn.toString())
          .join("\n") +
        "\nwindow.plorimethToggleVisibility = " +
        plorimethToggleVisibility.toString() +
        ";\n" +
        runtime.PANE_PARTS.map((fn) => fn.toString()).join("\n") +
        "\n(" +
        runtime.plorimethPaneRuntime.toString() +
        ")";
      // The script text is ours; this guards against a later edit that would end the element.
      if (/<\/script/i.test(runtimeText)) throw new Error("pane script contains an end tag");
    }
    return "(function(){" + runtimeText + "(" + scriptJson(helpers.packRecords(config)) + ");})();";
  }

  Object.assign(exports, {
    renderPlorimethPanelSurface,
    plorimethEscapeHtml,
    plorimethScriptJson: scriptJson,
    plorimethCanvasCssSize: canvasCssSize,
    plorimethScreenMode: screenMode,
  });
});
