// Meter replay: the host-side state of the meter readings at the replay cursor. Node tests
// load this same file.
ReplayUI.define("meterReplay", function (exports, modules) {
  "use strict";

  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const scales = modules.plorimethMeterScales;

  const METER_REPLAY_SERVICE_FRAME_INVALID = 8;
  const METER_REPLAY_SERVICE_GAP_OR_OVERRUN = 16;

  function meterReplayChannels(descriptor) {
    const channels = [];
    for (const c of list(isObject(descriptor) ? descriptor.channels : null)) {
      if (!isObject(c) || typeof c.id !== "string" || c.id.trim() === "") continue;
      const scale = isObject(c.scale) ? c.scale : {};
      if (!finite(scale.num) || !finite(scale.den) || scale.den === 0) continue;
      const continuous = c.kind === undefined || c.kind === null || c.kind === "continuous";
      channels.push({
        channelId: c.id.trim(),
        scaleNum: scale.num,
        scaleDen: scale.den,
        continuous,
        displayRange: continuous ? scales.plorimethMeterDisplayRange(c.display_range) : null,
        zones: continuous ? scales.plorimethMeterZones(c.zones) : [],
      });
    }
    return channels;
  }

  function meterFrameValues(channels, frame) {
    if (!isObject(frame)) return null;
    const service = finite(frame.service) ? frame.service : 0;
    if (service & (METER_REPLAY_SERVICE_FRAME_INVALID | METER_REPLAY_SERVICE_GAP_OR_OVERRUN)) return null;
    const raw = new Map();
    for (const s of list(frame.samples)) {
      if (!isObject(s) || typeof s.channel_id !== "string" || !finite(s.raw_value)) continue;
      const id = s.channel_id.trim();
      if (!raw.has(id)) raw.set(id, s.raw_value);
    }
    const values = {};
    for (const c of list(channels)) {
      values[c.channelId] = raw.has(c.channelId) ? (raw.get(c.channelId) * c.scaleNum) / c.scaleDen : null;
    }
    return values;
  }

  function meterReplayViews(channels, overview) {
    const views = {};
    for (const c of list(channels)) {
      if (!c.continuous) continue;
      const buckets = isObject(overview) ? overview[c.channelId] : null;
      const observed = c.displayRange ? null : scales.plorimethMeterObserve(null, list(buckets));
      views[c.channelId] = scales.plorimethMeterView(c.displayRange, c.zones, observed);
    }
    return views;
  }

  function meterReplayFormatTimeUs(us) {
    return finite(us) ? (us / 1e6).toFixed(3) + " s" : "";
  }

  const channelIdentity = (channels) =>
    list(channels)
      .map((c) => c.channelId + ":" + c.scaleNum + "/" + c.scaleDen)
      .join("|");
  let meterTokens = 0;

  class MeterReplaySession {
    constructor() {
      this._replayId = null;
      this._revision = null;
      this._channels = [];
      this._token = ++meterTokens;
      this._selection = null;
      this._inFlight = null;
      this._settled = null;
      this._reading = null;
    }
    setSource(replayId, revision, channels) {
      const chans = list(channels);
      const id = chans.length > 0 && typeof replayId === "string" && replayId !== "" ? replayId : null;
      const rev = finite(revision) ? revision : null;
      if (
        id === this._replayId &&
        rev === this._revision &&
        channelIdentity(chans) === channelIdentity(this._channels)
      ) {
        this._channels = chans.slice();
        return false;
      }
      const sameReplay = id === this._replayId;
      this._replayId = id;
      this._revision = rev;
      this._channels = chans.slice();
      this._token = ++meterTokens;
      this._inFlight = null;
      this._settled = null;
      if (!sameReplay) this._selection = null;
      this._reading = null;
      return true;
    }
    _read(cursor) {
      this._token = ++meterTokens;
      this._inFlight = { token: this._token, cursorUs: cursor };
      return {
        token: this._token,
        replayId: this._replayId,
        cursorUs: cursor,
        channelIds: this._channels.map((c) => c.channelId),
      };
    }
    beginCursorRead(cursor) {
      return this.requestCursorRead(cursor);
    }
    requestCursorRead(cursor) {
      if (this._replayId === null || !finite(cursor) || cursor < 0) return null;
      this._selection = Math.floor(cursor);
      if (this._inFlight) return null;
      return this._read(this._selection);
    }
    latestCursorRead() {
      return this._selection;
    }
    nextCursorRead(token) {
      if (token !== this._token || this._inFlight || this._selection === null || this._selection === this._settled)
        return null;
      return this._read(this._selection);
    }
    completeCursorRead(token, replayId, answer) {
      if (token !== this._token || replayId !== this._replayId || this._selection === null) return null;
      const asked = this._inFlight && this._inFlight.token === token ? this._inFlight.cursorUs : this._selection;
      this._inFlight = null;
      this._settled = asked;
      if (!isObject(answer)) {
        if (this._selection !== asked) return null;
        this._reading = { cursorUs: asked, status: "none", values: null };
        return this._reading;
      }
      const answerReplay = answer.replay && answer.replay.replay_id;
      if (answerReplay !== this._replayId || answer.cursor_us !== asked) return null;
      if (this._revision !== null && answer.replay_revision !== this._revision) return null;
      const values = answer.coverage === "in_segment" ? meterFrameValues(this._channels, answer.frame) : null;
      this._reading = { cursorUs: asked, status: values ? "current" : "none", values };
      return this._reading;
    }
    presentation(overview) {
      if (this._replayId === null || !this._reading) return null;
      const r = this._reading;
      return {
        replayId: this._replayId,
        cursorUs: r.cursorUs,
        cursor: meterReplayFormatTimeUs(r.cursorUs),
        status: r.status,
        values: r.values ? { ...r.values } : {},
        meters: meterReplayViews(this._channels, overview),
      };
    }
    replayId() {
      return this._replayId;
    }
    cursorUs() {
      return this._reading ? this._reading.cursorUs : null;
    }
    cursorReadInFlight() {
      return this._inFlight ? { ...this._inFlight } : null;
    }
    channels() {
      return this._channels.map((c) => ({ ...c }));
    }
  }

  Object.assign(exports, {
    METER_REPLAY_SERVICE_FRAME_INVALID,
    METER_REPLAY_SERVICE_GAP_OR_OVERRUN,
    meterReplayChannels,
    meterFrameValues,
    meterReplayViews,
    meterReplayFormatTimeUs,
    MeterReplaySession,
  });
});
