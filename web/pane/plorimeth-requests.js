// plorimethRequests: replay request builders and response readers. The page reads a recording
// only through request envelopes posted to "replay/read/<token>"; a request value is
// {operation, payload} and only the payload is sent.
ReplayUI.define("plorimethRequests", function (exports) {
  "use strict";

  function stringOrNull(value) {
    if (typeof value !== "string") return null;
    const trimmed = value.trim();
    return trimmed === "" ? null : trimmed;
  }

  function finiteNumberOrNull(value) {
    return typeof value === "number" && Number.isFinite(value) ? value : null;
  }

  function positiveInteger(value, fallback) {
    return Number.isInteger(value) && value > 0 ? value : fallback;
  }

  function isObject(value) {
    return value !== null && typeof value === "object" && !Array.isArray(value);
  }

  function responsePayload(response, key) {
    const payload = response && response.payload;
    if (!isObject(payload)) return null;
    const member = payload[key];
    return isObject(member) ? member : null;
  }

  // A whole microsecond not below 0; anything that is not a number reads as the fallback.
  function wholeUs(value, fallback) {
    return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.floor(value)) : fallback;
  }

  // A time range in whole microseconds with an end at least one microsecond after its start.
  function timeRangeUs(startUs, endUs) {
    const start = wholeUs(startUs, 0);
    const end =
      typeof endUs === "number" && Number.isFinite(endUs) ? Math.max(start + 1, Math.floor(endUs)) : start + 1;
    return { start_us: start, end_us_exclusive: end };
  }

  function envelope(operation, record) {
    return { operation, payload: { [operation]: record } };
  }

  // Values the callers supply "as given" are passed unchanged; only a missing one becomes
  // null, so that the key is still written.
  function given(value) {
    return value === undefined ? null : value;
  }

  function trimmedReplay(replayId) {
    return { replay_id: stringOrNull(replayId) ?? "" };
  }

  function buildPlorimethViewportRequest(input) {
    const v = input || {};
    const start = wholeUs(v.visibleStartUs, 0);
    const endRaw = v.visibleEndUs;
    const end =
      typeof endRaw === "number" && Number.isFinite(endRaw) ? Math.max(start + 1, Math.floor(endRaw)) : start + 1;
    const width = typeof v.plotPixelWidth === "number" ? Math.floor(v.plotPixelWidth) : NaN;
    const height = typeof v.plotPixelHeight === "number" ? Math.floor(v.plotPixelHeight) : NaN;
    return {
      session_id: stringOrNull(v.sessionId),
      selected_channel_ids: Array.isArray(v.selectedChannelIds)
        ? v.selectedChannelIds.map(stringOrNull).filter((id) => id !== null)
        : [],
      visible_start_us: start,
      visible_end_us: end,
      plot_pixel_width: positiveInteger(width, 640),
      plot_pixel_height: positiveInteger(height, 240),
      device_pixel_ratio: finiteNumberOrNull(v.devicePixelRatio),
      display_scale: {
        autoscale: v.autoscale !== false,
        y_min: finiteNumberOrNull(v.yMin),
        y_max: finiteNumberOrNull(v.yMax),
      },
      quality: v.quality === "detailed" ? "detailed" : "live",
    };
  }

  const DEFAULT_VIEWPORT = { visibleStartUs: 0, visibleEndUs: 1, plotPixelWidth: 640, plotPixelHeight: 240 };

  function buildPlorimethEventOverlayFilter(eventKindIds) {
    return {
      event_kind_ids: Array.isArray(eventKindIds) ? eventKindIds.slice() : [],
      event_kind_indexes: [],
      source_ids: [],
      source_indexes: [],
    };
  }

  function buildPlorimethEventOverlayBounds() {
    return { max_markers: null, max_markers_per_bucket: null };
  }

  const REPLAY_OPERATIONS = {
    describe: "describe_observation_replay",
    project_view_tracks: "project_observation_replay_plorimeth_view_tracks",
    project_spectrum: "project_observation_replay_plorimeth_spectrum",
  };

  // The three desktop requests that trim their replay id; kind is "describe",
  // "project_view_tracks" or "project_spectrum".
  function buildPlorimethReplayProtocolRequest(kind, args) {
    const a = args || {};
    const operation = REPLAY_OPERATIONS[kind];
    if (!operation) throw new Error("Unknown replay request kind " + kind);
    if (kind === "describe") return envelope(operation, { replay: trimmedReplay(a.replayId) });
    if (kind === "project_view_tracks") {
      return envelope(operation, {
        replay: trimmedReplay(a.replayId),
        selected_track_ids: Array.isArray(a.selectedTrackIds) ? a.selectedTrackIds : [],
        viewport: buildPlorimethViewportRequest(a.viewport || DEFAULT_VIEWPORT),
        filter: buildPlorimethEventOverlayFilter(a.eventKindIds),
        bounds: buildPlorimethEventOverlayBounds(),
      });
    }
    const range = a.spectrumTimeRange || {};
    return envelope(operation, {
      replay: trimmedReplay(a.replayId),
      sample_artifact_id: stringOrNull(a.sampleArtifactId),
      channel_id: stringOrNull(a.channelId) ?? "",
      time_range: timeRangeUs(range.startUs, range.endUs),
      max_bin_count: Number.isInteger(a.maxBinCount) ? Math.max(2, a.maxBinCount) : null,
    });
  }

  function buildPlorimethReplayFrameAtCursorRequest(args) {
    const a = args || {};
    return envelope("read_observation_replay_sample_frame_at_cursor", {
      replay: { replay_id: given(a.replayId) },
      sample_artifact_id: stringOrNull(a.sampleArtifactId),
      cursor_us: wholeUs(a.cursorUs, 0),
      channel_ids: Array.isArray(a.channelIds)
        ? a.channelIds.filter((id) => typeof id === "string" && id.trim() !== "")
        : [],
    });
  }

  function buildPlorimethModelReadRequest(args) {
    const a = args || {};
    const source = a.source || {};
    return envelope("read_observation_model", {
      source:
        "replayId" in source
          ? { replay: { replay_id: given(source.replayId) } }
          : { live: { live_session_id: stringOrNull(source.live) } },
      sha256: given(a.sha256),
    });
  }

  // The six keys that identify a raster or scene read; the back end rejects undeclared keys
  // of these two reads, so their builders write exactly their records' keys.
  function streamReadKeys(a) {
    return {
      replay: { replay_id: given(a.replayId) },
      replay_revision: given(a.replayRevision),
      event_artifact_id: given(a.eventArtifactId),
      view_id: given(a.viewId),
      cursor_us: wholeUs(a.cursorUs, 0),
      request_generation: given(a.requestGeneration),
    };
  }

  function buildPlorimethReplayRasterPrefixRequest(args) {
    const a = args || {};
    return envelope("read_observation_replay_raster_prefix", {
      ...streamReadKeys(a),
      after_sequence: given(a.afterSequence),
      max_payload_bytes: given(a.maxPayloadBytes),
    });
  }

  function buildPlorimethReplaySceneFrameRequest(args) {
    return envelope("read_observation_replay_scene_frame", streamReadKeys(args || {}));
  }

  const plorimethReplayDescriptionFromResponse = (r) => responsePayload(r, "observation_replay_description");
  const plorimethViewTracksFromResponse = (r) => responsePayload(r, "observation_replay_plorimeth_view_tracks");
  const plorimethReplayFrameAtCursorFromResponse = (r) =>
    responsePayload(r, "observation_replay_sample_frame_at_cursor");
  const plorimethModelFromResponse = (r) => responsePayload(r, "observation_model");
  const plorimethReplayRasterPrefixFromResponse = (r) => responsePayload(r, "observation_replay_raster_prefix");
  const plorimethReplaySceneFrameFromResponse = (r) => responsePayload(r, "observation_replay_scene_frame");
  const plorimethXyFromResponse = (r) => responsePayload(r, "observation_replay_plorimeth_xy");

  function listOf(value) {
    return Array.isArray(value) ? value : [];
  }

  function countOf(value) {
    return typeof value === "number" && Number.isFinite(value) ? value : 0;
  }

  function plorimethViewAndOverlayFromViewTracks(record) {
    if (!isObject(record)) return { view: null, overlay: null };
    const tracks = listOf(record.view_tracks).filter(isObject);
    const sampleTracks = tracks.filter((t) => t.kind === "sample_waveform");
    const sampleTrack = sampleTracks.find((t) => t.sample_view != null) || sampleTracks[0] || null;
    const eventTracks = tracks.filter((t) => t.kind === "event_markers");
    const healthy = eventTracks.filter((t) => t.event_markers != null);
    const timelineTracks = tracks.filter((t) => t.kind === "behavior_timeline");
    const timelineTrack = timelineTracks.find((t) => t.behavior_timeline != null) || timelineTracks[0] || null;
    const part = (track, key) => (track && track[key] != null ? track[key] : null);

    const view = {
      replay: record.replay ?? null,
      replay_revision: record.replay_revision ?? null,
      sample_artifact: part(sampleTrack, "sample_artifact"),
      sample_time_extent: part(sampleTrack, "time_extent"),
      replay_time_extent: record.replay_time_extent ?? null,
      projection: part(sampleTrack, "sample_view"),
      behavior_timeline: part(timelineTrack, "behavior_timeline"),
      diagnostics: [
        ...listOf(record.diagnostics),
        ...listOf(sampleTrack && sampleTrack.diagnostics),
        ...listOf(timelineTrack && timelineTrack.diagnostics),
      ],
    };

    if (eventTracks.length === 0) return { view, overlay: null };
    let overlay = null;
    if (healthy.length > 0) {
      const first = healthy[0].event_markers;
      // Stable sort by timestamp: equal times keep their track order.
      const markers = healthy
        .flatMap((t) => listOf(t.event_markers.markers))
        .map((marker, index) => ({ marker, index }))
        .sort((a, b) => {
          const ta = typeof a.marker?.timestamp === "number" ? a.marker.timestamp : 0;
          const tb = typeof b.marker?.timestamp === "number" ? b.marker.timestamp : 0;
          return ta - tb || a.index - b.index;
        })
        .map((entry) => entry.marker);
      const sum = (key) => healthy.reduce((total, t) => total + countOf(t.event_markers[key]), 0);
      overlay = {
        visible_start_us: first.visible_start_us ?? null,
        visible_end_us: first.visible_end_us ?? null,
        drawable_device_pixel_width: first.drawable_device_pixel_width ?? null,
        bucket_count: first.bucket_count ?? null,
        markers,
        matched_event_count: sum("matched_event_count"),
        emitted_marker_count: sum("emitted_marker_count"),
        omitted_marker_count: sum("omitted_marker_count"),
        truncated: healthy.some((t) => t.event_markers.truncated === true),
        display_pressure: healthy.flatMap((t) => listOf(t.event_markers.display_pressure)),
      };
    }
    return {
      view,
      overlay: {
        replay: record.replay ?? null,
        event_artifact: part(healthy[0], "event_artifact") ?? part(eventTracks[0], "event_artifact"),
        overlay,
        diagnostics: eventTracks.flatMap((t) => listOf(t.diagnostics)),
      },
    };
  }

  // Sample timing of a projection or spectrum answer; null unless every member is valid.
  function parsePlorimethSampleTiming(value) {
    if (!isObject(value)) return null;
    const rate = value.timebase && value.timebase.samples_per_second;
    const positiveSafe = (n) => Number.isSafeInteger(n) && n > 0;
    if (!rate || !positiveSafe(rate.numerator) || !positiveSafe(rate.denominator)) return null;
    if (value.projected_time_unit !== "us") return null;
    if (value.precision !== "exact" && value.precision !== "quantized") return null;
    if (!positiveSafe(value.max_endpoint_error_ns_exclusive)) return null;
    return {
      rateNumerator: rate.numerator,
      rateDenominator: rate.denominator,
      projectedTimeUnit: value.projected_time_unit,
      precision: value.precision,
      maxEndpointErrorNsExclusive: value.max_endpoint_error_ns_exclusive,
    };
  }

  function finiteOrZero(value) {
    return typeof value === "number" && Number.isFinite(value) ? value : 0;
  }

  function plorimethSpectrumRenderFromResponse(response, channelId, channelName, unit, window, threw) {
    const w = window || {};
    const base = {
      channelId,
      channelName,
      unit,
      windowStartUs: w.startUs,
      windowEndUs: w.endUs,
      windowSource: w.source === "caliper" ? "caliper" : "visible",
    };
    const record = responsePayload(response, "observation_replay_plorimeth_spectrum");
    if (!record || !Array.isArray(record.magnitudes)) {
      const failure = responsePayload(response, "failure");
      let error = "spectrum unavailable";
      if (threw === true) error = "spectrum request failed (no program response)";
      else if (failure && typeof failure.message === "string") error = failure.message;
      else if (failure && typeof failure.code === "string") error = failure.code;
      return {
        ...base,
        magnitudes: [],
        binWidthHz: 0,
        nyquistHz: 0,
        sampleRateHz: 0,
        sampleCount: 0,
        transformSampleCount: 0,
        peakFrequencyHz: null,
        peakMagnitude: null,
        capped: false,
        notes: [],
        sampleTiming: null,
        error,
      };
    }
    const diagnostics = listOf(record.diagnostics).filter(isObject);
    const code = (d) => (typeof d.code === "string" ? d.code : "");
    return {
      ...base,
      magnitudes: record.magnitudes.filter((m) => typeof m === "number" && Number.isFinite(m)),
      binWidthHz: finiteOrZero(record.bin_width_hz),
      nyquistHz: finiteOrZero(record.nyquist_hz),
      sampleRateHz: finiteOrZero(record.sample_rate_hz),
      sampleCount: finiteOrZero(record.sample_count),
      transformSampleCount: finiteOrZero(record.transform_sample_count),
      peakFrequencyHz: typeof record.peak_frequency_hz === "number" ? record.peak_frequency_hz : null,
      peakMagnitude: typeof record.peak_magnitude === "number" ? record.peak_magnitude : null,
      capped: diagnostics.some((d) => code(d).includes("transform_capped")),
      notes: diagnostics
        .filter((d) => code(d).includes("spectrum"))
        .map((d) => String(typeof d.message === "string" ? d.message : code(d)).trim())
        .filter((note) => note !== ""),
      sampleTiming: parsePlorimethSampleTiming(record.sample_timing),
      error: null,
    };
  }

  Object.assign(exports, {
    stringOrNull,
    finiteNumberOrNull,
    positiveInteger,
    responsePayload,
    buildPlorimethViewportRequest,
    buildPlorimethEventOverlayFilter,
    buildPlorimethEventOverlayBounds,
    buildPlorimethReplayProtocolRequest,
    buildPlorimethReplayFrameAtCursorRequest,
    buildPlorimethModelReadRequest,
    buildPlorimethReplayRasterPrefixRequest,
    buildPlorimethReplaySceneFrameRequest,
    plorimethReplayDescriptionFromResponse,
    plorimethViewTracksFromResponse,
    plorimethReplayFrameAtCursorFromResponse,
    plorimethModelFromResponse,
    plorimethReplayRasterPrefixFromResponse,
    plorimethReplaySceneFrameFromResponse,
    plorimethXyFromResponse,
    plorimethViewAndOverlayFromViewTracks,
    plorimethSpectrumRenderFromResponse,
    parsePlorimethSampleTiming,
    timeRangeUs,
  });
});
