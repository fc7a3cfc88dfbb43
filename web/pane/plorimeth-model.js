// Plot render model: what a recording view knows (replay description, sample view, event
// overlay, the user's view state) turned into the texts, status, channels, markers, timeline,
// segments and navigation the pane shows, and the smaller draw model its canvas script bakes
// in. Pure functions; the channels come from the channel model (plorimeth-channel-model.js).
// The module `plorimethModel`, part of `ReplayUI.v`. Node tests load this same file.
ReplayUI.define("plorimethModel", function (exports, modules) {
  "use strict";

  const requests = modules.plorimethRequests;
  const navigation = modules.plorimethNavigation;
  const textKeys = modules.plorimethTextKeys;
  const channelModel = modules.plorimethChannelModel;
  const { PLORIMETH_SAMPLE_LOSS_FLAGS, buildChannels, applyCommonYScale } = channelModel;
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const numOrNull = (v) => (finite(v) ? v : null);
  const trimmed = (v) => (typeof v === "string" ? v.trim() : "");
  const nonBlank = (v) => (trimmed(v) === "" ? null : trimmed(v));
  const floorNonNeg = (v) => (finite(v) ? Math.max(0, Math.floor(v)) : 0);
  const clone = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

  const PLORIMETH_APPROXIMATE_PREFIX = "\u2248 ";
  const PLORIMETH_MIN_PLOT_WIDTH = 80;
  const PLORIMETH_MAX_PLOT_WIDTH = 8192;
  const PLORIMETH_MIN_PLOT_HEIGHT = 120;
  const PLORIMETH_MAX_PLOT_HEIGHT = 520;
  const PLORIMETH_WINDOW_MAX_PLOT_HEIGHT = 800;
  const MAX_REPLAY_TILE_COLUMNS = 20000;
  const PLORIMETH_LIVE_ARMED_DIAGNOSTIC_CODE = "observation_live_event_fixed_window_armed";
  const PLORIMETH_REPLAY_DIAGNOSTIC_IDS = Object.freeze([
    "observation_replay_saved_data_missing",
    "observation_replay_saved_data_unreadable",
    "observation_replay_saved_data_corrupt",
    "observation_replay_plorimeth_segment_aware_canonical",
    "observation_capture_no_new_recording",
    "observation_live_capture_adapter_stop_timeout",
    "observation_live_capture_adapter_dead",
    "sample_stream_max_stream_bytes_reached",
    "sample_stream_missing_samples",
  ]);

  // ---------------------------------------------------------------------------------------
  // Texts.

  function resolveTexts(catalog) {
    const text = {};
    const missing = new Set();
    for (const [key, id] of Object.entries(textKeys.PLORIMETH_TEXT_IDS)) {
      const entry = isObject(catalog) ? catalog[key] : null;
      let value = "";
      if (
        isObject(entry) &&
        isObject(entry.embedded) &&
        typeof entry.embedded.text === "string" &&
        entry.embedded.text !== ""
      )
        value = entry.embedded.text;
      else if (isObject(entry) && isObject(entry.reference) && typeof entry.reference.fallback_text === "string")
        value = entry.reference.fallback_text;
      text[key] = value;
      if (value === "") missing.add(id);
    }
    return { text, missingTextIds: [...missing].sort() };
  }

  // ---------------------------------------------------------------------------------------
  // Sample timing texts.

  function plorimethTimingQualifier(timing) {
    return timing && timing.precision === "quantized" ? PLORIMETH_APPROXIMATE_PREFIX : "";
  }

  function plorimethEstimateQualifier() {
    return PLORIMETH_APPROXIMATE_PREFIX;
  }

  function plorimethEndpointBoundText(nanoseconds) {
    const n = nanoseconds <= 1000 ? 1 : Math.ceil(nanoseconds / 1000);
    return "under " + n + " " + (n === 1 ? "microsecond" : "microseconds");
  }

  function plorimethTimingPrecisionHelp(timing, text) {
    if (!timing || timing.precision !== "quantized") return "";
    const given = trimmed(text && text.timingQuantizedHelp);
    if (given !== "") return given;
    if (timing.projectedTimeUnit !== "us")
      return "Times are projected, so they can differ slightly from the exact sample time.";
    return (
      "Times are projected in microseconds and can differ from the exact sample time by " +
      plorimethEndpointBoundText(timing.maxEndpointErrorNsExclusive) +
      "."
    );
  }

  function plorimethEstimateHelp(text) {
    const given = trimmed(text && text.timingEstimateHelp);
    return given !== ""
      ? given
      : "The peak is the strongest frequency bin, so it is an estimate rather than a measured value.";
  }

  // ---------------------------------------------------------------------------------------
  // Viewport.

  function normalizePlorimethViewportMetrics(metrics) {
    const m = isObject(metrics) ? metrics : {};
    const clamp = (v, lo, hi, fallback) => (finite(v) ? Math.min(hi, Math.max(lo, Math.round(v))) : fallback);
    return {
      devicePixelRatio:
        finite(m.devicePixelRatio) && m.devicePixelRatio > 0 ? Math.min(4, Math.max(0.5, m.devicePixelRatio)) : 1,
      plotPixelWidth: clamp(m.plotPixelWidth, PLORIMETH_MIN_PLOT_WIDTH, PLORIMETH_MAX_PLOT_WIDTH, 640),
      plotPixelHeight: clamp(m.plotPixelHeight, PLORIMETH_MIN_PLOT_HEIGHT, PLORIMETH_WINDOW_MAX_PLOT_HEIGHT, 180),
    };
  }

  // ---------------------------------------------------------------------------------------
  // Markers, segments, timeline.

  function markersOf(overlay) {
    const projection = isObject(overlay) && isObject(overlay.overlay) ? overlay.overlay : overlay;
    const truncated = isObject(projection) && projection.truncated === true;
    const markers = list(isObject(projection) ? projection.markers : null)
      .filter(isObject)
      .map((m) => {
        const co = isObject(m.coalescing) ? m.coalescing : {};
        const coalesced = finite(co.raw_marker_count) && co.raw_marker_count > 1;
        const span =
          finite(co.first_marker_timestamp) &&
          finite(co.last_marker_timestamp) &&
          co.last_marker_timestamp >= co.first_marker_timestamp;
        return {
          x: floorNonNeg(m.x_bucket_index),
          timestamp: floorNonNeg(m.timestamp),
          eventKindId: typeof m.event_kind_id === "string" ? m.event_kind_id : "",
          sourceId: typeof m.source_id === "string" ? m.source_id : null,
          flags: list(m.event_flag_ids).filter((f) => typeof f === "string" && f !== ""),
          payloadSummary: typeof m.payload_summary === "string" ? m.payload_summary : null,
          coalescedRawCount: coalesced ? Math.floor(co.raw_marker_count) : null,
          coalescedSpanUs: coalesced && span ? co.last_marker_timestamp - co.first_marker_timestamp : null,
          truncated,
        };
      });
    return { markers, truncated, displayPressure: list(isObject(projection) ? projection.display_pressure : null) };
  }

  const SEGMENT_KINDS = ["segment_start", "segment_stop", "trigger_marker"];

  function collectSegmentAnnotations(channels) {
    const seen = new Map();
    for (const c of list(channels)) {
      for (const b of list(isObject(c) ? c.buckets : null)) {
        for (const a of list(isObject(b) ? b.annotations : null)) {
          if (!isObject(a) || !SEGMENT_KINDS.includes(a.kind) || !finite(a.time_us)) continue;
          const annotation = {
            kind: a.kind,
            timeUs: a.time_us,
            windowUs: numOrNull(a.window_us),
            sourceTimeUs: numOrNull(a.source_time_us),
            segmentId: a.segment_id ?? null,
            eventId: a.event_id ?? null,
          };
          const key = JSON.stringify([annotation.kind, annotation.timeUs, annotation.segmentId, annotation.eventId]);
          if (!seen.has(key)) seen.set(key, annotation);
        }
      }
    }
    return [...seen.values()].sort((a, b) => a.timeUs - b.timeUs || (a.kind < b.kind ? -1 : a.kind > b.kind ? 1 : 0));
  }

  function detailsOf(value) {
    return list(value)
      .filter(isObject)
      .map((d) => ({ key: trimmed(d.key), label: trimmed(d.label), value: trimmed(d.value) }));
  }

  const textFlags = (v) => list(v).filter((f) => typeof f === "string");
  const zero = (v) => (finite(v) ? v : 0);

  function parseBehaviorTimeline(value) {
    if (!isObject(value)) return null;
    const running = isObject(value.running_context) ? value.running_context : {};
    const lanes = list(value.lanes).filter(isObject);
    const contexts = list(running.contexts).filter(isObject);
    if (lanes.length === 0 && contexts.length === 0) return null;
    return {
      visibleStartUs: zero(value.visible_start_us),
      visibleEndUs: zero(value.visible_end_us),
      bucketCount: zero(value.bucket_count),
      groups: list(value.groups)
        .filter(isObject)
        .map((g) => ({
          groupId: trimmed(g.group_id),
          name: trimmed(g.name),
          order: zero(g.order),
          stacking: nonBlank(g.stacking) || "lane_rows",
        })),
      lanes: lanes.map((l) => ({
        laneId: trimmed(l.lane_id),
        groupId: trimmed(l.group_id),
        name: trimmed(l.name),
        order: zero(l.order),
        sourceKind: nonBlank(l.source_kind) || "sampled_state",
        sourceChannelId: trimmed(l.source_channel_id),
        sourceValue: finite(l.source_value) ? l.source_value : null,
        sourceEventKindId: trimmed(l.source_event_kind_id),
        sourceKey: nonBlank(l.source_key),
        legendKey: trimmed(l.legend_key),
        colorHint: nonBlank(l.color_hint),
        details: detailsOf(l.details),
        buckets: list(l.buckets)
          .filter(isObject)
          .map((b) => {
            const missing = b.coverage === "missing";
            const qualityFlags = textFlags(b.quality_flags);
            return {
              tStartUs: zero(b.t_start_us),
              tEndUs: zero(b.t_end_us),
              occupancy: finite(b.occupancy) ? b.occupancy : null,
              qualityFlags,
              missing,
              loss: missing || qualityFlags.some((f) => PLORIMETH_SAMPLE_LOSS_FLAGS.includes(f)),
            };
          }),
      })),
      contexts: contexts.map((c) => ({
        contextId: trimmed(c.context_id),
        name: trimmed(c.name),
        displayLane: zero(c.display_lane),
        colorHint: nonBlank(c.color_hint),
        details: detailsOf(c.details),
      })),
      intervals: list(running.intervals)
        .filter(isObject)
        .map((i) => ({
          contextId: trimmed(i.context_id),
          tStartUs: zero(i.t_start_us),
          tEndUs: zero(i.t_end_us),
          nestingDepth: zero(i.nesting_depth),
          qualityFlags: textFlags(i.quality_flags),
        })),
    };
  }

  // ---------------------------------------------------------------------------------------
  // Library entries.

  function recordedAtText(value) {
    if (typeof value !== "string") return "";
    const m = /^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})/.exec(value);
    return m ? m[1] + " " + m[2] : value;
  }

  function sizeText(bytes) {
    if (!finite(bytes) || bytes < 0) return "";
    const units = ["B", "KiB", "MiB", "GiB", "TiB"];
    let value = bytes;
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) {
      value /= 1024;
      unit += 1;
    }
    const show = (v, u) => (u === 0 ? String(Math.round(v)) : String(Math.round(v * 10) / 10)) + " " + units[u];
    const rounded = unit === 0 ? Math.round(value) : Math.round(value * 10) / 10;
    if (rounded >= 1024 && unit < units.length - 1) return show(rounded / 1024, unit + 1);
    return show(value, unit);
  }

  function libraryEntry(summary, kind, text) {
    if (!isObject(summary)) return null;
    const replayId = nonBlank(summary.replay_id);
    if (!replayId) return null;
    const recorded = recordedAtText(summary.recorded_at);
    const current = summary.is_current_temporary === true;
    let displayName = nonBlank(summary.name);
    if (current) displayName = [text.currentTemporaryName, recorded].filter((s) => s !== "").join(" - ");
    else if (!displayName) displayName = [text.saveDefaultNamePrefix, recorded].filter((s) => s !== "").join(" ");
    return {
      replayId,
      displayName,
      kind: kind === "archived" ? "archived" : current ? "last_record" : "saved",
      persistenceState: summary.persistence_state ?? null,
      sizeBytes: finite(summary.size_bytes) ? summary.size_bytes : null,
      sizeText: sizeText(summary.size_bytes),
      folderId: summary.folder_id ?? null,
      recordedAtText: recorded,
      archivedAtText: recordedAtText(summary.archived_at),
      archiveExpiresAtText: recordedAtText(summary.archive_expires_at),
      description: typeof summary.description === "string" ? summary.description : "",
    };
  }

  // ---------------------------------------------------------------------------------------
  // The render model.

  function diagnosticEntries(holder) {
    return list(isObject(holder) ? holder.diagnostics : null).filter(isObject);
  }

  function buildPlorimethRenderModel(inputIn) {
    const input = isObject(inputIn) ? inputIn : {};
    const live = input.mode === "live";
    const view = isObject(input.view) ? input.view : null;
    const overlay = isObject(input.overlay) ? input.overlay : null;
    const description = isObject(input.description) ? input.description : {};
    const projection = view && isObject(view.projection) ? view.projection : {};
    const replays = list(input.replays);
    const { text, missingTextIds } = resolveTexts(input.text);
    const status = renderStatus(input, live, view, replays);

    const summary = isObject(description.summary) ? description.summary : {};
    const { selectedReplayId, selectedSummary, selectedReplayRevision } = selectedReplay(
      input,
      live,
      view,
      summary,
      replays,
    );

    const projected = list(projection.channels);
    const channels = buildChannels(input, projected);
    if (input.commonYScale === true) applyCommonYScale(channels);

    const { markers, truncated, displayPressure: overlayPressure } = markersOf(overlay);
    const segmentAnnotations = collectSegmentAnnotations(projected);
    const timeline =
      parseBehaviorTimeline(isObject(input.liveProjection) ? input.liveProjection.behavior_timeline : null) ||
      parseBehaviorTimeline(view && view.behavior_timeline);
    const { diagnostics, replayDiagnostics } = diagnosticsOf(input, [summary, view, overlay, input.liveProjection]);

    const timelineWindow = timeline || {};
    const visibleStartUs = numOrNull(projection.visible_start_us) ?? numOrNull(timelineWindow.visibleStartUs);
    const visibleEndUs = numOrNull(projection.visible_end_us) ?? numOrNull(timelineWindow.visibleEndUs);
    const minimapExtent =
      live || !view ? null : extentOfView(view.replay_time_extent) || extentOfView(view.sample_time_extent);
    const nav = navigationOf(input, description, overlay, timeline, visibleStartUs, visibleEndUs);

    const selectedIsTemporary = selectedSummary && selectedSummary.is_current_temporary === true;
    return {
      mode: live ? "live" : "replay",
      status,
      // The text of a read that failed, drawn where its plot would be.
      failure: nonBlank(input.failure),
      // What of the lanes and markers could not be read, one text per track, drawn in the
      // lanes' place.
      unreadLanes: list(input.unreadLanes).filter((t) => trimmed(t) !== ""),
      armedSinceMs: null,
      minimapExtent,
      text,
      missingTextIds,
      librarySizeTooltip: null,
      selectedReplayId,
      selectedReplayRevision,
      visibleStartUs,
      visibleEndUs,
      sampleTiming: requests.parsePlorimethSampleTiming(projection.sample_timing),
      displayTimeOriginUs:
        finite(input.displayTimeOriginUs) && input.displayTimeOriginUs > 0 ? Math.floor(input.displayTimeOriginUs) : 0,
      channels,
      behaviorTimeline: timeline,
      markers,
      segmentAnnotations,
      segmentedReplay: input.segmentedReplay === true || segmentAnnotations.length > 0,
      navTargets: nav.navTargets,
      navCount: nav.navCount,
      navHasPrev: nav.navHasPrev,
      navHasNext: nav.navHasNext,
      navCursorUs: numOrNull(input.navCursorUs),
      navJumpFromUs: numOrNull(input.navJumpFromUs),
      navJumpFromKindId: nav.navJumpFromKindId,
      navJumpFromColorHint: nav.navJumpFromColorHint,
      navCursorKindId: nav.navCursorKindId,
      navCursorColorHint: nav.navCursorColorHint,
      diagnostics: diagnostics.filter((d) => typeof d === "string" && d !== ""),
      replayDiagnostics,
      displayPressure: [...list(projection.display_pressure), ...overlayPressure],
      overlayTruncated: truncated,
      liveControls: null,
      adapterActions: [],
      liveSelectedAdapterName: null,
      liveRequiresAdapterSelection: false,
      liveAdapterSelectPrompt: null,
      liveAvailable: input.liveAvailable !== false,
      drawSource: isObject(input.drawSource) ? { ...input.drawSource } : null,
      captureResult: null,
      observationProblem: null,
      observationProblemDetailsLabel: null,
      captureAttemptOutcome: null,
      postStopNotice: null,
      recordingLimitSelector: null,
      replaySaveTarget: !live && selectedIsTemporary ? { replayId: selectedReplayId } : null,
      replayList: replays.map((s) => libraryEntry(s, "saved", text)).filter(Boolean),
      archivedList: list(input.archivedReplays)
        .map((s) => libraryEntry(s, "archived", text))
        .filter(Boolean),
    };
  }

  // The pane's status: a load in progress or a failure first, then what the live or replay
  // source offers.
  function renderStatus(input, live, view, replays) {
    let status = live ? "live" : "replay";
    if (input.loading === true) status = "loading";
    else if (input.unavailable === true) status = "unavailable";
    else if (trimmed(input.failure) !== "" || input.loadFailed === true) status = "failed";
    else if (live) {
      const lp = input.liveProjection;
      if (isObject(lp) && diagnosticEntries(lp).some((d) => d.code === PLORIMETH_LIVE_ARMED_DIAGNOSTIC_CODE))
        status = "armed";
      else if (!isObject(lp) || lp.lifecycle_state === "unavailable") status = "empty";
    } else if (replays.length === 0 && !view) status = "empty";
    return status;
  }

  // The replay the pane shows: the one asked for, else the view's, else the description's.
  function selectedReplay(input, live, view, summary, replays) {
    const selectedReplayId = live
      ? null
      : nonBlank(input.selectedReplayId) ||
        nonBlank(view && isObject(view.replay) ? view.replay.replay_id : null) ||
        nonBlank(summary.replay_id);
    const selectedSummary = replays.find((s) => isObject(s) && nonBlank(s.replay_id) === selectedReplayId) || null;
    const selectedReplayRevision =
      view && view.replay_revision != null
        ? view.replay_revision
        : selectedSummary
          ? (selectedSummary.revision ?? null)
          : null;
    return { selectedReplayId, selectedSummary, selectedReplayRevision };
  }

  // The diagnostic texts of the failure and of every holder, each from the catalog when it
  // has one, and the replay diagnostics the pane lists on their own.
  function diagnosticsOf(input, holders) {
    const catalogText = (d) => {
      const entry = isObject(input.replayDiagnosticText) ? input.replayDiagnosticText[d.code] : null;
      return isObject(entry) && trimmed(entry.text) !== ""
        ? entry.text
        : trimmed(d.message) !== ""
          ? d.message
          : trimmed(d.code);
    };
    const allDiagnostics = holders.flatMap(diagnosticEntries);
    const diagnostics = [];
    if (trimmed(input.failure) !== "" && !input.observationProblem) {
      const entry = isObject(input.replayDiagnosticText) ? input.replayDiagnosticText[input.failure] : null;
      diagnostics.push(isObject(entry) && trimmed(entry.text) !== "" ? entry.text : input.failure);
    }
    for (const d of allDiagnostics) diagnostics.push(catalogText(d));
    const replayDiagnostics = allDiagnostics
      .filter((d) => PLORIMETH_REPLAY_DIAGNOSTIC_IDS.includes(d.code))
      .map((d) => ({ code: d.code, text: catalogText(d), severity: d.severity ?? null }));
    return { diagnostics, replayDiagnostics };
  }

  function extentOfView(e) {
    return isObject(e) && finite(e.start_us) && finite(e.end_us_exclusive) && e.end_us_exclusive > e.start_us
      ? { startUs: e.start_us, endUs: e.end_us_exclusive }
      : null;
  }

  // The navigation targets, whether the route has a target before and after the reference
  // time, and what the jump source and the cursor sit on.
  function navigationOf(input, description, overlay, timeline, visibleStartUs, visibleEndUs) {
    const selectedKeys = list(input.selectedNavTargetKeys).filter((k) => typeof k === "string");
    const navTargets = navigation.plorimethNavTargets(description, selectedKeys);
    const route = navigation.plorimethNavRouteTimestampsUs(description, overlay, timeline, selectedKeys);
    const reference = finite(input.navReferenceUs)
      ? input.navReferenceUs
      : navigation.plorimethNavEffectiveReferenceUs(input.navCursorUs, zero(visibleStartUs), zero(visibleEndUs));
    const sourceAt = (t) =>
      finite(t) ? navigation.plorimethNavTargetSourceAtTimestampUs(description, selectedKeys, t) : null;
    const jumpSource = sourceAt(input.navJumpFromUs);
    const cursorSource = sourceAt(input.navCursorUs);
    const kindOf = (s) => (s && s.kind === "marker" ? s.id : null);
    const colourOf = (s) => (s && s.kind !== "marker" ? s.colorHint : null);
    return {
      navTargets,
      navCount: route.length,
      navHasPrev: route.some((t) => t < reference),
      navHasNext: route.some((t) => t > reference),
      navJumpFromKindId: kindOf(jumpSource),
      navJumpFromColorHint: colourOf(jumpSource),
      navCursorKindId: kindOf(cursorSource),
      navCursorColorHint: colourOf(cursorSource),
    };
  }

  function emphasizedStatesOf(model) {
    const out = [];
    for (const t of list(model.navTargets)) {
      if (!t || !t.selected || t.kind !== "state") continue;
      if (t.legendKey) {
        out.push(t.legendKey);
        for (const m of list(t.members)) out.push(m.laneId);
      } else out.push(t.id);
    }
    return out.length > 0 ? out : null;
  }

  const DRAW_CHANNEL_KEYS = [
    "channelId",
    "name",
    "unit",
    "colorHint",
    "exactInteger",
    "kind",
    "stateValues",
    "visible",
    "active",
    "yMin",
    "yMax",
    "gain",
    "offset",
    "auto",
    "coupling",
    "displayMin",
    "displayMax",
    "points",
    "gaps",
  ];

  function copyPoints(points) {
    if (!Array.isArray(points)) return null;
    return points.map((p) =>
      !isObject(p)
        ? clone(p ?? null)
        : {
            x: p.x,
            timeUs: p.timeUs,
            yFirst: p.yFirst,
            yLast: p.yLast,
            yMin: p.yMin,
            yMax: p.yMax,
            coverage: p.coverage,
            loss: p.loss,
          },
    );
  }

  function buildPlorimethCanvasCommandModel(modelIn) {
    const model = isObject(modelIn) ? modelIn : {};
    const timing = model.sampleTiming || null;
    const text = isObject(model.text) ? model.text : {};
    const xy = isObject(model.xy) ? model.xy : null;
    return {
      mode: model.mode === "live" ? "live" : "replay",
      source: clone(model.drawSource ?? null),
      status: model.status ?? null,
      failure: model.failure ?? null,
      unreadLanes: list(model.unreadLanes).slice(),
      visibleStartUs: model.visibleStartUs ?? null,
      visibleEndUs: model.visibleEndUs ?? null,
      displayTimeOriginUs: model.displayTimeOriginUs ?? 0,
      channels: list(model.channels).map((c) => {
        const out = {};
        // Points are flat records of numbers and texts: a copy of each field is a whole copy,
        // without the text round trip of `clone` over every bucket.
        for (const key of DRAW_CHANNEL_KEYS) out[key] = key === "points" ? copyPoints(c.points) : clone(c[key] ?? null);
        return out;
      }),
      behaviorTimeline: clone(model.behaviorTimeline ?? null),
      markers: clone(list(model.markers)),
      navCursorUs: model.navCursorUs ?? null,
      navJumpFromUs: model.navJumpFromUs ?? null,
      navJumpFromKindId: model.navJumpFromKindId ?? null,
      navJumpFromColorHint: model.navJumpFromColorHint ?? null,
      navCursorKindId: model.navCursorKindId ?? null,
      navCursorColorHint: model.navCursorColorHint ?? null,
      emphasizedStates: emphasizedStatesOf(model),
      segmentAnnotations: clone(list(model.segmentAnnotations)),
      sampleTimingQualifier: plorimethTimingQualifier(timing),
      sampleTimingHelp: plorimethTimingPrecisionHelp(timing, text),
      estimateQualifier: plorimethEstimateQualifier(),
      estimateHelp: plorimethEstimateHelp(text),
      segmentedReplay: model.segmentedReplay === true,
      overlayTruncated: model.overlayTruncated === true,
      displayPressure: clone(list(model.displayPressure)),
      spectrum: isObject(model.spectrum) ? clone(model.spectrum) : null,
      xy: xy
        ? {
            ...clone({ ...xy, points: undefined }),
            points: list(xy.points).map((r) => [r[0], r[1], r[2], r[3]]),
          }
        : null,
    };
  }

  Object.assign(exports, {
    PLORIMETH_DEFAULT_CHANNEL_DISPLAY: channelModel.PLORIMETH_DEFAULT_CHANNEL_DISPLAY,
    PLORIMETH_SAMPLE_LOSS_FLAGS,
    PLORIMETH_APPROXIMATE_PREFIX,
    PLORIMETH_ROBUST_MIN_BUCKETS: channelModel.PLORIMETH_ROBUST_MIN_BUCKETS,
    PLORIMETH_ROBUST_BULK_PCT: channelModel.PLORIMETH_ROBUST_BULK_PCT,
    PLORIMETH_ROBUST_MARGIN: channelModel.PLORIMETH_ROBUST_MARGIN,
    PLORIMETH_MIN_PLOT_WIDTH,
    PLORIMETH_MAX_PLOT_WIDTH,
    PLORIMETH_MIN_PLOT_HEIGHT,
    PLORIMETH_MAX_PLOT_HEIGHT,
    PLORIMETH_WINDOW_MAX_PLOT_HEIGHT,
    MAX_REPLAY_TILE_COLUMNS,
    PLORIMETH_LIVE_ARMED_DIAGNOSTIC_CODE,
    PLORIMETH_REPLAY_DIAGNOSTIC_IDS,
    buildPlorimethRenderModel,
    buildPlorimethCanvasCommandModel,
    plorimethTimingQualifier,
    plorimethEstimateQualifier,
    plorimethEndpointBoundText,
    plorimethTimingPrecisionHelp,
    plorimethEstimateHelp,
    parseBehaviorTimeline,
    collectSegmentAnnotations,
    bucketCoverage: channelModel.bucketCoverage,
    plorimethBucketHasSampleLoss: channelModel.plorimethBucketHasSampleLoss,
    plorimethExactIntegerChannelIds: channelModel.plorimethExactIntegerChannelIds,
    plorimethExactReadingText: channelModel.plorimethExactReadingText,
    plorimethChannelColorHint: channelModel.plorimethChannelColorHint,
    applyCommonYScale,
    plorimethRobustEdges: channelModel.plorimethRobustEdges,
    normalizePlorimethViewportMetrics,
    plorimethLibrarySizeText: sizeText,
    plorimethRecordedAtText: recordedAtText,
  });
});
