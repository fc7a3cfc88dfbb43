// What a recording view's pane document posts, and what each action changes: the reads at the
// cursor, another display and the page's buttons, the view variables of the channels, meters,
// caliper, spectrum and XY plot, and the time window and the plot's size; and the fit of a
// shown document to the window. The host page's module `recordingActions`; the recording
// views (offline.js) hand each document's actions to `handleAction`.
ReplayUI.define("recordingActions", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const services = modules.hostServices;
  const recordingReads = modules.recordingReads;

  function continuousChannel(group, id) {
    return group.channels.some((c) => c.channelId === id && c.continuous);
  }

  // The height a screen of the shown document (the plot, the Spatial screen) has when the view
  // fills the window: what the frame leaves beside the rest of the document, within the
  // screen's limits.
  function heightLeftFor(doc, element, lowest, highest) {
    const body = doc.body;
    const style = doc.defaultView.getComputedStyle(body);
    const content = body.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    const own = element.getBoundingClientRect().height;
    return Math.max(lowest, Math.min(highest, Math.floor(doc.documentElement.clientHeight - (content - own) - 2)));
  }

  // The plot's height when the view fills the window (nothing changes once the user has sized
  // the plot), and with `withWidth` also the width the document lays it out at, which the plot
  // would otherwise report after its first paint and be written once more for. True when the
  // view needs a new document.
  function fitPlotHeight(group, withWidth = false) {
    const doc = services.frameDocument();
    const wrap = doc && doc.querySelector("[data-plorimeth-canvas-wrap]");
    if (!wrap) return false;
    let height = group.viewport.plotPixelHeight;
    let width = group.viewport.plotPixelWidth;
    const root = doc.documentElement;
    const laidOut = Math.round(wrap.getBoundingClientRect().width);
    if (withWidth && laidOut >= 2 && Math.abs(laidOut - width) > 1) width = laidOut;
    if (!group.userSizedPlot) {
      const wanted = heightLeftFor(doc, wrap, 180, 520);
      if (Math.abs(wanted - height) > 4) {
        // A document that scrolls only for want of that height loses its scroll bar with it,
        // and the plot is as much wider.
        const scrolls = root.scrollHeight > root.clientHeight;
        const willScroll = root.scrollHeight - (wrap.getBoundingClientRect().height - wanted) > root.clientHeight;
        if (withWidth && scrolls && !willScroll) width = laidOut + (doc.defaultView.innerWidth - root.clientWidth);
        height = wanted;
      }
    }
    if (height === group.viewport.plotPixelHeight && width === group.viewport.plotPixelWidth) return false;
    group.viewport = { ...group.viewport, plotPixelHeight: height, plotPixelWidth: width };
    return true;
  }

  // True when the shown document's plot has the size its view asked for (or it shows none):
  // its size report will not write it again.
  function plotFitsViewport(group) {
    const doc = services.frameDocument();
    const wrap = doc && doc.querySelector("[data-plorimeth-canvas-wrap]");
    if (!wrap || wrap.getClientRects().length === 0) return true;
    const box = wrap.getBoundingClientRect();
    return (
      Math.abs(Math.round(box.width) - group.viewport.plotPixelWidth) <= 1 &&
      Math.abs(Math.round(box.height) - group.viewport.plotPixelHeight) <= 2
    );
  }

  // The Spatial screen takes the height the window leaves it, as the plot does, in the document
  // that is shown: its renderer follows the screen's size, and the screen reports its height,
  // which every later display of the view keeps. Nothing changes once the user has sized it.
  function fitSpatialScreen(group) {
    const doc = services.frameDocument();
    const host = doc && doc.querySelector("[data-spatial-canvas-host]");
    if (group.userSizedSpatial || !host) return;
    const wanted = heightLeftFor(doc, host, 120, 520);
    group.spatialFittedHeight = wanted;
    if (Math.abs(wanted - host.getBoundingClientRect().height) > 2) host.style.height = wanted + "px";
  }

  // A raster or scene picture is made narrower (never wider than the frame) until the view's
  // cursor and controls fit in the window below it.
  function fitPicture() {
    const doc = services.frameDocument();
    const host = doc && doc.querySelector("[data-raster-canvas-host], [data-scene-canvas-host]");
    if (!host) return;
    host.style.maxWidth = "";
    host.style.marginInline = "";
    const root = doc.documentElement;
    const over = root.scrollHeight - root.clientHeight;
    const box = host.getBoundingClientRect();
    if (over <= 0 || box.height <= 0) return;
    const height = Math.max(120, box.height - over);
    host.style.maxWidth = Math.floor((box.width * height) / box.height) + "px";
    host.style.marginInline = "auto";
  }

  // An action for which a step below has no answer.
  const NOT_TAKEN = Symbol("not taken");

  // What a pane document posts: a stream page or frame, else the first of the steps below that
  // takes the action.
  function handleAction(group, choice, turn, action, payload) {
    const p = payload || {};
    const redraw = () => {
      if (viewerState.turn !== turn) return undefined;
      const index = viewerState.views.indexOf(choice);
      return index < 0 ? undefined : services.display(index);
    };
    if (choice.rasterSource && action.startsWith("raster"))
      return recordingReads.streamAction(group, turn, action, p, true);
    if (choice.sceneSource && action.startsWith("scene"))
      return recordingReads.streamAction(group, turn, action, p, false);
    for (const step of [readAction, pageAction, variableAction, windowAction]) {
      const answer = step(group, choice, turn, action, p, redraw);
      if (answer !== NOT_TAKEN) return answer;
    }
    return undefined;
  }

  // The reads at the cursor and the Spatial screen's own settings, kept without a new document.
  function readAction(group, choice, turn, action, p) {
    switch (action) {
      case "spatialReady":
        return recordingReads.spatialReady(group, turn);
      case "spatialCursor":
        return recordingReads.cursorRead(group, turn, p.cursor_us, "pose");
      case "meterCursor":
        return recordingReads.cursorRead(group, turn, p.cursor_us, "meter");
      case "xyCursor":
        return recordingReads.cursorRead(group, turn, p.cursor_us, "xy");
      case "setSpatialGrid":
        group.gridMode = p.planes;
        return undefined;
      case "setSpatialVariant":
        group.variantId = p.variant_id;
        return undefined;
      case "setSpatialScreenHeight":
        if (Number.isFinite(p.plot_pixel_height)) {
          // A height other than the one the screen was fitted to is the user's own.
          if (
            choice.mode === "spatial" &&
            !(
              Number.isFinite(group.spatialFittedHeight) &&
              Math.abs(p.plot_pixel_height - group.spatialFittedHeight) <= 2
            )
          )
            group.userSizedSpatial = true;
          group.viewport = { ...group.viewport, plotPixelHeight: p.plot_pixel_height };
        }
        return undefined;
      default:
        return NOT_TAKEN;
    }
  }

  // Another display of the recording, and the page's own buttons.
  function pageAction(group, choice, turn, action, p) {
    switch (action) {
      case "setDisplayMode": {
        const target = group.choices.find((c) => c.mode === p.display_mode);
        const index = target ? viewerState.views.indexOf(target) : -1;
        return index < 0 ? undefined : services.display(index);
      }
      case "toggleLibrary":
        document.getElementById("library").click();
        return undefined;
      case "importRecording":
        document.getElementById("open").click();
        return undefined;
      case "saveCapture":
        document.getElementById("save").click();
        return undefined;
      default:
        return NOT_TAKEN;
    }
  }

  // The view variables of the channels, meters, caliper, spectrum and XY plot: each change is
  // shown in a new document.
  function variableAction(group, choice, turn, action, p, redraw) {
    const eligible = (id) => continuousChannel(group, id);
    switch (action) {
      case "hide":
      case "show":
        group.visible = action === "show";
        return redraw();
      case "channelVisibility":
        group.selectedChannelIds = Array.isArray(p.selected_channel_ids) ? p.selected_channel_ids.slice() : [];
        if (group.selectedChannelIds.length > 0 && !group.selectedChannelIds.includes(group.activeChannel))
          group.activeChannel = null;
        return redraw();
      case "setActiveChannel": {
        const id = typeof p.channel_id === "string" && p.channel_id !== "" ? p.channel_id : null;
        group.activeChannel = id === group.activeChannel ? null : id;
        if (group.spectrumChannel !== group.activeChannel) group.spectrumChannel = null;
        return redraw();
      }
      case "setChannelDisplay":
        group.channelDisplay[p.channel_id] = {
          ...group.channelDisplay[p.channel_id],
          gain: p.gain,
          offset: p.offset,
          auto: p.auto,
        };
        return p.silent ? undefined : redraw();
      case "setChannelCoupling": {
        const previous = group.channelDisplay[p.channel_id];
        delete group.heldRanges[p.channel_id];
        group.channelDisplay[p.channel_id] = previous
          ? { ...previous, coupling: p.coupling }
          : { gain: 1, offset: 0, auto: true, coupling: p.coupling };
        return redraw();
      }
      case "setCommonScale":
        group.commonScale = p.common === true;
        return redraw();
      case "setTraceSmoothing":
        group.traceSmoothing = p.smoothing !== false;
        return redraw();
      case "setMeterKind":
        group.meterKinds = { ...group.meterKinds, [p.channel_id]: p.meter_kind };
        return redraw();
      case "setMeterMove": {
        const order = group.meterOrder.slice();
        const at = order.indexOf(p.channel_id);
        const other = p.direction === "earlier" ? at - 1 : at + 1;
        if (at >= 0 && other >= 0 && other < order.length) {
          [order[at], order[other]] = [order[other], order[at]];
          group.meterOrder = order;
        }
        return redraw();
      }
      case "measurePoint": {
        const m = group.measure;
        if (!m) group.measure = { aUs: p.t_us, aRealUs: p.real_us ?? null, bUs: null, bRealUs: null };
        else if (m.bUs === null) group.measure = { ...m, bUs: p.t_us, bRealUs: p.real_us ?? null };
        else group.measure = null;
        return redraw();
      }
      case "toggleSpectrum":
        group.spectrumChannel = group.spectrumChannel === p.channel_id ? null : p.channel_id;
        return redraw();
      case "toggleXy":
        group.xySelection.toggle(group.activeChannel, eligible);
        return redraw();
      case "xyChoose":
        group.xySelection.choose(p.channel_id, eligible);
        return redraw();
      case "xyEditAxis":
        group.xySelection.editAxis(p.axis);
        return redraw();
      case "xyCancelPick":
        group.xySelection.cancelPick();
        return redraw();
      case "xyClose":
        group.xySelection.close();
        return redraw();
      default:
        return NOT_TAKEN;
    }
  }

  // The time window (navigation jumps, fits, pans and zooms) and the plot's size. The pane
  // documents name the actions here that answer with a window of the host's own choosing
  // (plorimeth-pane-steps.js): a step given while one is answered is made on that window.
  function windowAction(group, choice, turn, action, p, redraw) {
    const v = ReplayUI.v;
    const setViewport = (window) => {
      group.viewport = { ...group.viewport, visibleStartUs: window.visibleStartUs, visibleEndUs: window.visibleEndUs };
    };
    switch (action) {
      case "navSelect": {
        const keys = group.navKeys.filter((k) => k !== p.target_key);
        if (keys.length === group.navKeys.length) keys.push(p.target_key);
        group.navKeys = keys;
        group.cursor = null;
        return redraw();
      }
      case "navJumpNext":
      case "navJumpPrev": {
        const direction = action === "navJumpNext" ? "next" : "previous";
        const vp = group.viewport;
        const reference = v.plorimethNavEffectiveReferenceUs(group.cursor, vp.visibleStartUs, vp.visibleEndUs);
        const route = v.plorimethNavRouteTimestampsUs(
          group.description,
          group.projection && group.projection.overlay,
          group.model && group.model.behaviorTimeline,
          group.navKeys,
        );
        const target = v.plorimethNextMarkerTimestampUs(route, reference, direction);
        if (target === null) return undefined;
        group.navJumpFromUs = reference;
        group.cursor = target;
        const window = v.plorimethNavJumpWindowUs(target, vp.visibleStartUs, vp.visibleEndUs, group.origin, direction);
        if (window) setViewport(window);
        return redraw();
      }
      case "fit":
      case "fullCapture":
        setViewport(action === "fit" ? group.fit : group.full);
        return redraw();
      case "windowResized":
        if (choice.rasterSource || choice.sceneSource) fitPicture();
        if (choice.mode === "spatial") fitSpatialScreen(group);
        if (choice.mode === "waveform" && fitPlotHeight(group)) return redraw();
        return undefined;
      case "reportViewport": {
        const height = Math.round(p.plot_pixel_height);
        // A plot height other than the one the view asked for is the user's own.
        if (height >= 120 && Math.abs(height - group.viewport.plotPixelHeight) > 2) group.userSizedPlot = true;
        if (height >= 120) group.viewport = { ...group.viewport, plotPixelHeight: height };
        const width = Math.round(p.plot_pixel_width);
        if (Number.isFinite(width) && width >= 2 && Math.abs(width - group.viewport.plotPixelWidth) > 1) {
          group.viewport = { ...group.viewport, plotPixelWidth: width };
          return redraw();
        }
        return undefined;
      }
      case "setTimeViewport": {
        const start = p.visible_start_us;
        const end = p.visible_end_us;
        if (!Number.isFinite(start) || !Number.isFinite(end) || !(end > start)) return undefined;
        setViewport(v.plorimethClampReplayWindowUs(start, end, group.origin, group.full.visibleEndUs));
        // Told without a new document: the window a press was given on, which the press's own
        // document draws, or the one a view left for another showed (plorimeth-pane-steps.js).
        return p.silent ? undefined : redraw();
      }
      case "panLeft":
      case "panRight":
      case "zoomIn":
      case "zoomOut":
        setViewport(v.adjustPlorimethTimeWindow(action, group.viewport, group.origin, true, group.full.visibleEndUs));
        return redraw();
      default:
        return NOT_TAKEN;
    }
  }

  Object.assign(exports, { handleAction, fitPlotHeight, plotFitsViewport, fitSpatialScreen, fitPicture });
});
