// Recording views of an opened recording package: the view choices, the replay reads each
// view needs, the user's view state and the render state of the pane surface; the actions a
// pane document posts are recording-actions.js. A group of views lives as long as its
// recording is open; each load of a choice makes a new document bound to that display's
// generation. The host page's module `recordingViews`.
ReplayUI.define("recordingViews", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const services = modules.hostServices;
  const recordingReads = modules.recordingReads;
  const actions = modules.recordingActions;

  function paneWidth() {
    const frame = document.getElementById("pane");
    return frame ? frame.clientWidth : 0;
  }

  function viewportKey(viewport) {
    return [
      viewport.visibleStartUs,
      viewport.visibleEndUs,
      viewport.plotPixelWidth,
      viewport.plotPixelHeight,
      viewport.devicePixelRatio,
    ].join("|");
  }

  function sameWindow(a, b) {
    return a.visibleStartUs === b.visibleStartUs && a.visibleEndUs === b.visibleEndUs;
  }

  async function offlineViews(opened, track, sharedDescription) {
    const v = ReplayUI.v;
    const replayId = opened.replay.replay_id;
    let description = sharedDescription;
    if (!description) {
      let envelope = opened.description;
      if (envelope == null) {
        envelope = await recordingReads.replayRead(
          opened.token,
          v.buildPlorimethReplayProtocolRequest("describe", { replayId }),
        );
      } else {
        envelope = { payload: envelope };
      }
      description = v.plorimethReplayDescriptionFromResponse(envelope);
      if (!description)
        throw new Error(recordingReads.failureText(envelope) || "Could not read the recording description.");
    }
    const tracks = Array.isArray(opened.sampleTracks) ? opened.sampleTracks : [];
    if (track === undefined && tracks.length > 1) {
      const labels = distinctTrackLabels(tracks);
      const groups = tracks.map((t, i) => recordingGroup(opened, t, description, true, null, labels[i]));
      return groups.flatMap((group) => group.choices);
    }
    const extents = await readExtents(opened, description);
    return recordingGroup(opened, track === undefined ? tracks[0] || null : track, description, false, extents).choices;
  }

  // The sample and replay extents of a recording whose description gives neither (a continuous
  // recording without tiles): the track projection reports them whatever window it is asked for.
  // Without them only the fallback second would be reachable.
  async function readExtents(opened, description) {
    const v = ReplayUI.v;
    if (
      v.plorimethExtentViewport(description.sample_time_extent) ||
      v.plorimethExtentViewport(description.replay_time_extent)
    )
      return null;
    const answer = await recordingReads.replayRead(
      opened.token,
      v.buildPlorimethReplayProtocolRequest("project_view_tracks", {
        replayId: opened.replay.replay_id,
        selectedTrackIds: [],
        viewport: {
          visibleStartUs: 0,
          visibleEndUs: 1000000,
          plotPixelWidth: 64,
          plotPixelHeight: 64,
          devicePixelRatio: 1,
          selectedChannelIds: [],
          autoscale: true,
        },
      }),
    );
    const record = v.plorimethViewTracksFromResponse(answer);
    if (!record) return null;
    const view = v.plorimethViewAndOverlayFromViewTracks(record).view;
    const sample = view && v.plorimethExtentViewport(view.sample_time_extent);
    const replay = (view && v.plorimethExtentViewport(view.replay_time_extent)) || sample;
    return sample || replay ? { sample: sample || replay, replay } : null;
  }

  function trackLabel(track) {
    if (typeof track.label === "string" && track.label.trim() !== "") return track.label;
    const channels = (
      track.descriptor && Array.isArray(track.descriptor.channels) ? track.descriptor.channels : []
    ).slice(0, 2);
    const names = channels.map((c) => (typeof c.name === "string" && c.name !== "" ? c.name : String(c.id)));
    return names.length > 0 ? names.join(" / ") : String(track.trackId);
  }

  // Tracks whose channels share their first two names would offer the same view names twice;
  // such a label names its track as well.
  function distinctTrackLabels(tracks) {
    const labels = tracks.map(trackLabel);
    return labels.map((label, i) =>
      labels.indexOf(label) !== labels.lastIndexOf(label) ? label + " (" + tracks[i].trackId + ")" : label,
    );
  }

  function recordingGroup(opened, track, sharedDescription, multiple, extents, label) {
    const v = ReplayUI.v;
    const replayId = opened.replay.replay_id;
    const description = track ? { ...sharedDescription, sample_descriptor: track.descriptor } : sharedDescription;
    const summary = description.summary || {};
    const revision = Number.isFinite(summary.revision) ? summary.revision : null;
    const fit = v.plorimethExtentViewport(description.sample_time_extent) ||
      v.plorimethExtentViewport(description.replay_time_extent) ||
      (extents && extents.sample) || { visibleStartUs: 0, visibleEndUs: 1000000 };
    const full = v.plorimethExtentViewport(description.replay_time_extent) || (extents && extents.replay) || fit;
    const channels = ReplayUI.meter.meterReplayChannels(description.sample_descriptor);
    const spatialModule = modules.spatialView;
    const spatialView = spatialModule.spatialViewFromDescriptor(description.sample_descriptor);

    const group = {
      opened,
      token: opened.token,
      replayId,
      revision,
      description,
      summary,
      multiple,
      track,
      sampleArtifactId: track ? track.artifactId : null,
      fit,
      full,
      refitted: false,
      userSizedPlot: false,
      // The Spatial screen's height fitted to the window, and whether the user has sized it.
      spatialFittedHeight: null,
      userSizedSpatial: false,
      viewport: {
        visibleStartUs: fit.visibleStartUs,
        visibleEndUs: fit.visibleEndUs,
        plotPixelWidth: Math.max(64, paneWidth() - 100),
        plotPixelHeight: 320,
        devicePixelRatio: window.devicePixelRatio || 1,
      },
      origin: Number.isFinite(description.display_time_origin_us) ? description.display_time_origin_us : 0,
      channels,
      spatialView,
      meterSession: new ReplayUI.meter.MeterReplaySession(),
      spatialSession: new spatialModule.SpatialSession(),
      rasterSession: new ReplayUI.raster.RasterSession(),
      sceneSession: new ReplayUI.scene.SceneSession(),
      xySelection: new ReplayUI.xy.PlorimethXySelection(),
      xyTrajectory: new ReplayUI.xy.PlorimethXyTrajectory(),
      xyKey: null,
      // The latest document to ask for a reading at the cursor, of each cursor session.
      cursorAskers: { pose: null, meter: null },
      // View variables, kept across the documents of the group.
      cursor: null,
      activeChannel: null,
      spectrumChannel: null,
      spectrumKey: null,
      spectrumModel: null,
      channelDisplay: {},
      navKeys: [],
      navJumpFromUs: null,
      projection: null,
      projectionKey: null,
      // The text of the last view read when it failed, else null.
      viewFailure: null,
      // What of the lanes and markers the last view read could not read, one text per track.
      unreadLanes: [],
      segmented: false,
      heldRanges: {},
      modelBase64: null,
      gridMode: "one",
      variantId: null,
      measure: null,
      commonScale: false,
      traceSmoothing: true,
      visible: true,
      selectedChannelIds: [],
      meterOrder: channels.map((c) => c.channelId),
      meterKinds: {},
      overview: null,
      replayMeters: null,
      xyMarker: null,
      model: null,
      state: null,
      choices: [],
    };
    group.meterSession.setSource(replayId, revision, channels);
    group.spatialSession.setSource(spatialModule.spatialReplaySourceKey(replayId), spatialView, revision);

    const found = [{ mode: "waveform", label: "Waveform" }];
    if (channels.length > 0) found.push({ mode: "meters", label: "Meters" });
    if (spatialView) found.push({ mode: "spatial", label: spatialView.model.displayName });
    const rasterChoices = ReplayUI.raster.replayRasterSources(description).map((source) => ({
      mode: ReplayUI.raster.rasterDisplayId(source),
      label: source.view.displayName,
      rasterSource: source,
    }));
    const sceneChoices = ReplayUI.scene.replaySceneSources(description).map((source) => ({
      mode: ReplayUI.scene.sceneDisplayId(source),
      label: source.view.displayName,
      sceneSource: source,
    }));
    found.push(...rasterChoices, ...sceneChoices);
    // A recording of scenes alone opens on its scene, not on an empty plot.
    const first =
      found.find((c) => c.mode === "spatial") ||
      rasterChoices[0] ||
      (channels.length === 0 && sceneChoices[0]) ||
      found[0];
    const ordered = [first, ...found.filter((c) => c !== first)];
    const prefix = multiple ? (label ?? trackLabel(track)) + " — " : "";
    group.choices = ordered.map((c) => {
      const choice = { ...c, label: prefix + c.label, multiple, compared: false };
      choice.load = (turn) => loadChoice(group, choice, turn ?? viewerState.turn);
      return choice;
    });
    return group;
  }

  function selectedTrackIds(group) {
    if (!group.multiple) return [];
    const tracks = Array.isArray(group.summary.tracks) ? group.summary.tracks : [];
    return tracks
      .filter((t) => t.stream_kind !== "sample_stream" || t.track_id === group.track.trackId)
      .map((t) => t.track_id);
  }

  function viewTrackArtifactId(track) {
    const artifact = track && track.sample_artifact && track.sample_artifact.artifact;
    return artifact ? artifact.artifact_id : null;
  }

  // What of a view-track answer is not of the shape the program gives, or null: a list of view
  // tracks, each an object that says its kind (by which the page tells what the track holds).
  // A damaged or mismatched program could answer otherwise; read as it stands, such an answer
  // would fail the page's own code, unowned and read again without end, or lose a track
  // unsaid, instead of failing the view.
  function viewTracksFault(record) {
    if (!Array.isArray(record.view_tracks)) return "it holds no list of view tracks";
    for (const [i, t] of record.view_tracks.entries()) {
      const which = "view track " + (i + 1);
      if (t === null || typeof t !== "object" || Array.isArray(t)) return which + " is not an object";
      if (typeof t.kind !== "string") return which + " has no kind";
    }
    return null;
  }

  // A view-track answer filtered to the tracks of this group's sample track (and every track
  // that is no sample stream). A sample track that failed carries no artifact; it is this
  // group's when it stands for this group's track.
  function ownViewTracks(group, record) {
    if (!group.multiple || !Array.isArray(record.view_tracks)) return record;
    return {
      ...record,
      view_tracks: record.view_tracks.filter(
        (t) =>
          t.kind !== "sample_waveform" ||
          viewTrackArtifactId(t) === group.sampleArtifactId ||
          (!t.sample_artifact && t.source_track_id === group.track.trackId),
      ),
    };
  }

  // The answer with the failure of each view track that failed in words: the failure's
  // summary and detail travel in its diagnostic one to a line, of which not every line is
  // meant to be read, and the page shows a view track's diagnostics as they stand.
  function readableViewTracks(record) {
    if (!Array.isArray(record.view_tracks)) return record;
    return {
      ...record,
      view_tracks: record.view_tracks.map((t) => {
        const text = recordingReads.viewTrackFailureText(t);
        if (text === null) return t;
        const diagnostics = t.diagnostics.slice();
        diagnostics[diagnostics.length - 1] = { ...diagnostics[diagnostics.length - 1], message: text };
        return { ...t, diagnostics };
      }),
    };
  }

  // The failure of a view read, or null when it drew: the answer's own failure, else the
  // failure that its sample track came back with in place of a sample view.
  function viewReadFailure(answer, record) {
    const fallback = "Unable to project the recording.";
    if (!record) return recordingReads.failureText(answer) || fallback;
    const samples = (Array.isArray(record.view_tracks) ? record.view_tracks : []).filter(
      (t) => t && t.kind === "sample_waveform",
    );
    const track = samples.find((t) => t.sample_view) || samples[0];
    if (!track || track.sample_view || track.status !== "failed") return null;
    return recordingReads.viewTrackFailureText(track) || fallback;
  }

  // What of the lanes and markers the view asked for could not be read, said in the lanes'
  // place while the rest of the plot draws: one text per source track whose behavior lanes or
  // event markers failed, naming what of it failed, then the words of its failures.
  function unreadLanes(record) {
    const failed = new Map();
    for (const t of record && Array.isArray(record.view_tracks) ? record.view_tracks : []) {
      if (!t || t.status !== "failed" || (t.kind !== "behavior_timeline" && t.kind !== "event_markers")) continue;
      const id = String(t.source_track_id ?? "");
      const entry = failed.get(id) || { lanes: false, markers: false, lines: [] };
      entry[t.kind === "behavior_timeline" ? "lanes" : "markers"] = true;
      for (const line of (recordingReads.viewTrackFailureText(t) || "").split("\n"))
        if (line !== "" && !entry.lines.includes(line)) entry.lines.push(line);
      failed.set(id, entry);
    }
    return [...failed].map(([id, entry]) => {
      const what = entry.lanes && entry.markers ? "Lanes and markers" : entry.lanes ? "Lanes" : "Markers";
      return [what + " of track \u201c" + id + "\u201d could not be read.", ...entry.lines].join("\n");
    });
  }

  // What a failed view read leaves to draw: its window with the channels of the sample
  // descriptor and no buckets, so that the channel list, the time axis and the gestures stay
  // for the next read.
  function failedProjection(group) {
    const descriptor = group.description.sample_descriptor;
    const channels = (descriptor && Array.isArray(descriptor.channels) ? descriptor.channels : []).filter(
      (c) => c && typeof c.id === "string" && !(c.presentation && c.presentation.sample_waveform === false),
    );
    return {
      visible_start_us: group.viewport.visibleStartUs,
      visible_end_us: group.viewport.visibleEndUs,
      channels: channels.map((c) => ({
        channel_id: c.id,
        name: c.name,
        unit: c.unit,
        display_range: c.display_range ?? null,
        color_hint: c.color_hint ?? null,
        zones: c.zones ?? [],
        kind: c.kind,
        state_values: c.state_values ?? [],
        buckets: [],
      })),
      display_pressure: [],
    };
  }

  async function project(group, turn) {
    const v = ReplayUI.v;
    for (;;) {
      const key = viewportKey(group.viewport);
      if (key === group.projectionKey) return true;
      let answer = null;
      // The words of a read the program could not answer at all (a failure inside the route).
      // Once the view has drawn, it is a failed view read like any other, said in the plot's
      // place, so that the gestures stay for the next read; the view's first read fails the
      // display.
      let unanswered = null;
      try {
        answer = await recordingReads.read(
          group,
          v.buildPlorimethReplayProtocolRequest("project_view_tracks", {
            replayId: group.replayId,
            selectedTrackIds: selectedTrackIds(group),
            viewport: { ...group.viewport, selectedChannelIds: [], autoscale: true },
          }),
        );
      } catch (error) {
        if (group.projection === null) {
          if (error && typeof error === "object") error.viewOwner = group;
          throw error;
        }
        unanswered = services.errorText(error);
      }
      const answered = answer && v.plorimethViewTracksFromResponse(answer);
      if (viewerState.turn !== turn) return false;
      // Said on the status line too, as the page's other failed reads are: the plot's own
      // words last only until a read of the view answers.
      if (unanswered !== null) services.problem(unanswered, group);
      const fault = answered ? viewTracksFault(answered) : null;
      const record = answered && fault === null ? ownViewTracks(group, readableViewTracks(answered)) : null;
      const failure =
        unanswered ??
        (fault === null ? viewReadFailure(answer, record) : "The view's answer could not be read: " + fault + ".");
      const split = v.plorimethViewAndOverlayFromViewTracks(record);
      group.unreadLanes = unreadLanes(record);
      if (failure !== null) {
        // A failure the program answered in words is said on the status line as well, as one
        // it could not answer is (above).
        if (unanswered === null) services.setStatus(failure, true, group);
        // Shown in the plot's place with the channels kept; nothing of it is kept as the
        // projection of this window, so that the next load reads the window again.
        group.projection = { view: { ...split.view, projection: failedProjection(group) }, overlay: split.overlay };
        group.projectionKey = null;
        group.viewFailure = failure;
        return true;
      }
      group.projection = split;
      group.projectionKey = key;
      group.viewFailure = null;
      if (group.multiple && !group.refitted) {
        // Each track is projected at its own window the first time.
        group.refitted = true;
        const own = v.plorimethExtentViewport(split.view.sample_time_extent);
        if (own && !sameWindow(own, group.fit)) {
          group.fit = own;
          group.viewport = { ...group.viewport, visibleStartUs: own.visibleStartUs, visibleEndUs: own.visibleEndUs };
          continue;
        }
      }
      return true;
    }
  }

  function analysisWindow(group) {
    const m = group.measure;
    if (m && Number.isFinite(m.aUs) && Number.isFinite(m.bUs) && m.aUs !== m.bUs) {
      return { startUs: Math.min(m.aUs, m.bUs), endUs: Math.max(m.aUs, m.bUs), source: "caliper" };
    }
    return { startUs: group.viewport.visibleStartUs, endUs: group.viewport.visibleEndUs, source: "visible" };
  }

  function overviewOf(split) {
    const channels =
      split && split.view && split.view.projection && Array.isArray(split.view.projection.channels)
        ? split.view.projection.channels
        : [];
    const overview = {};
    for (const channel of channels) {
      overview[channel.channel_id] = (Array.isArray(channel.buckets) ? channel.buckets : [])
        .map((b) => ({ tStartUs: b.t_start_us, tEndUs: b.t_end_us, yMin: b.y_min, yMax: b.y_max }))
        .filter((b) => b.tEndUs > b.tStartUs);
    }
    return overview;
  }

  async function loadChoice(group, choice, turn) {
    const empty = { html: "", handle: () => {} };
    if (!(await project(group, turn))) return empty;
    const split = group.projection;
    const viewport = group.viewport;
    // A failed read is the plot's: the other screens of the group show their own reads.
    const failure = choice.mode === "waveform" ? group.viewFailure : null;
    const model = renderModel(group, split, viewport, turn, failure);
    const window = analysisWindow(group);
    await recordingReads.attachSpectrum(group, model, window);
    await recordingReads.attachXy(group, model, window);
    if (viewerState.turn !== turn) return empty;

    group.model = model;
    if (!group.overview && !group.viewFailure && sameWindow(viewport, group.fit)) group.overview = overviewOf(split);
    const state = paneState(group, choice, model, viewport, turn);
    group.state = state;
    const shown = whenShown(group, choice, turn, state);
    if (viewerState.inputs.testStage === "parity" && !choice.compared) {
      choice.compared = true;
      services.tell("STATE " + JSON.stringify(state));
    }
    return {
      html: ReplayUI.render(state),
      handle: (action, payload) => actions.handleAction(group, choice, turn, action, payload),
      shown,
      // Whose read this document draws, and whether it failed: the status line says a failed
      // read of the group until a document of it draws a read that answered.
      owner: group,
      failed: group.viewFailure !== null,
    };
  }

  // The render model of the projected window with the group's view variables; the first
  // display range of each channel is held from then on.
  function renderModel(group, split, viewport, turn, failure) {
    const v = ReplayUI.v;
    const navReferenceUs = v.plorimethNavEffectiveReferenceUs(
      group.cursor,
      viewport.visibleStartUs,
      viewport.visibleEndUs,
    );
    const model = v.buildPlorimethRenderModel({
      text: ReplayUI.labels,
      mode: "replay",
      view: split.view,
      overlay: split.overlay,
      description: group.description,
      replays: [group.summary],
      selectedReplayId: group.replayId,
      segmentedReplay: group.segmented,
      heldChannelRanges: group.heldRanges,
      drawSource: { replayId: group.replayId, replayRevision: group.revision, liveSessionId: null, requestToken: turn },
      displayTimeOriginUs: group.origin,
      activeChannelId: group.activeChannel,
      channelDisplay: group.channelDisplay,
      commonYScale: group.commonScale,
      selectedChannelIds: group.selectedChannelIds,
      selectedNavTargetKeys: group.navKeys,
      navCursorUs: group.cursor,
      navJumpFromUs: group.navJumpFromUs,
      navReferenceUs,
      failure,
      unreadLanes: group.unreadLanes,
      liveAvailable: false,
    });
    group.segmented = group.segmented || model.segmentedReplay === true;
    for (const channel of model.channels || []) {
      if (
        !(channel.channelId in group.heldRanges) &&
        Number.isFinite(channel.ownDisplayMin) &&
        Number.isFinite(channel.ownDisplayMax)
      ) {
        group.heldRanges[channel.channelId] = { displayMin: channel.ownDisplayMin, displayMax: channel.ownDisplayMax };
      }
    }
    return model;
  }

  // The pane surface's render state: the model, the group's view variables, and the source of
  // the Spatial, raster or scene screen.
  function paneState(group, choice, model, viewport, turn) {
    const state = {
      visible: group.visible,
      autoscale: true,
      traceSmoothing: group.traceSmoothing,
      selectedChannelIds: group.selectedChannelIds,
      replays: [group.summary],
      requestToken: turn,
      inFlight: false,
      viewport: { ...viewport },
      meterOrder: group.meterOrder,
      meterKinds: group.meterKinds,
      displayModes: group.choices.map((c) => c.mode),
      displayChoices: group.choices.map((c) => ({ display_mode: c.mode, label: c.label })),
      model,
      displayMode: choice.mode,
      overview: group.overview,
      replayMeterCursor: recordingReads.cursorRange(group.fit, group.cursor),
      replayMeters: group.replayMeters,
      xyMarker: group.xyMarker,
      measure: group.measure,
      commonScale: group.commonScale,
      // What a window told to the host is kept within (setTimeViewport, recording-actions.js),
      // so that the pane's picture settles where the host will draw it.
      timeBounds: { originUs: group.origin, endUs: group.full.visibleEndUs },
    };
    if (group.spatialView) state.spatial = recordingReads.spatialState(group);
    group.rasterSession.setSource(choice.rasterSource || null);
    if (choice.rasterSource) {
      const source = choice.rasterSource;
      state.raster = {
        sourceKey: source.key,
        mode: "replay",
        displayName: source.view.displayName,
        config: source.view,
        cursor: recordingReads.cursorRange(group.full, group.cursor, source.firstFrameDisplayUs),
      };
    }
    if (choice.sceneSource) {
      const source = choice.sceneSource;
      const current = recordingReads.sessionValue(group.sceneSession, "source");
      if (!current || current.key !== source.key)
        group.sceneSession.setSource(source, ReplayUI.scene.decodeSceneBases(source.view));
      const bases = recordingReads.sessionValue(group.sceneSession, "bases");
      state.scene = {
        ...source.view,
        sourceKey: source.key,
        mode: "replay",
        bases: bases ? [...bases.entries()] : null,
        cursor: recordingReads.cursorRange(group.full, group.cursor, source.firstFrameDisplayUs),
      };
    }
    return state;
  }

  // What runs once the document exists: the plot takes the size the window leaves it (one more
  // document), the Spatial screen and the pictures fit the window, and the cursor reads start,
  // so that their answers reach the document.
  function whenShown(group, choice, turn, state) {
    const background = (promise) =>
      promise.catch((error) => {
        if (viewerState.turn === turn) services.problem(error);
      });
    const reads = [];
    if (choice.mode === "meters")
      reads.push(() => background(recordingReads.cursorRead(group, turn, state.replayMeterCursor.initialUs, "meter")));
    if (choice.mode === "waveform" && recordingReads.sessionValue(group.xySelection, "pair")) {
      reads.push(() => background(recordingReads.cursorRead(group, turn, state.replayMeterCursor.initialUs, "xy")));
    }
    // True when the document stays as it is written (see `display` in host-services.js).
    const shown = () => {
      if (choice.mode === "waveform" && actions.fitPlotHeight(group, true)) {
        const index = viewerState.views.indexOf(choice);
        if (index >= 0) {
          background(services.display(index));
          return false;
        }
      }
      if (choice.rasterSource || choice.sceneSource) actions.fitPicture();
      if (choice.mode === "spatial") actions.fitSpatialScreen(group);
      reads.forEach((read) => read());
      return actions.plotFitsViewport(group);
    };
    return shown;
  }

  Object.assign(exports, { offlineViews });
});
