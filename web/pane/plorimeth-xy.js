// XY plot: the host-side state of the XY pane (the channel pair the user picks, the
// trajectory read page by page and its thinning to display rows) and the XY page request.
// Node tests load this same file.
ReplayUI.define("plorimethXy", function (exports, modules) {
  "use strict";

  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const copy = (v) => (v == null ? null : { ...v });
  const requests = modules.plorimethRequests;

  const PLORIMETH_XY_OPERATION = "project_observation_replay_plorimeth_xy";

  function buildPlorimethXyRequest(request, frameOffset) {
    const r = request || {};
    const window = r.window || {};
    const record = { replay: { replay_id: r.replayId === undefined ? null : r.replayId } };
    if (typeof r.sampleArtifactId === "string" && r.sampleArtifactId !== "")
      record.sample_artifact_id = r.sampleArtifactId;
    record.x_channel_id = r.xChannelId === undefined ? null : r.xChannelId;
    record.y_channel_id = r.yChannelId === undefined ? null : r.yChannelId;
    record.time_range = requests.timeRangeUs(window.startUs, window.endUs);
    record.frame_offset = Number.isInteger(frameOffset) && frameOffset > 0 ? frameOffset : 0;
    return { operation: PLORIMETH_XY_OPERATION, payload: { [PLORIMETH_XY_OPERATION]: record } };
  }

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
    const range = requests.timeRangeUs((window || {}).startUs, (window || {}).endUs);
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
      if (typeof activeChannelId !== "string" || activeChannelId === "" || !isEligible(eligible, activeChannelId))
        return "ignored";
      this._pick = { axis: "y", initial: true, keepChannelId: activeChannelId };
      return "started";
    }
    choose(channelId, eligible) {
      const pick = this._pick;
      if (
        !pick ||
        typeof channelId !== "string" ||
        channelId === "" ||
        channelId === pick.keepChannelId ||
        !isEligible(eligible, channelId)
      ) {
        return "rejected";
      }
      this._pick = null;
      const pair =
        pick.axis === "x"
          ? { xChannelId: channelId, yChannelId: pick.keepChannelId }
          : { xChannelId: pick.keepChannelId, yChannelId: channelId };
      const previous = this._pair;
      this._pair = pair;
      return previous && previous.xChannelId === pair.xChannelId && previous.yChannelId === pair.yChannelId
        ? "kept"
        : "changed";
    }
    editAxis(axis) {
      if (!this._pair || (axis !== "x" && axis !== "y")) return false;
      this._pick = {
        axis,
        initial: false,
        keepChannelId: axis === "x" ? this._pair.yChannelId : this._pair.xChannelId,
      };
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
      const copied = {
        replayId: r.replayId,
        xChannelId: r.xChannelId,
        yChannelId: r.yChannelId,
        window: wholeWindow(r.window),
      };
      if (typeof r.sampleArtifactId === "string" && r.sampleArtifactId !== "")
        copied.sampleArtifactId = r.sampleArtifactId;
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
      return {
        token: this._token,
        request: { ...this._request, window: { ...this._request.window } },
        frameOffset: this._offset,
      };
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
      if (!isObject(answer))
        return this._fail(typeof failureText === "string" && failureText !== "" ? failureText : "XY unavailable");
      const r = this._request;
      const range = answer.time_range || {};
      const replayId = answer.replay && answer.replay.replay_id;
      if (
        replayId !== r.replayId ||
        answer.x_channel_id !== r.xChannelId ||
        answer.y_channel_id !== r.yChannelId ||
        range.start_us !== r.window.startUs ||
        range.end_us_exclusive !== r.window.endUs
      ) {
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
    const axisCell = (value, min, span) =>
      span > 0 ? Math.min(cells - 1, Math.max(0, Math.floor(((value - min) / span) * cells))) : 0;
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
  function plorimethXyDisplayRows(
    points,
    bounds,
    grid = PLORIMETH_XY_DISPLAY_GRID,
    limit = PLORIMETH_XY_DISPLAY_ROW_LIMIT,
  ) {
    const pts = list(points);
    if (pts.length === 0 || !bounds) return null;
    let cells = Math.max(2, Math.floor(grid));
    for (;;) {
      const rows = rowsOnGrid(pts, bounds, cells);
      if (rows.length <= limit || cells <= 2) return rows;
      cells = Math.max(2, Math.floor(cells / 2));
    }
  }

  Object.assign(exports, {
    PLORIMETH_XY_OPERATION,
    buildPlorimethXyRequest,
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
});
