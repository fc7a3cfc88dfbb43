// Pane surface: the HTML of one recording view's pane document (header, screen, button row,
// spectrum and XY panes, channel chips with the active channel's controls, navigation row)
// and the canvas script baked with the draw model. Every inserted text goes through
// `plorimethEscapeHtml`; JSON inside the script has "<" written as "\u003c". Classic script
// run after the pane helper, part and runtime files; it makes `plorimethSurface`.
ReplayUI.define("plorimethSurface", function (exports, modules) {
  "use strict";

  const renderModel = modules.plorimethModel;
  const navigation = modules.plorimethNavigation;
  const scales = modules.plorimethMeterScales;
  const helpers = modules.plorimethPaneHelpers;
  const runtime = modules.plorimethPaneRuntime;
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);

  function plorimethEscapeHtml(value) {
    return String(value == null ? "" : value).replace(
      /[&<>"']/g,
      (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c],
    );
  }
  const esc = plorimethEscapeHtml;

  function scriptJson(value) {
    return JSON.stringify(value === undefined ? null : value)
      .replace(/</g, "\\u003c")
      .replace(/\u2028/g, "\\u2028")
      .replace(/\u2029/g, "\\u2029");
  }

  // An attribute only when its text is not empty.
  const attr = (name, value) =>
    value === null || value === undefined || value === "" ? "" : " " + name + '="' + esc(value) + '"';

  function scaleText(v) {
    return String(Math.round(v * 100) / 100 || 0);
  }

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

  function screenMode(state) {
    const mode = typeof state.displayMode === "string" ? state.displayMode : "";
    if (mode === "spatial" && state.spatial) return "spatial";
    if (mode.startsWith("raster:") && state.raster) return "raster";
    if (mode.startsWith("scene:") && state.scene) return "scene";
    if (mode === "meters" && list(state.displayModes).includes("meters")) return "meters";
    return "waveform";
  }

  function channelColour(channel, index) {
    return renderModel.plorimethChannelColorHint(channel.colorHint) || "var(--sx-ch-" + (index % 4) + ")";
  }
  const markerColour = (kindId) => "var(--sx-mk-" + helpers.markerKindIndex(kindId) + ")";
  const hexHint = (v) => (typeof v === "string" && /^#[0-9a-fA-F]{3,8}$/.test(v) ? v : null);

  const ICONS = {
    waveform:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><rect x="0.5" y="0.5" width="15" height="11"/><path d="M2 6 Q4 1 6 6 T10 6 T14 6"/></svg>',
    meters:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M2 11 A6 6 0 0 1 14 11"/><path d="M8 11 L11 5"/></svg>',
    spatial:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M4 3 L9 1 L14 3 L14 9 L9 11 L4 9 Z M4 3 L9 5 L14 3 M9 5 L9 11"/></svg>',
    raster:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><rect x="0.5" y="0.5" width="15" height="11"/><path d="M2 10 L6 5 L9 8 L11 6 L14 10"/></svg>',
    scene:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M1 11 L15 11 M1 11 L1 1"/><path d="M2 9 Q6 1 10 6 T15 3"/></svg>',
    smooth:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M1 9 C5 9 5 3 8 3 S11 9 15 9"/></svg>',
    steps:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><path d="M1 9 L5 9 L5 3 L10 3 L10 9 L15 9"/></svg>',
    deselect:
      '<svg width="16" height="12" viewBox="0 0 16 12" fill="none" stroke="currentColor"><rect x="1" y="3" width="3" height="6"/><rect x="6" y="3" width="3" height="6"/><rect x="11" y="3" width="3" height="6"/><path d="M0 11 L16 1"/></svg>',
    expanded: "\u25be",
    collapsed: "\u25b8",
  };

  const BUTTON =
    "font:inherit;font-size:12px;color:var(--sx-text);background:var(--sx-bg-raised);border:1px solid var(--sx-border);border-radius:4px;padding:2px 7px;cursor:pointer;";
  const ENGAGED = "background:var(--sx-accent-bg);border-color:var(--sx-accent-border);color:var(--sx-accent-fg);";

  // Handlers written into the document call plorimethPost with literal JSON arguments.
  const onPost = (action, payload) =>
    ' onclick="plorimethPost(' + esc(JSON.stringify(action)) + "," + esc(scriptJson(payload || {})) + ')"';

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
    const tone = status === "failed" || status === "unavailable" ? "danger" : status === "loading" ? "warn" : "ok";
    return (
      '<span data-plorimeth-status="' +
      esc(status) +
      '" style="margin-left:auto;font-size:11px;padding:2px 8px;border-radius:9px;' +
      "background:var(--sx-" +
      tone +
      "-bg);border:1px solid var(--sx-" +
      tone +
      "-border);color:var(--sx-" +
      tone +
      '-fg)">' +
      esc(texts[status] || "") +
      "</span>"
    );
  }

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

  function displayButton(state, mode, text) {
    const modes = list(state.displayModes);
    if (modes.length <= 1) return "";
    const current = mode === "raster" || mode === "scene" ? state.displayMode : mode;
    const at = modes.indexOf(current);
    const next = modes[(at + 1) % modes.length];
    const screen = mode === "raster" ? state.raster : mode === "scene" ? state.scene : null;
    const name = screen ? screen.displayName || "" : "";
    const label = mode === "spatial" ? text.spatialLabel : name;
    return (
      '<button data-plorimeth-display-mode="' +
      esc(mode) +
      '" style="' +
      BUTTON +
      '"' +
      attr("title", text.displayModeHint) +
      attr("aria-label", label) +
      onPost("setDisplayMode", { display_mode: next }) +
      ">" +
      ICONS[mode] +
      (name ? ' <span data-plorimeth-display-mode-name="' + esc(name) + '">' + esc(name) + "</span>" : "") +
      "</button>"
    );
  }

  function chipTooltip(c, text) {
    let tip = c.name || c.channelId;
    if (c.unit) tip += " (" + c.unit + ")";
    if (finite(c.yMin) && finite(c.yMax)) tip += " [" + scaleText(c.yMin) + ".." + scaleText(c.yMax) + "]";
    if (text.yAdjustHint) tip += " -- " + text.yAdjustHint;
    return tip;
  }

  function channelChips(model, text, mode, xy) {
    const channels = list(model.channels);
    if (!channels.length) return "";
    const picking = mode === "waveform" && xy && xy.pick;
    const chips = channels.map((c, index) => {
      const colour = channelColour(c, index);
      const action = picking
        ? ["xyChoose", { channel_id: c.channelId }]
        : ["setActiveChannel", { channel_id: c.channelId }];
      const border = c.active
        ? "border:1px solid var(--sx-accent-border);background:var(--sx-accent-bg);font-weight:bold;" +
          (c.visible ? "box-shadow:0 0 0 1px var(--sx-accent-border);" : "")
        : "border:1px " + (c.visible ? "solid" : "dashed") + " var(--sx-border);";
      const badge =
        picking && xy.pick.keepChannelId === c.channelId
          ? '<span data-plorimeth-xy-badge style="font-size:9px;margin-right:3px">' +
            (xy.pick.axis === "y" ? "X" : "Y") +
            "</span>"
          : "";
      return (
        '<span role="button" tabindex="0" data-plorimeth-channel-row="' +
        esc(c.channelId) +
        '" style="display:inline-flex;align-items:center;gap:4px;font-size:12px;padding:2px 6px;border-radius:4px;cursor:pointer;' +
        border +
        (c.visible ? "" : "opacity:0.55;") +
        '"' +
        attr("title", chipTooltip(c, text)) +
        onPost(action[0], action[1]) +
        ">" +
        '<span data-plorimeth-channel="' +
        esc(c.channelId) +
        '" data-plorimeth-visible="' +
        (c.visible ? "1" : "0") +
        '" style="display:inline-block;width:9px;height:7px;background:' +
        (c.visible ? esc(colour) : "var(--sx-swatch-off-bg)") +
        '"' +
        attr("title", text.channelVisibility) +
        ' onclick="event.stopPropagation();plorimethToggleVisibility(this)"></span>' +
        badge +
        esc(c.name || c.channelId) +
        "</span>"
      );
    });
    const active = channels.find((c) => c.active);
    if (active)
      chips.push(
        '<button data-plorimeth-channel-deselect style="' +
          BUTTON +
          '"' +
          onPost("setActiveChannel", { channel_id: "" }) +
          ">" +
          ICONS.deselect +
          "</button>",
      );
    return (
      '<div data-plorimeth-chips style="display:flex;flex-wrap:wrap;gap:4px;margin-top:6px">' +
      chips.join("") +
      "</div>"
    );
  }

  function activeControls(state, model, text, mode, xy) {
    const channels = list(model.channels);
    const index = channels.findIndex((c) => c.active);
    if (index < 0) return "";
    const c = channels[index];
    const colour = channelColour(c, index);
    const id = JSON.stringify(c.channelId);
    if (mode === "meters") {
      if (c.kind === "state") return "";
      const kinds = isObject(state.meterKinds) ? state.meterKinds : {};
      const stored = kinds[c.channelId] || "numeric";
      const order = list(state.meterOrder);
      const at = order.indexOf(c.channelId);
      const kindButtons = ["numeric", "bar", "gauge"]
        .map(
          (k) =>
            '<button data-plorimeth-meter-kind="' +
            k +
            '" style="' +
            BUTTON +
            (stored === k ? ENGAGED : "") +
            '"' +
            onPost("setMeterKind", { channel_id: c.channelId, meter_kind: k }) +
            ">" +
            k +
            "</button>",
        )
        .join("");
      const move = (direction, glyph, enabled) =>
        '<button data-plorimeth-meter-move="' +
        direction +
        '" style="' +
        BUTTON +
        (enabled ? "" : "opacity:0.45;") +
        '"' +
        (enabled ? "" : " disabled") +
        onPost("setMeterMove", { channel_id: c.channelId, direction }) +
        ">" +
        glyph +
        "</button>";
      return (
        '<div data-plorimeth-active-controls style="display:flex;gap:6px;align-items:center;margin-top:6px;font-size:12px"><span style="width:9px;height:9px;background:' +
        esc(colour) +
        '"></span>' +
        esc(c.name || c.channelId) +
        kindButtons +
        move("earlier", "\u25c0", at !== 0) +
        move("later", "\u25b6", at !== order.length - 1 || at < 0) +
        "</div>"
      );
    }
    if (mode !== "waveform") return "";
    const set = c.gain !== 1 || c.offset !== 0;
    const field = (name, value) =>
      "<input data-plorimeth-channel-" +
      name +
      ' inputmode="decimal" size="5" value="' +
      esc(value) +
      '" style="font:inherit;font-size:12px;width:48px"' +
      ' onblur="plorimethCommitChannelField(' +
      esc(id) +
      ')" onkeydown="plorimethChannelFieldKey(event,' +
      esc(id) +
      ",&quot;" +
      name +
      '&quot;)">';
    let html =
      '<div data-plorimeth-active-controls style="display:flex;flex-wrap:wrap;gap:6px;align-items:center;margin-top:6px;font-size:12px">' +
      '<span style="color:' +
      esc(colour) +
      ';font-weight:bold">' +
      esc(c.name || c.channelId) +
      "</span>" +
      '<span style="display:inline-flex;gap:4px;align-items:center">' +
      (text.gain ? esc(text.gain) : "") +
      field("gain", scaleText(c.gain) + "x") +
      (text.offset ? esc(text.offset) : "") +
      field("offset", scaleText(c.offset)) +
      '<button data-plorimeth-channel-reset data-plorimeth-set="' +
      (set ? "1" : "0") +
      '" style="' +
      BUTTON +
      '"' +
      attr("title", text.channelResetHint) +
      onPost("setChannelDisplay", { channel_id: c.channelId, gain: 1, offset: 0, auto: true }) +
      ">" +
      esc(text.channelReset || "") +
      "</button></span>" +
      '<button data-plorimeth-channel-coupling style="' +
      BUTTON +
      (c.coupling === "ac" ? ENGAGED : "") +
      '"' +
      attr("title", text.couplingHint) +
      onPost("setChannelCoupling", { channel_id: c.channelId, coupling: c.coupling === "ac" ? "dc" : "ac" }) +
      ">" +
      esc(c.coupling === "ac" ? text.couplingAc : text.couplingDc) +
      "</button>";
    if (model.mode === "replay") {
      const engaged = model.spectrum && model.spectrum.channelId === c.channelId;
      html +=
        '<button data-plorimeth-channel-spectrum style="' +
        BUTTON +
        (engaged ? ENGAGED : "") +
        '" title="' +
        esc(text.spectrumToggleHint || "Show the frequency spectrum of this channel (replay)") +
        '"' +
        onPost("toggleSpectrum", { channel_id: c.channelId }) +
        ">" +
        esc(text.spectrumToggle || "Spectrum") +
        "</button>";
    }
    if (xy && list(c.stateValues).length === 0) {
      const t = isObject(xy.text) ? xy.text : {};
      html +=
        '<button data-plorimeth-channel-xy style="' +
        BUTTON +
        (xy.pair || xy.pick ? ENGAGED : "") +
        '" title="' +
        esc(t.toggleHint || "Plot this channel against another channel (replay)") +
        '"' +
        onPost("toggleXy", { channel_id: c.channelId }) +
        ">" +
        esc(t.toggle || "XY") +
        "</button>";
    }
    return html + "</div>";
  }

  function xyPane(xy, draw, mode, canvasSize) {
    if (!xy || mode !== "waveform" || !(xy.pair || xy.pick)) return "";
    const t = isObject(xy.text) ? xy.text : {};
    let html =
      '<div data-plorimeth-xy-pane style="margin-top:8px;border:1px solid var(--sx-section-border);border-radius:4px;padding:6px">';
    const prompt = xy.pick
      ? '<div data-plorimeth-xy-prompt="' +
        esc(xy.pick.axis) +
        '" role="status" style="color:var(--sx-warn-fg);font-size:12px">' +
        esc(xy.pick.axis === "x" ? t.selectX || "Select the X channel" : t.selectY || "Select the Y channel") +
        "</div>"
      : "";
    if (xy.pair) {
      const axisChip = (axis) => {
        const name = axis === "x" ? xy.xName || xy.xChannelId : xy.yName || xy.yChannelId;
        const engaged = xy.pick && xy.pick.axis === axis;
        return (
          '<button data-plorimeth-xy-axis="' +
          axis +
          '" style="' +
          BUTTON +
          (engaged ? ENGAGED : "") +
          '"' +
          onPost("xyEditAxis", { axis }) +
          ">" +
          (axis === "x" ? "X: " : "Y: ") +
          esc(name) +
          "</button>"
        );
      };
      const status = xy.status || "";
      const statusText =
        status === "loading"
          ? "..."
          : status === "error"
            ? xy.error || ""
            : status === "complete" && list(xy.points).length === 0
              ? t.empty || "No data in this interval"
              : "";
      html +=
        '<div style="display:flex;gap:6px;align-items:center;font-size:12px">' +
        axisChip("x") +
        axisChip("y") +
        '<span data-plorimeth-xy-status="' +
        esc(status) +
        '" style="color:' +
        (status === "error" ? "var(--sx-warn-fg)" : "var(--sx-text-dim)") +
        '">' +
        esc(statusText) +
        "</span>" +
        '<button data-plorimeth-xy-close aria-label="Close XY" style="' +
        BUTTON +
        'margin-left:auto"' +
        onPost("xyClose", {}) +
        ">\u2715</button></div>" +
        prompt +
        '<div style="height:220px;min-height:120px;max-height:480px;resize:vertical;overflow:hidden;margin-top:4px"><canvas data-plorimeth-xy-canvas width="' +
        canvasSize.deviceWidth +
        '" height="440" style="width:100%;height:100%;display:block"></canvas></div>';
      const cursor = xy.cursor;
      if (cursor && finite(cursor.startUs) && finite(cursor.endUs)) {
        const value = finite(cursor.valueUs)
          ? Math.min(Math.max(cursor.valueUs, cursor.startUs), Math.max(cursor.startUs, cursor.endUs))
          : cursor.startUs;
        html +=
          '<div style="display:flex;gap:6px;align-items:center"><input type="range" data-plorimeth-xy-cursor min="' +
          cursor.startUs +
          '" max="' +
          Math.max(cursor.startUs, cursor.endUs) +
          '" step="1" value="' +
          value +
          '" style="flex:1"' +
          ' oninput="plorimethXyCursor(this,false)" onchange="plorimethXyCursor(this,true)"><span data-plorimeth-xy-cursor-text style="font:10px monospace">' +
          esc((value / 1e6).toFixed(3) + " s") +
          "</span></div>";
      }
    } else html += prompt;
    return html + "</div>";
  }

  function navFacts(target) {
    const details = (d) =>
      list(d)
        .map((x) => (x.label || x.key) + " " + x.value)
        .join(", ");
    let facts = target.members
      ? target.members.map((m) => [m.groupName, details(m.details)].filter((s) => s).join(": ")).join("\n")
      : target.kind === "state"
        ? details(target.details)
        : "";
    const activity = navigation.plorimethStateActivityText(target.activeDurationUs, target.observedDurationUs);
    if (activity) facts = facts ? facts + " - " + activity : activity;
    return facts;
  }

  function navigationRow(model, text, busy) {
    const targets = list(model.navTargets);
    if (!targets.length) return "";
    const arrow = (name, glyph, tip, enabled) =>
      "<button data-plorimeth-nav-" +
      name +
      ' style="' +
      BUTTON +
      (enabled ? "" : "opacity:0.45;") +
      '"' +
      attr("title", tip) +
      (enabled && !busy ? "" : " disabled") +
      onPost(name === "prev" ? "navJumpPrev" : "navJumpNext", {}) +
      ">" +
      glyph +
      "</button>";
    const replay = model.mode === "replay" && model.navCount > 0;
    let html =
      '<div data-plorimeth-nav-row style="display:flex;flex-wrap:wrap;gap:4px;align-items:center;margin-top:6px;font-size:12px">' +
      arrow("prev", "\u25c0", text.markerPrev, replay && model.navHasPrev) +
      arrow("next", "\u25b6", text.markerNext, replay && model.navHasNext) +
      (text.markerNavSetLabel
        ? '<span style="font-size:10px;text-transform:uppercase">' +
          esc(text.markerNavSetLabel.toUpperCase()) +
          "</span>"
        : "");
    let previousGroup = null;
    for (const t of targets) {
      if (t.kind === "state") {
        const group = t.groupName || (t.members && t.members[0] ? t.members[0].groupName : "") || "";
        if (group !== previousGroup && group)
          html += '<span data-plorimeth-nav-state-group style="font-size:10px">' + esc(group.toUpperCase()) + "</span>";
        previousGroup = group;
      }
      const swatch =
        t.kind === "marker"
          ? '<span style="display:inline-block;width:3px;height:9px;background:' + markerColour(t.id) + '"></span>'
          : '<span style="display:inline-block;width:9px;height:9px;background:' +
            esc(hexHint(t.colorHint) || "var(--sx-mk-0)") +
            '"></span>';
      const facts = navFacts(t);
      const tip = [facts, text.markerNavKindHint].filter((s) => s).join("\n");
      html +=
        '<button data-plorimeth-nav-target="' +
        esc(JSON.stringify(t.key)) +
        '" data-plorimeth-nav-selected="' +
        (t.selected ? "1" : "0") +
        '" data-plorimeth-nav-label="' +
        esc(t.label) +
        '"' +
        ' style="' +
        BUTTON +
        (t.selected ? ENGAGED : "") +
        'display:inline-flex;gap:4px;align-items:center"' +
        attr("title", tip) +
        onPost("navSelect", { target_key: t.key }) +
        ">" +
        swatch +
        esc(t.label) +
        " (" +
        esc(String(t.count)) +
        (t.truncated ? "+" : "") +
        ")</button>";
    }
    return html + "</div>";
  }

  // Screens of other displays come from their own renderers when this build carries them;
  // each display's panel module offers its `screen`.
  const SCREEN_MODULES = Object.freeze({ spatial: "spatialPanel", raster: "rasterPanel", scene: "scenePanel" });
  function otherScreen(mode, state, text) {
    const owner = modules[SCREEN_MODULES[mode]];
    const renderer = owner && owner.screen;
    const parts = renderer ? renderer(state, text) : null;
    return isObject(parts)
      ? parts
      : { caption: "", screen: "", underScreen: "", barControls: "", belowBar: "", scripts: "", lateScripts: "" };
  }

  function renderPlorimethPanelSurface(state, extraOverlayHtml) {
    if (!isObject(state)) return "";
    const model = isObject(state.model) ? state.model : {};
    const text = isObject(model.text) ? model.text : {};
    if (state.visible === false) {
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
    const mode = screenMode(state);
    const replay = model.mode !== "live";
    const open = replay && Boolean(model.selectedReplayId);
    const busy = state.inFlight === true;
    const size = canvasCssSize(state.viewport);
    const other = mode === "spatial" || mode === "raster" || mode === "scene" ? otherScreen(mode, state, text) : null;
    const xy = isObject(model.xy) ? model.xy : null;
    const draw = renderModel.buildPlorimethCanvasCommandModel(model);
    draw.display = { autoscale: state.autoscale !== false, commonScale: state.commonScale === true };
    // The document carries the points packed; its script unpacks them before the first draw.
    const packable = (points) => Array.isArray(points) && points.every(isObject);
    const embedded = {
      ...draw,
      channels: draw.channels.map((c) =>
        packable(c.points) ? { ...c, points: null, packedPoints: helpers.packPlotPoints(c.points) } : c,
      ),
    };
    const wrapHeight = Math.min(520, Math.max(120, size.cssHeight));
    const caption = mode === "waveform" ? text.valueAxis || "" : other ? other.caption || "" : "";
    const cursor = isObject(state.replayMeterCursor) ? state.replayMeterCursor : null;

    let html =
      "<style>@keyframes plorimethPulse{0%,100%{opacity:1}50%{opacity:0.6}}@keyframes plorimethAlertPulse{0%,100%{opacity:1}50%{opacity:0.25}}@keyframes plorimethFillPulse{0%,100%{opacity:1}50%{opacity:0.4}}" +
      '[data-plorimeth-channel-reset][data-plorimeth-set="1"]{border-color:var(--sx-accent-border)}</style>' +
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
      "</div>" +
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
      (other ? other.screen || "" : "");
    if (replay) {
      html += '<div data-plorimeth-under-screen style="height:11px;margin-top:3px">';
      if (other) html += other.underScreen || "";
      else if (mode === "waveform" && model.minimapExtent) {
        const g = navigation.plorimethMinimapWindowGeometry(
          model.minimapExtent,
          model.visibleStartUs,
          model.visibleEndUs,
        );
        html +=
          '<div data-plorimeth-minimap style="position:relative;height:9px;background:var(--sx-plot-bg);cursor:pointer;touch-action:none">' +
          '<div data-plorimeth-minimap-window style="position:absolute;top:0;bottom:0;min-width:3px;opacity:0.55;background:var(--sx-plot-ov-viewport);left:' +
          (g ? g.left * 100 : 0).toFixed(3) +
          "%;width:" +
          (g ? g.width * 100 : 100).toFixed(3) +
          '%"></div></div>';
      } else if (mode === "meters" && cursor && finite(cursor.startUs) && finite(cursor.endUs)) {
        const max = Math.max(cursor.startUs, cursor.endUs);
        const value = Math.min(
          max,
          Math.max(cursor.startUs, finite(cursor.initialUs) ? cursor.initialUs : cursor.startUs),
        );
        html +=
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
            state.replayMeters && state.replayMeters.cursor
              ? state.replayMeters.cursor
              : (value / 1e6).toFixed(3) + " s",
          ) +
          "</span></div>";
      }
      html += "</div>";
    }
    const currentId = mode === "raster" || mode === "scene" ? state.displayMode : mode;
    html +=
      '<div data-plorimeth-screen-bar data-plorimeth-shown-display="' +
      esc(currentId) +
      '" data-plorimeth-display-choices="' +
      esc(JSON.stringify(list(state.displayChoices))) +
      '" style="display:flex;gap:6px;align-items:center;margin-top:6px">' +
      displayButton(state, mode, text);
    if (replay && open && mode === "waveform") {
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
    if (mode === "waveform") {
      html +=
        '<div style="text-align:center;font-size:10px;text-transform:uppercase;color:var(--sx-text-dim)">' +
        esc((text.timeAxis || "").toUpperCase()) +
        "</div>" +
        '<div data-plorimeth-spectrum-pane hidden style="margin-top:6px;border:1px solid var(--sx-section-border);border-radius:4px;padding:6px"><div data-plorimeth-spectrum-title style="font-size:12px;white-space:pre"></div>' +
        '<div style="height:140px;min-height:90px;max-height:360px;resize:vertical;overflow:hidden"><canvas data-plorimeth-spectrum-canvas width="' +
        size.deviceWidth +
        '" height="280" style="width:100%;height:100%;display:block"></canvas></div>' +
        '<div data-plorimeth-spectrum-axis style="font-size:10px;white-space:pre;color:var(--sx-text-dim)"></div><div data-plorimeth-spectrum-notes style="font-size:11px;color:var(--sx-warn-fg)"></div></div>' +
        xyPane(xy, draw, mode, size);
    }
    if (!other) html += channelChips(model, text, mode, xy) + activeControls(state, model, text, mode, xy);
    html +=
      navigationRow(model, text, busy) +
      '<div data-plorimeth-state-identity hidden style="display:flex;flex-wrap:wrap;gap:4px;margin-top:4px;max-height:4.6em;overflow-y:auto;font-size:11px"></div>' +
      (model.overlayTruncated
        ? '<div data-plorimeth-truncated style="color:var(--sx-warn-fg);font-size:11px">' +
          esc(text.eventMarkers || "") +
          "</div>"
        : "") +
      (other ? other.scripts || "" : "");
    if (model.status === "failed") {
      const lines = [
        ...new Set([
          ...list(model.diagnostics),
          ...list(model.displayPressure).map((d) => (isObject(d) ? d.message || d.code || "" : String(d))),
        ]),
      ].filter((s) => s);
      html +=
        '<div data-plorimeth-diagnostics style="font-size:11px;color:var(--sx-danger-fg)">' +
        lines.map((l) => "<div>" + esc(l) + "</div>").join("") +
        "</div>";
    }
    const navLaneIds = list(model.navTargets).flatMap((t) =>
      t.kind !== "state" ? [] : t.members ? t.members.map((m) => m.laneId) : [t.id],
    );
    const config = {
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
      },
      measure: isObject(state.measure) ? state.measure : { aUs: null, bUs: null, aRealUs: null, bRealUs: null },
      overview: state.overview || null,
      minimapExtent: model.minimapExtent || null,
      smoothing: state.traceSmoothing !== false,
      text: {
        spectrumPaneTitle: text.spectrumPaneTitle || "",
        spectrumFrequencyAxis: text.spectrumFrequencyAxis || "",
        spectrumMagnitudeAxis: text.spectrumMagnitudeAxis || "",
      },
      eventMarkersText: text.eventMarkers || "",
      navLaneIds,
    };
    html += "<script>" + paneScriptText(config) + "</script>" + (other ? other.lateScripts || "" : "") + "</section>";
    return html;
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
          navigation.plorimethMinimapWindowGeometry,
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
