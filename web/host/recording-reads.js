// Reads of the recording views (offline.js): the read of a replay route and its failure text,
// the Spatial state and its pose reads at the cursor, the XY marker, the raster and scene
// pages paced by the documents' acknowledgements, and the spectrum and XY trajectory of the
// analysis window; and what the recording views share with them, a session's members and a
// window's cursor range. The host page's module `recordingReads`.
ReplayUI.define("recordingReads", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const services = modules.hostServices;
  const spatial = modules.spatialView;

  async function replayRead(token, request) {
    const response = await fetch("/replay/read/" + token, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(request.payload),
    });
    return { payload: await services.checkJson(response) };
  }

  function read(group, request) {
    return replayRead(group.token, request);
  }

  function failureMessage(response) {
    const failure = ReplayUI.v.responsePayload(response, "failure");
    return failure && typeof failure.message === "string" && failure.message !== "" ? failure.message : null;
  }

  // What a failure tells its user: its summary (else its message) and the reader's own
  // diagnostic, which names the file and the cause, one to a line. The detail's other lines
  // name the reader's code and the error as the program holds it; only the diagnostic is meant
  // to be read.
  function failureWords(head, detail) {
    const said = (t) => (typeof t === "string" && t.trim() !== "" ? t.trim() : null);
    const diagnostic = (said(detail) ? detail.split("\n") : [])
      .map((line) => line.trim())
      .filter((line) => line !== "" && !line.startsWith("Reader code: ") && !line.startsWith("Original error: "))
      .map((line) => (line.startsWith("Reader diagnostic: ") ? line.slice("Reader diagnostic: ".length) : line))[0];
    const first = said(head);
    if (first && diagnostic && diagnostic !== first) return first + "\n" + diagnostic;
    return first || diagnostic || null;
  }

  // What a failed read tells its user, from the presentation its failure carries, else its
  // message.
  function failureText(response) {
    const failure = ReplayUI.v.responsePayload(response, "failure");
    if (!failure || typeof failure !== "object") return null;
    const fallback = (part) => {
      const text = part && part.reference && part.reference.fallback_text;
      return typeof text === "string" && text.trim() !== "" ? text.trim() : null;
    };
    const presentation = failure.presentation && typeof failure.presentation === "object" ? failure.presentation : {};
    return failureWords(fallback(presentation.summary) || failureMessage(response), fallback(presentation.detail));
  }

  // What a view track that failed tells its user. Its failure is the last of its diagnostics,
  // whose message holds the failure's summary and detail, one to a line (else the failure's
  // message alone); null when the track did not fail or says nothing (its code alone is no
  // word to its user).
  function viewTrackFailureText(track) {
    if (!track || track.status !== "failed") return null;
    const diagnostics = Array.isArray(track.diagnostics) ? track.diagnostics : [];
    const last = diagnostics[diagnostics.length - 1];
    if (!last || typeof last.message !== "string") return null;
    const lines = last.message.split("\n");
    return failureWords(lines[0], lines.slice(1).join("\n"));
  }

  // A member that a session may offer as a getter or as a method.
  function sessionValue(session, name) {
    const value = session[name];
    return typeof value === "function" ? value.call(session) : value;
  }

  // A cursor range of a window: the current cursor, else the given first time, else the start,
  // clamped into [start, max(start, end - 1)].
  function cursorRange(window, cursorUs, firstUs) {
    const startUs = window.visibleStartUs;
    const endUs = Math.max(startUs, window.visibleEndUs - 1);
    const wanted = Number.isFinite(cursorUs) ? cursorUs : Number.isFinite(firstUs) ? firstUs : startUs;
    return { startUs, endUs, initialUs: Math.min(endUs, Math.max(startUs, wanted)) };
  }

  function spatialState(group) {
    const view = group.spatialView;
    const origin = location.origin;
    return {
      sourceKey: sessionValue(group.spatialSession, "sourceKey"),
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
      cursor: cursorRange(group.fit, group.cursor),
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
        answer = await read(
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
      // A read that failed carries the failure's words, for the pose or the tiles to say.
      const failure = frame ? null : failureText(answer);
      // The session outlives the document, so its slot is freed even for a document gone.
      const adopted = session.completeCursorRead(request.token, group.replayId, frame, failure);
      const last = group.cursorAskers[pose ? "pose" : "meter"];
      const current = viewerState.turn === last.turn;
      if (pose) {
        if (adopted && current) services.send({ command: "plorimethSpatialPose", presentation: adopted });
      } else if (adopted) {
        const presentation = { ...group.meterSession.presentation(group.overview), failure };
        group.replayMeters = presentation;
        if (group.state) group.state.replayMeters = presentation;
        if (current) services.send({ command: "plorimethReplayMeters", presentation });
        if (last.kind === "xy") xyMarker(group, presentation, last.timeUs, current);
      }
      if (!current) return;
      request = session.nextCursorRead(request.token);
    }
  }

  function xyMarker(group, presentation, timeUs, current) {
    const pair = sessionValue(group.xySelection, "pair");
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
    if (current) services.send({ command: "plorimethXyMarker", marker });
  }

  function resultKind(result) {
    return typeof result === "string" ? result : result && result.kind;
  }

  // Raster and scene documents ask their session for pages and frames; the host reads each
  // request and hands the answer back until the session has nothing more to ask.
  async function pumpStream(group, turn, raster) {
    const v = ReplayUI.v;
    const session = raster ? group.rasterSession : group.sceneSession;
    while (viewerState.turn === turn) {
      const request = session.nextReplayRequest();
      if (!request) return;
      let answer;
      try {
        answer = await read(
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
      if (viewerState.turn !== turn) return;
      const kind = resultKind(result);
      if (kind === "failed") {
        // The document says that its pictures or scenes could not be read, in the failure's
        // words (an answer that is no failure but not a page or frame either has none).
        const failure = failureText(answer) || "";
        if (raster) {
          services.send({
            command: "plorimethRasterPage",
            sourceKey: request.sourceKey ?? sessionValue(session, "source")?.key,
            generation: sessionValue(session, "generation"),
            reset: true,
            packets: [],
            final: true,
            targetSourceTimestampUs: null,
            seek: sessionValue(session, "seek"),
            failure,
          });
        } else {
          services.send({ command: "plorimethSceneFrame", ...session.emptyMessage(), failure });
        }
        return;
      }
      if (result && result.message)
        services.send({ command: raster ? "plorimethRasterPage" : "plorimethSceneFrame", ...result.message });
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
    const sourceKey = sessionValue(group.spatialSession, "sourceKey");
    // A model that could not be had is said on the screen too, which would otherwise wait on
    // it for ever; the next document of the view reads it again.
    const refuse = (words) => {
      if (viewerState.turn === turn)
        services.send({
          command: "plorimethSpatialModel",
          sourceKey,
          status: "failed",
          sha256: view.model.sha256,
          failure: words,
        });
      throw new Error(words);
    };
    if (group.modelBase64 === null) {
      const answer = await read(
        group,
        v.buildPlorimethModelReadRequest({ source: { replayId: group.replayId }, sha256: view.model.sha256 }),
      );
      const model = v.plorimethModelFromResponse(answer);
      const text = model && model.model && model.model.bytes_base64;
      if (typeof text !== "string") refuse(failureText(answer) || "Model unavailable");
      const bytes = services.unpack64(text);
      if (bytes.length !== view.model.byteLen || (await services.sha256Hex(bytes)) !== view.model.sha256) {
        refuse("The model does not match the recording descriptor.");
      }
      group.modelBase64 = text;
    }
    if (viewerState.turn !== turn) return;
    services.send({
      command: "plorimethSpatialModel",
      sourceKey,
      status: "ready",
      sha256: view.model.sha256,
      bytesBase64: group.modelBase64,
    });
    const presentation = sessionValue(group.spatialSession, "presentation");
    if (presentation) services.send({ command: "plorimethSpatialPose", presentation });
    await cursorRead(group, turn, cursorRange(group.fit, group.cursor).initialUs, "pose");
  }

  // ---- the spectrum and the XY trajectory of the analysis window ---------------------------

  async function attachSpectrum(group, model, window) {
    const v = ReplayUI.v;
    const id = group.spectrumChannel;
    if (!id) return;
    const key = JSON.stringify([id, window.startUs, window.endUs, group.viewport.plotPixelWidth]);
    if (key !== group.spectrumKey) {
      const channel = (model.channels || []).find((c) => c.channelId === id) || {};
      const answer = await read(
        group,
        v.buildPlorimethReplayProtocolRequest("project_spectrum", {
          replayId: group.replayId,
          sampleArtifactId: group.sampleArtifactId,
          channelId: id,
          spectrumTimeRange: window,
          maxBinCount: group.viewport.plotPixelWidth,
        }),
      );
      const spectrum = v.plorimethSpectrumRenderFromResponse(
        answer,
        id,
        channel.name ?? id,
        channel.unit ?? "",
        window,
        false,
      );
      // A failed read is said in its failure's words, not by its message alone (a stored file's
      // failure holds only its code there).
      const words = spectrum.error ? failureText(answer) : null;
      group.spectrumModel = words ? { ...spectrum, error: words } : spectrum;
      group.spectrumKey = key;
    }
    model.spectrum = group.spectrumModel;
  }

  async function attachXy(group, model, window) {
    const v = ReplayUI.v;
    const xy = ReplayUI.xy;
    const pair = sessionValue(group.xySelection, "pair");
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
            answer = await read(group, xy.buildPlorimethXyRequest(page.request, page.frameOffset));
          } catch (error) {
            trajectory.release(page.token);
            throw error;
          }
          trajectory.accept(page.token, page.frameOffset, v.plorimethXyFromResponse(answer), failureText(answer));
        }
      }
    } else if (group.xyKey !== null) {
      group.xyKey = null;
      trajectory.clear();
    }
    const channelOf = (id) => (model.channels || []).find((c) => c.channelId === id) || {};
    const points = sessionValue(trajectory, "points") || [];
    const bounds = xy.plorimethXyBounds(points);
    model.xy = {
      pair,
      pick: sessionValue(group.xySelection, "pick"),
      status: sessionValue(trajectory, "status"),
      error: sessionValue(trajectory, "error"),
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
            cursorRange({ visibleStartUs: window.startUs, visibleEndUs: window.endUs }, group.cursor),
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

  Object.assign(exports, {
    replayRead,
    read,
    failureWords,
    failureText,
    viewTrackFailureText,
    sessionValue,
    cursorRange,
    spatialState,
    cursorRead,
    streamAction,
    spatialReady,
    attachSpectrum,
    attachXy,
  });
});
