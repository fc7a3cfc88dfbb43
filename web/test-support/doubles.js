// Test doubles for the renderer modules that a build may not carry yet (the render model, the
// pane surface, the meter, XY, raster, scene and Spatial modules). Run after replay-ui.js and
// panels.js; each double stands in only where the real member is missing, so tests use the
// real modules as soon as they exist. The doubles keep just enough behaviour for the host
// page: a pane document that reports its display mode and paints its plot background.
(function () {
  "use strict";
  const real = ReplayUI;
  const esc = (text) => String(text).replace(/[&<>"']/g, (c) => "&#" + c.charCodeAt(0) + ";");
  const fill = (have, doubles) => {
    const out = Object.assign(Object.create(null), doubles);
    for (const key of Object.keys(have || {})) out[key] = have[key];
    return out;
  };

  function buildPlorimethRenderModel(input) {
    const projection = input.view && input.view.projection;
    const channels = (projection && Array.isArray(projection.channels) ? projection.channels : []).map((c) => ({
      channelId: c.channel_id,
      name: c.name || c.channel_id,
      unit: c.unit || "",
      points: Array.isArray(c.buckets) ? c.buckets : [],
      ownDisplayMin: null,
      ownDisplayMax: null,
    }));
    return { mode: "replay", status: "replay", channels, behaviorTimeline: null, segmentedReplay: input.segmentedReplay === true };
  }

  function render(state) {
    const channels = state.model.channels || [];
    const report = {
      state: "applied",
      source: null,
      revision: state.requestToken,
      value: {
        display_mode: state.displayMode,
        channels: channels.map((c) => c.channelId),
        active_channel_id: null,
        visible_start_us: state.viewport.visibleStartUs,
        visible_end_us: state.viewport.visibleEndUs,
        drawn: { channels: channels.map((c) => ({ channel_id: c.channelId, data_buckets: c.points.length, value_shown: false })) },
      },
      reason: null,
    };
    const json = JSON.stringify(report).replace(/</g, "\\u003c");
    return (
      '<p data-test-view="' + esc(state.displayMode) + '">' + esc(state.displayMode) + " view</p>" +
      '<canvas data-plorimeth-canvas width="64" height="32"></canvas>' +
      "<script>(function () {" +
      "presentationParts.graph = function () { return " + json + "; };" +
      "var canvas = document.querySelector('[data-plorimeth-canvas]');" +
      "function paint() { var ctx = canvas.getContext('2d'); ctx.fillStyle = getComputedStyle(document.body).getPropertyValue('--sx-plot-bg').trim(); ctx.fillRect(0, 0, canvas.width, canvas.height); }" +
      "paint(); new MutationObserver(paint).observe(document.body, { attributes: true, attributeFilter: ['class'] });" +
      "})();</script>"
    );
  }

  class Inert {
    setSource() {
      return false;
    }
    requestCursorRead() {
      return null;
    }
    nextCursorRead() {
      return null;
    }
    completeCursorRead() {
      return null;
    }
    nextReplayRequest() {
      return null;
    }
    presentation() {
      return null;
    }
  }
  class XySelection {
    constructor() {
      this.pair = null;
      this.pick = null;
    }
    toggle() {}
    choose() {}
    editAxis() {}
    cancelPick() {}
    close() {}
  }
  class XyTrajectory {
    constructor() {
      this.points = [];
      this.status = null;
      this.error = null;
    }
    begin() {}
    clear() {}
    nextPage() {
      return null;
    }
  }

  // Meter channels: every channel with an id and a usable scale.
  const channelsOf = (descriptor) =>
    (descriptor && Array.isArray(descriptor.channels) ? descriptor.channels : [])
      .filter((c) => typeof c.id === "string" && c.scale && Number.isFinite(c.scale.num) && Number.isFinite(c.scale.den) && c.scale.den !== 0)
      .map((c) => ({ channelId: c.id, continuous: c.kind == null || c.kind === "continuous" }));
  const sourcesOf = (entries, prefix) => (description) =>
    (Array.isArray(description[entries]) ? description[entries] : []).map((entry) => ({
      key: "replay:" + description.summary.replay_id + "/" + entry.event_artifact_id + "/" + entry.view.view_id,
      view: { ...entry.view, displayName: entry.view.display_name || entry.view.view_id },
      firstFrameDisplayUs: entry.first_frame_display_timestamp_us ?? null,
      prefix,
    }));

  ReplayUI = Object.freeze({
    labels: real.labels,
    theme: real.theme,
    v: fill(real.v, { buildPlorimethRenderModel }),
    render: real.render || render,
    meter: real.meter || { meterReplayChannels: channelsOf, MeterReplaySession: Inert },
    xy: fill(real.xy, { PlorimethXySelection: XySelection, PlorimethXyTrajectory: XyTrajectory, plorimethXyBounds: () => null, plorimethXyDisplayRows: () => [] }),
    raster: real.raster || { replayRasterSources: sourcesOf("raster_views"), rasterDisplayId: (s) => "raster:" + s.key, RasterSession: Inert },
    scene: real.scene || { replaySceneSources: sourcesOf("scene_views"), sceneDisplayId: (s) => "scene:" + s.key, SceneSession: Inert, decodeSceneBases: () => new Map() },
  });

  const spatial = replayModules.spatialView;
  if (!spatial.spatialViewFromDescriptor) {
    spatial.spatialViewFromDescriptor = (descriptor) => {
      const view = descriptor && Array.isArray(descriptor.views) ? descriptor.views.find((v) => v && v.kind === "rigid_pose") : null;
      if (!view || !view.model) return null;
      return {
        viewId: view.view_id,
        model: { displayName: view.model.display_name || view.model.model_id, sha256: view.model.sha256, byteLen: view.model.byte_len },
        jointBindings: [],
        readoutChannels: [],
        variants: null,
        referenceChannels: null,
        positionChannels: null,
      };
    };
    spatial.SpatialSession = Inert;
    spatial.spatialReplaySourceKey = (id) => "replay:" + String(id).trim();
    spatial.spatialViewIdentity = (view) => view.viewId;
  }
})();
