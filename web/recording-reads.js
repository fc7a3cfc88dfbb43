// Cursor and stream reads of the recording views (offline.js): the Spatial state and its pose
// reads at the cursor, the XY marker, the raster and scene pages paced by the documents'
// acknowledgements, and the spectrum and XY trajectory of the analysis window. The host
// page's module `recordingReads`.
ReplayUI.define("recordingReads", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const recordings = modules.recordingViews;
  const spatial = modules.spatialView;
  // Defined by the page's later script viewer.js; looked up when used.
  const viewer = () => modules.viewer;

  function spatialState(group) {
    const view = group.spatialView;
    const origin = location.origin;
    return {
      sourceKey: recordings.sessionValue(group.spatialSession, "sourceKey"),
      mode: "replay",
      viewIdentity: spatial.spatialViewIdentity(view),
      modelSha256: view.model.sha256,
      modelName: view.model.displayName,
      readoutChannels: view.readoutChannels,
      joints: view.jointBindings.map((b) => b.nodeName),
      variants: view.variants,
      variantId: group.variantId,
      gridMode: group.gridMode,
      movingReference: Boolean(view.referenceChannels),
      position: Boolean(view.positionChannels),
      cursor: recordings.cursorRange(group.fit, group.cursor),
      rendererUris: {
        three: origin + "/three/build/three.module.js",
        gltfLoader: origin + "/three/examples/jsm/loaders/GLTFLoader.js",
        orbitControls: origin + "/three/examples/jsm/controls/OrbitControls.js",
      },
    };
  }

  // A cursor read: the session decides which reads to send (at most one unanswered); each
  // answer goes back to it, and what it adopts goes to the document that asked last while that
  // one is current. A document written while a read is out is refused a read of its own, so the
  // read out and the ones after it answer that document: sent only to the one that started
  // them, a new document of the same view would never get its reading.
  async function cursorRead(group, turn, timeUs, kind) {
    if (!Number.isFinite(timeUs)) return;
    group.cursor = timeUs;
    const v = ReplayUI.v;
    const pose = kind === "pose";
    const session = pose ? group.spatialSession : group.meterSession;
    group.cursorAskers[pose ? "pose" : "meter"] = { turn, timeUs, kind };
    let request = session.requestCursorRead(timeUs);
    while (request) {
      let answer;
      try {
        answer = await recordings.read(
          group,
          v.buildPlorimethReplayFrameAtCursorRequest({
            replayId: group.replayId,
            sampleArtifactId: group.sampleArtifactId,
            cursorUs: request.cursorUs,
            channelIds: request.channelIds,
          }),
        );
      } catch (error) {
        session.completeCursorRead(request.token, group.replayId, null);
        throw error;
      }
      const frame = v.plorimethReplayFrameAtCursorFromResponse(answer);
      // The session outlives the document, so its slot is freed even for a document gone.
      const adopted = session.completeCursorRead(request.token, group.replayId, frame);
      const last = group.cursorAskers[pose ? "pose" : "meter"];
      const current = viewerState.displayEpoch === last.turn;
      if (pose) {
        if (adopted && current) viewer().send({ command: "plorimethSpatialPose", presentation: adopted });
      } else if (adopted) {
        const presentation = group.meterSession.presentation(group.overview);
        group.replayMeters = presentation;
        if (group.state) group.state.replayMeters = presentation;
        if (current) viewer().send({ command: "plorimethReplayMeters", presentation });
        if (last.kind === "xy") xyMarker(group, presentation, last.timeUs, current);
      }
      if (!current) return;
      request = session.nextCursorRead(request.token);
    }
  }

  function xyMarker(group, presentation, timeUs, current) {
    const pair = recordings.sessionValue(group.xySelection, "pair");
    if (!pair || !presentation || presentation.cursorUs !== Math.floor(timeUs)) return;
    const values = presentation.values || {};
    const x = Number.isFinite(values[pair.xChannelId]) ? values[pair.xChannelId] : null;
    const y = Number.isFinite(values[pair.yChannelId]) ? values[pair.yChannelId] : null;
    const marker = {
      xChannelId: pair.xChannelId,
      yChannelId: pair.yChannelId,
      replayId: group.replayId,
      cursorUs: presentation.cursorUs,
      x,
      y,
      status: x !== null && y !== null ? "current" : "none",
    };
    group.xyMarker = marker;
    if (group.state) group.state.xyMarker = marker;
    if (current) viewer().send({ command: "plorimethXyMarker", marker });
  }

  function resultKind(result) {
    return typeof result === "string" ? result : result && result.kind;
  }

  // Raster and scene documents ask their session for pages and frames; the host reads each
  // request and hands the answer back until the session has nothing more to ask.
  async function pumpStream(group, turn, raster) {
    const v = ReplayUI.v;
    const session = raster ? group.rasterSession : group.sceneSession;
    while (viewerState.displayEpoch === turn) {
      const request = session.nextReplayRequest();
      if (!request) return;
      let answer;
      try {
        answer = await recordings.read(
          group,
          raster
            ? v.buildPlorimethReplayRasterPrefixRequest(request)
            : v.buildPlorimethReplaySceneFrameRequest(request),
        );
      } catch (error) {
        session.completeReplay(request, null);
        throw error;
      }
      const record = raster
        ? v.plorimethReplayRasterPrefixFromResponse(answer)
        : v.plorimethReplaySceneFrameFromResponse(answer);
      const result = session.completeReplay(request, record);
      if (viewerState.displayEpoch !== turn) return;
      const kind = resultKind(result);
      if (kind === "failed") {
        if (raster) {
          viewer().send({
            command: "plorimethRasterPage",
            sourceKey: request.sourceKey ?? recordings.sessionValue(session, "source")?.key,
            generation: recordings.sessionValue(session, "generation"),
            reset: true,
            packets: [],
            final: true,
            targetSourceTimestampUs: null,
            seek: recordings.sessionValue(session, "seek"),
          });
        } else {
          viewer().send({ command: "plorimethSceneFrame", ...session.emptyMessage() });
        }
        return;
      }
      if (result && result.message)
        viewer().send({ command: raster ? "plorimethRasterPage" : "plorimethSceneFrame", ...result.message });
    }
  }

  function streamAction(group, turn, action, payload, raster) {
    const session = raster ? group.rasterSession : group.sceneSession;
    const p = payload || {};
    if (action.endsWith("Ready")) session.documentReady(p.source_key, p.cursor_us, p.seek);
    else if (action.endsWith("Cursor")) {
      if (Number.isFinite(p.cursor_us)) group.cursor = p.cursor_us;
      session.requestSeek(p.source_key, p.cursor_us, p.seek);
    } else if (raster && action === "rasterPageDone") session.acknowledge(p.source_key, p.generation);
    else if (raster && action === "rasterDecoderRestart") session.restartDecoder(p.source_key, p.generation);
    else return undefined;
    return pumpStream(group, turn, raster);
  }

  async function spatialReady(group, turn) {
    const v = ReplayUI.v;
    const view = group.spatialView;
    if (group.modelBase64 === null) {
      const answer = await recordings.read(
        group,
        v.buildPlorimethModelReadRequest({ source: { replayId: group.replayId }, sha256: view.model.sha256 }),
      );
      const model = v.plorimethModelFromResponse(answer);
      const text = model && model.model && model.model.bytes_base64;
      if (typeof text !== "string") throw new Error(recordings.failureMessage(answer) || "Model unavailable");
      const bytes = viewer().unpack64(text);
      if (bytes.length !== view.model.byteLen || (await viewer().sha256Hex(bytes)) !== view.model.sha256) {
        throw new Error("The model does not match the recording descriptor.");
      }
      group.modelBase64 = text;
    }
    if (viewerState.displayEpoch !== turn) return;
    const sourceKey = recordings.sessionValue(group.spatialSession, "sourceKey");
    viewer().send({
      command: "plorimethSpatialModel",
      sourceKey,
      status: "ready",
      sha256: view.model.sha256,
      bytesBase64: group.modelBase64,
    });
    const presentation = recordings.sessionValue(group.spatialSession, "presentation");
    if (presentation) viewer().send({ command: "plorimethSpatialPose", presentation });
    await cursorRead(group, turn, recordings.cursorRange(group.fit, group.cursor).initialUs, "pose");
  }

  // ---- the spectrum and the XY trajectory of the analysis window ---------------------------

  async function attachSpectrum(group, model, window) {
    const v = ReplayUI.v;
    const id = group.spectrumChannel;
    if (!id) return;
    const key = JSON.stringify([id, window.startUs, window.endUs, group.viewport.plotPixelWidth]);
    if (key !== group.spectrumKey) {
      const channel = (model.channels || []).find((c) => c.channelId === id) || {};
      const answer = await recordings.read(
        group,
        v.buildPlorimethReplayProtocolRequest("project_spectrum", {
          replayId: group.replayId,
          sampleArtifactId: group.sampleArtifactId,
          channelId: id,
          spectrumTimeRange: window,
          maxBinCount: group.viewport.plotPixelWidth,
        }),
      );
      group.spectrumModel = v.plorimethSpectrumRenderFromResponse(
        answer,
        id,
        channel.name ?? id,
        channel.unit ?? "",
        window,
        false,
      );
      group.spectrumKey = key;
    }
    model.spectrum = group.spectrumModel;
  }

  async function attachXy(group, model, window) {
    const v = ReplayUI.v;
    const xy = ReplayUI.xy;
    const pair = recordings.sessionValue(group.xySelection, "pair");
    const continuous = group.channels.filter((c) => c.continuous);
    if (continuous.length < 2 && !pair) return;
    const trajectory = group.xyTrajectory;
    if (pair) {
      const request = {
        replayId: group.replayId,
        sampleArtifactId: group.sampleArtifactId || undefined,
        xChannelId: pair.xChannelId,
        yChannelId: pair.yChannelId,
        window: { startUs: window.startUs, endUs: window.endUs },
      };
      const key = JSON.stringify([group.replayId, pair.xChannelId, pair.yChannelId, window.startUs, window.endUs]);
      if (key !== group.xyKey) {
        group.xyKey = key;
        trajectory.begin(request);
        for (let page = trajectory.nextPage(); page; page = trajectory.nextPage()) {
          let answer = null;
          try {
            answer = await recordings.read(group, xy.buildPlorimethXyRequest(page.request, page.frameOffset));
          } catch (error) {
            trajectory.release(page.token);
            throw error;
          }
          trajectory.accept(
            page.token,
            page.frameOffset,
            v.plorimethXyFromResponse(answer),
            recordings.failureMessage(answer),
          );
        }
      }
    } else if (group.xyKey !== null) {
      group.xyKey = null;
      trajectory.clear();
    }
    const channelOf = (id) => (model.channels || []).find((c) => c.channelId === id) || {};
    const points = recordings.sessionValue(trajectory, "points") || [];
    const bounds = xy.plorimethXyBounds(points);
    model.xy = {
      pair,
      pick: recordings.sessionValue(group.xySelection, "pick"),
      status: recordings.sessionValue(trajectory, "status"),
      error: recordings.sessionValue(trajectory, "error"),
      xChannelId: pair ? pair.xChannelId : null,
      yChannelId: pair ? pair.yChannelId : null,
      xName: pair ? (channelOf(pair.xChannelId).name ?? pair.xChannelId) : null,
      yName: pair ? (channelOf(pair.yChannelId).name ?? pair.yChannelId) : null,
      xUnit: pair ? (channelOf(pair.xChannelId).unit ?? "") : null,
      yUnit: pair ? (channelOf(pair.yChannelId).unit ?? "") : null,
      windowStartUs: window.startUs,
      windowEndUs: window.endUs,
      points: pair ? xy.plorimethXyDisplayRows(points, bounds) || [] : [],
      bounds,
      cursor: pair
        ? (({ startUs, endUs, initialUs }) => ({ startUs, endUs, valueUs: initialUs }))(
            recordings.cursorRange({ visibleStartUs: window.startUs, visibleEndUs: window.endUs }, group.cursor),
          )
        : null,
      eligibleChannelIds: continuous.map((c) => c.channelId),
      text: {
        toggle: "XY",
        toggleHint: "Plot two channels",
        selectX: "Select the X channel",
        selectY: "Select the Y channel",
        empty: "No samples",
      },
    };
  }

  Object.assign(exports, { spatialState, cursorRead, streamAction, spatialReady, attachSpectrum, attachXy });
});
