// Channel model: the sample view's projected channels turned into the pane's channel records
// (points, coverage and sample loss, gaps, quality flags, the user's gain, offset and coupling
// and the held display range), the shared scale of channels of one unit, and the robust value
// edges of a channel. Pure functions; the module `plorimethChannelModel`, whose functions the
// render model (plorimeth-model.js) offers as its own. Node tests load this same file.
ReplayUI.define("plorimethChannelModel", function (exports) {
  "use strict";

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const numOrNull = (v) => (finite(v) ? v : null);
  const trimmed = (v) => (typeof v === "string" ? v.trim() : "");
  const floorNonNeg = (v) => (finite(v) ? Math.max(0, Math.floor(v)) : 0);

  const PLORIMETH_DEFAULT_CHANNEL_DISPLAY = Object.freeze({ gain: 1, offset: 0, auto: true, coupling: "dc" });
  const PLORIMETH_SAMPLE_LOSS_FLAGS = Object.freeze([
    "contains_invalid_frame",
    "contains_gap_or_overrun",
    "contains_nonfinite_sample",
  ]);
  const PLORIMETH_ROBUST_MIN_BUCKETS = 50;
  const PLORIMETH_ROBUST_BULK_PCT = 0.02;
  const PLORIMETH_ROBUST_MARGIN = 1;

  function bucketCoverage(bucket) {
    const c = isObject(bucket) ? bucket.coverage : null;
    if (c === "representative" || c === "sparse" || c === "missing") return c;
    return isObject(bucket) && finite(bucket.sample_count) && bucket.sample_count > 0 ? "representative" : "sparse";
  }

  function plorimethBucketHasSampleLoss(bucket) {
    return isObject(bucket) && list(bucket.quality_flags).some((f) => PLORIMETH_SAMPLE_LOSS_FLAGS.includes(f));
  }

  function plorimethExactIntegerChannelIds(descriptor) {
    const ids = new Set();
    for (const c of list(isObject(descriptor) ? descriptor.channels : null)) {
      if (!isObject(c) || typeof c.id !== "string" || c.id === "") continue;
      if (!["i16", "u16", "i32"].includes(c.sample_type)) continue;
      const s = isObject(c.scale) ? c.scale : {};
      if (finite(s.num) && s.num !== 0 && s.num === s.den) ids.add(c.id);
    }
    return ids;
  }

  function plorimethExactReadingText(value) {
    return Number.isSafeInteger(value) ? String(value) : null;
  }

  function plorimethChannelColorHint(value) {
    return typeof value === "string" && /^#[0-9a-fA-F]{6}$/.test(value) ? value : null;
  }

  function channelDisplayOf(given) {
    const d = isObject(given) ? given : {};
    const gain = finite(d.gain) && d.gain > 0 ? d.gain : 1;
    const offset = finite(d.offset) ? d.offset : 0;
    const auto = typeof d.auto === "boolean" ? d.auto : gain === 1 && offset === 0;
    return { gain, offset, auto, coupling: d.coupling === "ac" ? "ac" : "dc" };
  }

  function extentOf(buckets) {
    let min = Infinity;
    let max = -Infinity;
    for (const b of buckets) {
      if (!isObject(b)) continue;
      for (const v of [b.y_min, b.y_max, b.y_first, b.y_last]) {
        if (!finite(v)) continue;
        if (v < min) min = v;
        if (v > max) max = v;
      }
    }
    return min <= max ? { min, max } : null;
  }

  function channelRange(held, extent, coupling) {
    if (isObject(held) && finite(held.displayMin) && finite(held.displayMax) && held.displayMin !== held.displayMax) {
      return { min: held.displayMin, max: held.displayMax };
    }
    if (!extent) return { min: null, max: null };
    return coupling === "dc"
      ? { min: Math.min(0, extent.min), max: Math.max(0, extent.max) }
      : { min: extent.min, max: extent.max };
  }

  function pointOf(b) {
    const bucket = isObject(b) ? b : {};
    return {
      x: floorNonNeg(bucket.x_bucket_index),
      timeUs: numOrNull(bucket.t_start_us),
      yFirst: numOrNull(bucket.y_first),
      yLast: numOrNull(bucket.y_last),
      yMin: numOrNull(bucket.y_min),
      yMax: numOrNull(bucket.y_max),
      coverage: bucketCoverage(bucket),
      loss: plorimethBucketHasSampleLoss(bucket),
    };
  }

  function stateValuesOf(values) {
    return list(values)
      .filter((s) => isObject(s) && finite(s.value) && trimmed(s.label) !== "")
      .map((s) => ({ value: Math.round(s.value), label: trimmed(s.label) }));
  }

  function buildChannels(input, projectedChannels) {
    const chosen = new Set(list(input.selectedChannelIds).filter((id) => typeof id === "string"));
    const ids = projectedChannels.map((c) => (isObject(c) && typeof c.channel_id === "string" ? c.channel_id : ""));
    const filtering = chosen.size > 0 && ids.some((id) => chosen.has(id));
    const displays = isObject(input.channelDisplay) ? input.channelDisplay : {};
    const held = isObject(input.heldChannelRanges) ? input.heldChannelRanges : {};
    const description = isObject(input.description) ? input.description : {};
    const exact = plorimethExactIntegerChannelIds(description.sample_descriptor);
    return projectedChannels.map((raw, index) => {
      const c = isObject(raw) ? raw : {};
      const channelId = ids[index];
      const buckets = list(c.buckets);
      const extent = extentOf(buckets);
      const display = channelDisplayOf(displays[channelId]);
      const range = channelRange(held[channelId], extent, display.coupling);
      const flags = new Set();
      const gaps = [];
      const points = buckets.map((b, i) => {
        for (const f of list(isObject(b) ? b.quality_flags : null)) if (typeof f === "string") flags.add(f);
        const point = pointOf(b);
        if (point.coverage === "missing") gaps.push(i);
        return point;
      });
      return {
        channelId,
        name: trimmed(c.name) !== "" ? c.name : channelId,
        unit: typeof c.unit === "string" ? c.unit : "",
        colorHint: plorimethChannelColorHint(c.color_hint),
        exactInteger: exact.has(channelId),
        kind: c.kind === "state" ? "state" : "continuous",
        stateValues: stateValuesOf(c.state_values),
        yMin: extent ? extent.min : null,
        yMax: extent ? extent.max : null,
        visible: filtering ? chosen.has(channelId) : true,
        active:
          typeof input.activeChannelId === "string" &&
          input.activeChannelId !== "" &&
          input.activeChannelId === channelId,
        gain: display.gain,
        offset: display.offset,
        auto: display.auto,
        coupling: display.coupling,
        displayMin: range.min,
        displayMax: range.max,
        ownDisplayMin: range.min,
        ownDisplayMax: range.max,
        bucketCount: buckets.length,
        gaps,
        qualityFlags: [...flags].sort(),
        points,
      };
    });
  }

  // Channels of one unit share a scale: DC ones the union of their ranges, AC ones the widest
  // AC span around their own centres. AC and DC never mix.
  function applyCommonYScale(channels) {
    const groups = new Map();
    for (const c of list(channels)) {
      if (!c.visible || !finite(c.displayMin) || !finite(c.displayMax)) continue;
      const key = (c.coupling === "ac" ? "ac" : "dc") + "\u0000" + (c.unit || "");
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(c);
    }
    for (const [key, members] of groups) {
      if (key.startsWith("dc")) {
        const min = Math.min(...members.map((c) => c.displayMin));
        const max = Math.max(...members.map((c) => c.displayMax));
        for (const c of members) {
          c.displayMin = min;
          c.displayMax = max;
        }
      } else {
        const span = Math.max(...members.map((c) => c.displayMax - c.displayMin));
        for (const c of members) {
          if (c.displayMax - c.displayMin === span) continue;
          const centre = (c.displayMin + c.displayMax) / 2;
          c.displayMin = centre - span / 2;
          c.displayMax = centre + span / 2;
        }
      }
    }
    return channels;
  }

  function plorimethRobustEdges(lowsIn, highsIn) {
    const lows = list(lowsIn)
      .filter(finite)
      .sort((a, b) => a - b);
    const highs = list(highsIn)
      .filter(finite)
      .sort((a, b) => a - b);
    if (lows.length === 0 || highs.length === 0) return null;
    const absolute = { min: lows[0], max: highs[highs.length - 1] };
    if (lows.length < PLORIMETH_ROBUST_MIN_BUCKETS || highs.length < PLORIMETH_ROBUST_MIN_BUCKETS) return absolute;
    const bulkLow = lows[Math.floor(PLORIMETH_ROBUST_BULK_PCT * (lows.length - 1))];
    const bulkHigh = highs[Math.floor((1 - PLORIMETH_ROBUST_BULK_PCT) * (highs.length - 1))];
    const span = bulkHigh - bulkLow;
    if (!(span > 0)) return absolute;
    const highLimit = bulkHigh + PLORIMETH_ROBUST_MARGIN * span;
    const lowLimit = bulkLow - PLORIMETH_ROBUST_MARGIN * span;
    let max = -Infinity;
    for (const h of highs) if (h <= highLimit && h > max) max = h;
    let min = Infinity;
    for (const l of lows) if (l >= lowLimit && l < min) min = l;
    return { min, max };
  }

  Object.assign(exports, {
    PLORIMETH_DEFAULT_CHANNEL_DISPLAY,
    PLORIMETH_SAMPLE_LOSS_FLAGS,
    PLORIMETH_ROBUST_MIN_BUCKETS,
    PLORIMETH_ROBUST_BULK_PCT,
    PLORIMETH_ROBUST_MARGIN,
    bucketCoverage,
    plorimethBucketHasSampleLoss,
    plorimethExactIntegerChannelIds,
    plorimethExactReadingText,
    plorimethChannelColorHint,
    buildChannels,
    applyCommonYScale,
    plorimethRobustEdges,
  });
});
