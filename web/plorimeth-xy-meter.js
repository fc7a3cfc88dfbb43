// XY plot and meter replay: the host-side state of the XY pane (the channel pair the user
// picks, the trajectory read page by page and its thinning to display rows) and of the
// meter readings at the replay cursor. Classic script run after replay-ui.js; it adds to the
// library's `plorimethXy` module and makes `meterReplay`. Node tests load this same file.
(function (modules) {
  "use strict";

  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const copy = (v) => (v == null ? null : { ...v });

  // -------------------------------------------------------------------------------------
  const xy = modules.plorimethXy || (modules.plorimethXy = Object.create(null));
  const panel = modules.plorimethPanel;

  const PLORIMETH_XY_DISPLAY_GRID = 1024;
  const PLORIMETH_XY_DISPLAY_ROW_LIMIT = 20000;
  const PLORIMETH_XY_MAX_RESTARTS = 3;
  const PLORIMETH_XY_TEXT_IDS = Object.freeze({
    toggle: "talvoro-plorimeth-control-xy-toggle",
    toggleHint: "talvoro-plorimeth-control-xy-toggle-hint",
    selectX: "talvoro-plorimeth-xy-select-x",
    selectY: "talvoro-plorimeth-xy-select-y",
    empty: "talvoro-plorimeth-xy-empty",
  });

  // The window as the request body carries it: whole microseconds, at least one wide.
  function wholeWindow(window) {
    const range = panel.timeRangeUs((window || {}).startUs, (window || {}).endUs);
    return { startUs: range.start_us, endUs: range.end_us_exclusive };
  }

  function plorimethXyRequestKey(request) {
    const r = request || {};
    const w = r.window || {};
    return [r.replayId, r.xChannelId, r.yChannelId, w.startUs, w.endUs].join("|");
  }

  class PlorimethXySelection {
    constructor() {
      this._pair = null;
      this._pick = null;
    }
    pair() {
      return copy(this._pair);
    }
    pick() {
      return copy(this._pick);
    }
    toggle(activeChannelId, eligible) {
      if (this._pick && this._pick.initial) {
        this._pick = null;
        return "cancelled";
      }
      if (this._pair) {
        this._pair = null;
        this._pick = null;
        return "closed";
      }
      if (typeof activeChannelId !== "string" || activeChannelId === "" || !isEligible(eligible, activeChannelId)) return "ignored";
      this._pick = { axis: "y", initial: true, keepChannelId: activeChannelId };
      return "started";
    }
    choose(channelId, eligible) {
      const pick = this._pick;
      if (!pick || typeof channelId !== "string" || channelId === "" || channelId === pick.keepChannelId || !isEligible(eligible, channelId)) {
        return "rejected";
      }
      this._pick = null;
      const pair = pick.axis === "x" ? { xChannelId: channelId, yChannelId: pick.keepChannelId } : { xChannelId: pick.keepChannelId, yChannelId: channelId };
      const previous = this._pair;
      this._pair = pair;
      return previous && previous.xChannelId === pair.xChannelId && previous.yChannelId === pair.yChannelId ? "kept" : "changed";
    }
    editAxis(axis) {
      if (!this._pair || (axis !== "x" && axis !== "y")) return false;
      this._pick = { axis, initial: false, keepChannelId: axis === "x" ? this._pair.yChannelId : this._pair.xChannelId };
      return true;
    }
    cancelPick() {
      const had = this._pick !== null;
      this._pick = null;
      return had;
    }
    close() {
      const had = this._pair !== null || this._pick !== null;
      this._pair = null;
      this._pick = null;
      return had;
    }
  }

  // Eligibility is a predicate, a list or set of channel ids, or absent (every channel).
  function isEligible(eligible, channelId) {
    if (typeof eligible === "function") return eligible(channelId) === true;
    if (eligible instanceof Set) return eligible.has(channelId);
    if (Array.isArray(eligible)) return eligible.includes(channelId);
    return true;
  }

  let xyTokens = 0;

  class PlorimethXyTrajectory {
    constructor() {
      this._reset(null);
      this._status = null;
    }
    _reset(request) {
      this._token = ++xyTokens;
      this._request = request;
      this._revision = null;
      this._restarts = 0;
      this._points = [];
      this._offset = 0;
      this._error = null;
      this._inFlight = false;
      this._pendingBreak = false;
    }
    begin(request) {
      const r = request || {};
      const copied = { replayId: r.replayId, xChannelId: r.xChannelId, yChannelId: r.yChannelId, window: wholeWindow(r.window) };
      if (typeof r.sampleArtifactId === "string" && r.sampleArtifactId !== "") copied.sampleArtifactId = r.sampleArtifactId;
      this._reset(copied);
      this._status = "loading";
      return this._token;
    }
    clear() {
      this._reset(null);
      this._status = null;
    }
    nextPage() {
      if (this._status !== "loading" || this._inFlight) return null;
      this._inFlight = true;
      return { token: this._token, request: { ...this._request, window: { ...this._request.window } }, frameOffset: this._offset };
    }
    _fail(message) {
      this._status = "error";
      this._error = message;
      this._inFlight = false;
      return "error";
    }
    accept(token, frameOffset, answer, failureText) {
      if (token !== this._token || this._status !== "loading" || frameOffset !== this._offset) return "stale";
      this._inFlight = false;
      if (!isObject(answer)) return this._fail(typeof failureText === "string" && failureText !== "" ? failureText : "XY unavailable");
      const r = this._request;
      const range = answer.time_range || {};
      const replayId = answer.replay && answer.replay.replay_id;
      if (replayId !== r.replayId || answer.x_channel_id !== r.xChannelId || answer.y_channel_id !== r.yChannelId || range.start_us !== r.window.startUs || range.end_us_exclusive !== r.window.endUs) {
        return this._fail("XY reply does not match the request");
      }
      if (!finite(answer.replay_revision)) return this._fail("XY reply has no recording revision");
      if (this._revision !== null && answer.replay_revision !== this._revision) {
        if (this._restarts >= PLORIMETH_XY_MAX_RESTARTS) return this._fail("the recording changed while it was read");
        this._restarts += 1;
        this._revision = null;
        this._points = [];
        this._pendingBreak = false;
        this._offset = 0;
        return "restart";
      }
      this._revision = answer.replay_revision;
      for (const p of list(answer.points)) {
        if (!isObject(p) || !finite(p.timestamp_us) || !finite(p.x) || !finite(p.y)) {
          if (this._points.length > 0) this._pendingBreak = true;
          continue;
        }
        const startsRun = p.starts_run === true || this._pendingBreak || this._points.length === 0;
        this._pendingBreak = false;
        this._points.push({ timestampUs: p.timestamp_us, x: p.x, y: p.y, startsRun });
      }
      const next = answer.next_frame_offset;
      if (next === undefined || next === null) {
        this._status = "complete";
        return "complete";
      }
      if (!Number.isInteger(next) || next <= frameOffset) return this._fail("XY continuation does not advance");
      this._offset = next;
      return "continue";
    }
    release(token) {
      if (token === this._token) this._inFlight = false;
      return this._status === "loading";
    }
    request() {
      return this._request ? { ...this._request, window: { ...this._request.window } } : null;
    }
    key() {
      return this._request ? plorimethXyRequestKey(this._request) : null;
    }
    status() {
      return this._status;
    }
    error() {
      return this._error;
    }
    points() {
      return this._points.map((p) => ({ ...p }));
    }
    revision() {
      return this._revision;
    }
    inFlight() {
      return this._inFlight;
    }
    token() {
      return this._token;
    }
  }

  function plorimethXyBounds(points) {
    let xMin = Infinity;
    let xMax = -Infinity;
    let yMin = Infinity;
    let yMax = -Infinity;
    for (const p of list(points)) {
      if (!p || !finite(p.x) || !finite(p.y)) continue;
      if (p.x < xMin) xMin = p.x;
      if (p.x > xMax) xMax = p.x;
      if (p.y < yMin) yMin = p.y;
      if (p.y > yMax) yMax = p.y;
    }
    return xMin <= xMax ? { xMin, xMax, yMin, yMax } : null;
  }

  function rowsOnGrid(points, bounds, cells) {
    const xSpan = bounds.xMax - bounds.xMin;
    const ySpan = bounds.yMax - bounds.yMin;
    const axisCell = (value, min, span) => (span > 0 ? Math.min(cells - 1, Math.max(0, Math.floor(((value - min) / span) * cells))) : 0);
    const cellOf = (p) => axisCell(p.y, bounds.yMin, ySpan) * cells + axisCell(p.x, bounds.xMin, xSpan);
    const rows = [];
    const shown = new Set();
    const strokes = new Set();
    const emit = (p, cell, flag) => {
      rows.push([p.timestampUs, p.x, p.y, flag]);
      shown.add(cell);
    };
    let runStart = null;
    let runStartCell = -1;
    let last = null;
    let lastCell = -1;
    let penDown = false;
    let emitted = false;
    const endRun = () => {
      if (runStart && !emitted && !shown.has(runStartCell)) emit(runStart, runStartCell, 1);
    };
    for (let i = 0; i < points.length; i++) {
      const p = points[i];
      if (!p || !finite(p.x) || !finite(p.y)) continue;
      const cell = cellOf(p);
      if (p.startsRun || runStart === null) {
        endRun();
        runStart = p;
        runStartCell = cell;
        last = p;
        lastCell = cell;
        penDown = false;
        emitted = false;
        continue;
      }
      if (cell === lastCell) continue;
      const stroke = Math.min(cell, lastCell) * cells * cells + Math.max(cell, lastCell);
      if (strokes.has(stroke)) {
        last = p;
        lastCell = cell;
        penDown = false;
        continue;
      }
      strokes.add(stroke);
      if (!penDown) emit(last, lastCell, last === runStart && !emitted ? 1 : 2);
      emit(p, cell, 0);
      penDown = true;
      emitted = true;
      last = p;
      lastCell = cell;
    }
    endRun();
    return rows;
  }

  // Thinning keeps every distinct stroke between grid cells once, coarsening the grid until
  // the rows fit the limit; drawing cost then follows the row count, not the recording.
  function plorimethXyDisplayRows(points, bounds, grid = PLORIMETH_XY_DISPLAY_GRID, limit = PLORIMETH_XY_DISPLAY_ROW_LIMIT) {
    const pts = list(points);
    if (pts.length === 0 || !bounds) return null;
    let cells = Math.max(2, Math.floor(grid));
    for (;;) {
      const rows = rowsOnGrid(pts, bounds, cells);
      if (rows.length <= limit || cells <= 2) return rows;
      cells = Math.max(2, Math.floor(cells / 2));
    }
  }

  Object.assign(xy, {
    PLORIMETH_XY_DISPLAY_GRID,
    PLORIMETH_XY_DISPLAY_ROW_LIMIT,
    PLORIMETH_XY_MAX_RESTARTS,
    PLORIMETH_XY_TEXT_IDS,
    plorimethXyRequestKey,
    plorimethXyBounds,
    plorimethXyDisplayRows,
    PlorimethXySelection,
    PlorimethXyTrajectory,
  });

  // -------------------------------------------------------------------------------------
  const meter = modules.meterReplay || (modules.meterReplay = Object.create(null));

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
        displayRange: continuous ? panel.plorimethMeterDisplayRange(c.display_range) : null,
        zones: continuous ? panel.plorimethMeterZones(c.zones) : [],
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
      const observed = c.displayRange ? null : panel.plorimethMeterObserve(null, list(buckets));
      views[c.channelId] = panel.plorimethMeterView(c.displayRange, c.zones, observed);
    }
    return views;
  }

  function meterReplayFormatTimeUs(us) {
    return finite(us) ? (us / 1e6).toFixed(3) + " s" : "";
  }

  const channelIdentity = (channels) => list(channels).map((c) => c.channelId + ":" + c.scaleNum + "/" + c.scaleDen).join("|");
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
      if (id === this._replayId && rev === this._revision && channelIdentity(chans) === channelIdentity(this._channels)) {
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
      return { token: this._token, replayId: this._replayId, cursorUs: cursor, channelIds: this._channels.map((c) => c.channelId) };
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
      if (token !== this._token || this._inFlight || this._selection === null || this._selection === this._settled) return null;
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

  Object.assign(meter, {
    METER_REPLAY_SERVICE_FRAME_INVALID,
    METER_REPLAY_SERVICE_GAP_OR_OVERRUN,
    meterReplayChannels,
    meterFrameValues,
    meterReplayViews,
    meterReplayFormatTimeUs,
    MeterReplaySession,
  });
})(ReplayUI.modules);
