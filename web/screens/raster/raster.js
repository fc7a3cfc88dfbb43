// Raster sources and their pacing: `rasterView` finds the raster sources of a replay
// description and paces page requests by seek generation and the document's
// acknowledgement, on the stream screens' base (stream-screen.js). The pane HTML and the
// decoder script of one document are in raster-panel.js. The library's module `rasterView`;
// Node tests load this same file.
ReplayUI.define("rasterView", function (exports, modules) {
  "use strict";

  const stream = modules.streamScreen;

  const RASTER_PAGE_MAX_PAYLOAD_BYTES = 262144;
  const RASTER_MAX_DECODE_QUEUE = 8;
  const RASTER_MAX_PENDING_OUTPUTS = 8;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const count = (v) => Number.isSafeInteger(v) && v >= 0;
  const nonBlank = (v) => typeof v === "string" && v.trim() !== "";

  function rasterViewFromEntry(entry) {
    if (!isObject(entry) || entry.kind !== "timed_raster") return null;
    const {
      view_id: viewId,
      display_name: displayName,
      codec,
      coded_width: codedWidth,
      coded_height: codedHeight,
    } = entry;
    if (!nonBlank(viewId) || !nonBlank(displayName) || !nonBlank(codec)) return null;
    if (!count(codedWidth) || codedWidth === 0 || !count(codedHeight) || codedHeight === 0) return null;
    const view = { viewId, displayName, codec, codedWidth, codedHeight };
    if (typeof entry.description_base64 === "string" && entry.description_base64 !== "")
      view.descriptionBase64 = entry.description_base64;
    return view;
  }

  function rasterViewsFromEventDescriptor(descriptor) {
    const views = isObject(descriptor) && Array.isArray(descriptor.views) ? descriptor.views : [];
    return views.map(rasterViewFromEntry).filter(Boolean);
  }

  function rasterViewIdentity(view) {
    return JSON.stringify([view.viewId, view.codec, view.codedWidth, view.codedHeight, view.descriptionBase64 ?? null]);
  }

  const replayRasterSources = (description) =>
    stream.replayStreamSources(description, "raster_views", rasterViewFromEntry);

  const rasterDisplayId = (source) => "raster:" + source.key;

  class RasterSession extends stream.StreamSession {
    constructor() {
      super();
      this._after = null;
      this._awaitingAck = false;
      this._more = false;
    }

    _restart() {
      this._generation += 1;
      this._after = null;
      this._awaitingAck = false;
      this._more = false;
    }

    setSource(source) {
      if (!this._adopt(source)) return false;
      this._restart();
      return true;
    }

    documentReady(sourceKey, cursor, seek) {
      if (!this._current(sourceKey)) return false;
      const replay = this._source.mode === "replay";
      if (replay && !stream.validSeek(seek)) return false;
      this._restart();
      this._ready = true;
      const wanted = finite(cursor)
        ? Math.max(0, Math.floor(cursor))
        : this._pending
          ? this._pending.cursorUs
          : this._served
            ? this._served.cursorUs
            : null;
      this._pending = wanted === null ? null : { cursorUs: wanted, seek: replay ? seek : 0 };
      this._served = null;
      return true;
    }

    requestSeek(sourceKey, cursor, seek) {
      return this._move(sourceKey, cursor, seek);
    }

    acknowledge(sourceKey, generation) {
      if (!this._current(sourceKey) || generation !== this._generation) return false;
      this._awaitingAck = false;
      return true;
    }

    // The decode starts over at a key frame for the position being served.
    restartDecoder(sourceKey, generation) {
      if (!this._current(sourceKey) || generation !== this._generation) return false;
      this._restart();
      if (this._served) this._pending = this._served;
      this._served = null;
      return true;
    }

    nextReplayRequest() {
      const s = this._source;
      if (!stream.streamSourceReadable(s) || !this._ready || this._inFlight || this._awaitingAck) return null;
      if (!(this._more && this._served)) {
        if (!this._pending) return null;
        this._generation += 1;
        this._served = this._pending;
        this._pending = null;
        this._after = null;
        this._more = true;
      }
      const request = {
        ...stream.streamRequest(s, this._served.cursorUs, this._generation),
        afterSequence: this._after,
        maxPayloadBytes: RASTER_PAGE_MAX_PAYLOAD_BYTES,
      };
      this._inFlight = request;
      return request;
    }

    completeReplay(request, answer) {
      if (this._inFlight === request) this._inFlight = null;
      const s = this._source;
      if (stream.streamRequestStale(s, request, this._generation)) return "stale";
      if (!isObject(answer)) {
        this._more = false;
        return "failed";
      }
      if (stream.streamAnswerForeign(request, answer)) return "stale";
      const rawPackets = answer.packets;
      const goodPacket = (p) =>
        isObject(p) &&
        count(p.sequence) &&
        count(p.timestamp_us) &&
        nonBlank(p.data_base64) &&
        typeof p.key === "boolean";
      if (
        !Array.isArray(rawPackets) ||
        !rawPackets.every(goodPacket) ||
        typeof answer.has_more !== "boolean" ||
        typeof answer.coverage !== "string"
      ) {
        this._more = false;
        return "failed";
      }
      if (count(answer.last_sequence)) this._after = answer.last_sequence;
      const packets = rawPackets.map((p) => ({
        sequence: p.sequence,
        timestampUs: p.timestamp_us,
        key: p.key,
        data: p.data_base64,
      }));
      this._more = answer.has_more === true && packets.length > 0;
      if (packets.length > 0) this._awaitingAck = true;
      const final = !this._more;
      const first = s.firstFrameDisplayUs;
      const before = packets.length === 0 && final && finite(first) && request.cursorUs < first;
      return {
        kind: "page",
        message: {
          sourceKey: s.key,
          generation: this._generation,
          reset: request.afterSequence === null,
          packets,
          final,
          targetSourceTimestampUs: finite(answer.target_source_timestamp_us) ? answer.target_source_timestamp_us : null,
          coverage: answer.coverage,
          seek: this._served ? this._served.seek : 0,
          availableFromUs: before ? first : null,
        },
      };
    }

    seek() {
      return this._served ? this._served.seek : this._pending ? this._pending.seek : 0;
    }
    busy() {
      return this._inFlight !== null || this._awaitingAck;
    }
  }

  Object.assign(exports, {
    RASTER_PAGE_MAX_PAYLOAD_BYTES,
    RASTER_MAX_DECODE_QUEUE,
    RASTER_MAX_PENDING_OUTPUTS,
    rasterViewsFromEventDescriptor,
    rasterViewIdentity,
    replayRasterSources,
    rasterDisplayId,
    RasterSession,
  });
});
