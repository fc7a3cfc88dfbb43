// The rows of a pane document under its screen: the channel chips, the active channel's
// controls, the XY pane and the navigation row, and the markup pieces the whole pane surface
// writes with (escaping, script JSON, attributes, button styles, icons and the handlers that
// post actions). Every inserted text goes through `plorimethEscapeHtml`. The library's module
// `plorimethSurfaceControls`; the pane surface (plorimeth-surface.js) puts the rows together.
ReplayUI.define("plorimethSurfaceControls", function (exports, modules) {
  "use strict";

  const renderModel = modules.plorimethModel;
  const navigation = modules.plorimethNavigation;
  const helpers = modules.plorimethPaneHelpers;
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

  // What a control acts on where that is not the view itself: a channel's controls name their
  // channel, the XY pane's its pair. A press or a field carried to the next document reaches
  // the control that acts on the same (paneControlKey, pane-documents.js), or none.
  const actsOn = (what) => attr("data-plorimeth-of", what);

  function scaleText(v) {
    return String(Math.round(v * 100) / 100 || 0);
  }

  function channelColour(channel, index) {
    return renderModel.plorimethChannelColorHint(channel.colorHint) || "var(--sx-ch-" + (index % 4) + ")";
  }
  const markerColour = (kindId) => "var(--sx-mk-" + helpers.markerKindIndex(kindId) + ")";
  const hexHint = (v) => (typeof v === "string" && /^#[0-9a-fA-F]{3,8}$/.test(v) ? v : null);

  const ICONS = {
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
        "<button data-plorimeth-channel-deselect" +
          actsOn(active.channelId) +
          ' style="' +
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
    if (mode === "meters") return c.kind === "state" ? "" : meterControls(state, c, colour);
    if (mode !== "waveform") return "";
    return waveformControls(model, text, c, colour, xy);
  }

  // The meter kind of the active channel and its place among the tiles.
  function meterControls(state, c, colour) {
    const kinds = isObject(state.meterKinds) ? state.meterKinds : {};
    const stored = kinds[c.channelId] || "numeric";
    const order = list(state.meterOrder);
    const at = order.indexOf(c.channelId);
    const kindButtons = ["numeric", "bar", "gauge"]
      .map(
        (k) =>
          '<button data-plorimeth-meter-kind="' +
          k +
          '"' +
          actsOn(c.channelId) +
          ' style="' +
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
      '"' +
      actsOn(c.channelId) +
      ' style="' +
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

  // The active channel's gain, offset and coupling, and the spectrum and XY buttons.
  function waveformControls(model, text, c, colour, xy) {
    const id = JSON.stringify(c.channelId);
    const set = c.gain !== 1 || c.offset !== 0;
    const of = actsOn(c.channelId);
    const field = (name, value) =>
      "<input data-plorimeth-channel-" +
      name +
      of +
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
      "<button data-plorimeth-channel-reset" +
      of +
      ' data-plorimeth-set="' +
      (set ? "1" : "0") +
      '" style="' +
      BUTTON +
      '"' +
      attr("title", text.channelResetHint) +
      onPost("setChannelDisplay", { channel_id: c.channelId, gain: 1, offset: 0, auto: true }) +
      ">" +
      esc(text.channelReset || "") +
      "</button></span>" +
      "<button data-plorimeth-channel-coupling" +
      of +
      ' style="' +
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
        "<button data-plorimeth-channel-spectrum" +
        of +
        ' style="' +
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
        "<button data-plorimeth-channel-xy" +
        of +
        ' style="' +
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
      const pair = actsOn(JSON.stringify([xy.xChannelId, xy.yChannelId]));
      const axisChip = (axis) => {
        const name = axis === "x" ? xy.xName || xy.xChannelId : xy.yName || xy.yChannelId;
        const engaged = xy.pick && xy.pick.axis === axis;
        return (
          '<button data-plorimeth-xy-axis="' +
          axis +
          '"' +
          pair +
          ' style="' +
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
        "<button data-plorimeth-xy-close" +
        pair +
        ' aria-label="Close XY" style="' +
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
          '<div style="display:flex;gap:6px;align-items:center"><input type="range" data-plorimeth-xy-cursor' +
          pair +
          ' min="' +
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

  Object.assign(exports, {
    plorimethEscapeHtml,
    plorimethScriptJson: scriptJson,
    attr,
    ICONS,
    BUTTON,
    ENGAGED,
    onPost,
    channelChips,
    activeControls,
    xyPane,
    navigationRow,
  });
});
