// plorimethMeterScales: meter scales and zones. `plorimethMeterReading` is embedded unchanged
// in the pane script, so it refers to nothing outside itself.
ReplayUI.define("plorimethMeterScales", function (exports) {
  "use strict";

  const METER_ZONE_CLASSES = ["normal", "outside_normal", "danger"];
  const isPlainObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const finite = (v) => typeof v === "number" && Number.isFinite(v);

  function plorimethMeterDisplayRange(raw) {
    if (!isPlainObject(raw) || !finite(raw.min) || !finite(raw.max)) return null;
    if (!(raw.min < raw.max) || !Number.isFinite(raw.max - raw.min)) return null;
    return { min: raw.min, max: raw.max };
  }

  // One entry that breaks a rule empties the whole list: a half-declared zone set would
  // classify values wrongly.
  function plorimethMeterZones(raw) {
    if (!Array.isArray(raw)) return [];
    const zones = [];
    const bound = (v) => v === undefined || v === null || finite(v);
    for (const entry of raw) {
      if (!isPlainObject(entry) || !METER_ZONE_CLASSES.includes(entry.class)) return [];
      if (!bound(entry.min) || !bound(entry.max)) return [];
      const min = finite(entry.min) ? entry.min : null;
      const max = finite(entry.max) ? entry.max : null;
      if (min !== null && max !== null && !(min < max)) return [];
      const previous = zones[zones.length - 1];
      if (previous && (previous.max === null || min === null || min < previous.max)) return [];
      zones.push({ zoneClass: entry.class, min, max });
    }
    return zones;
  }

  function plorimethMeterObserve(observed, buckets) {
    let min = observed && finite(observed.min) ? observed.min : Infinity;
    let max = observed && finite(observed.max) ? observed.max : -Infinity;
    for (const bucket of Array.isArray(buckets) ? buckets : []) {
      if (!bucket) continue;
      for (const value of [bucket.yMin, bucket.yMax, bucket.yLast]) {
        if (!finite(value)) continue;
        if (value < min) min = value;
        if (value > max) max = value;
      }
    }
    return min <= max ? { min, max } : null;
  }

  // Powers below 1 are made by division so that 0.2 and its kin are exact.
  function powerOfTen(p) {
    return p < 0 ? 1 / Math.pow(10, -p) : Math.pow(10, p);
  }

  function plorimethMeterNiceCeil(magnitude) {
    if (!finite(magnitude) || magnitude <= 0) return 1;
    const e = Math.floor(Math.log10(magnitude));
    for (const p of [e - 1, e, e + 1]) {
      for (const f of [1, 2, 5]) {
        const candidate = p < 0 ? f / Math.pow(10, -p) : f * Math.pow(10, p);
        if (candidate >= magnitude) return candidate;
      }
    }
    return powerOfTen(e + 2);
  }

  function plorimethMeterTicks(lo, hi) {
    const span = hi - lo;
    if (!finite(span) || span <= 0) return [];
    const step = plorimethMeterNiceCeil(span / 5);
    const first = Math.ceil(lo / step - 1e-9);
    const last = Math.floor(hi / step + 1e-9);
    const ticks = [];
    for (let k = first; k <= last && ticks.length < 12; k++) ticks.push(Number((k * step).toPrecision(12)));
    return ticks;
  }

  function plorimethMeterView(range, zones, observed) {
    let lo;
    let hi;
    if (range) {
      lo = range.min;
      hi = range.max;
    } else {
      const magnitude = observed ? Math.max(Math.abs(observed.min), Math.abs(observed.max)) : 0;
      hi = plorimethMeterNiceCeil(magnitude);
      lo = observed && observed.min < 0 ? -hi : 0;
    }
    const zoneList = (Array.isArray(zones) ? zones : []).map((z) => ({
      zoneClass: z.zoneClass,
      min: z.min,
      max: z.max,
    }));
    const bands = [];
    for (const zone of zoneList) {
      const from = Math.max(lo, zone.min === null ? lo : zone.min);
      const to = Math.min(hi, zone.max === null ? hi : zone.max);
      if (to > from) bands.push({ zoneClass: zone.zoneClass, from, to });
    }
    return {
      lo,
      hi,
      auto: !range,
      ticks: plorimethMeterTicks(lo, hi),
      observed: observed ? { min: observed.min, max: observed.max } : null,
      zones: zoneList,
      bands,
    };
  }

  function plorimethMeterReading(view, value) {
    const lo = view.lo;
    const hi = view.hi;
    const span = hi - lo;
    const frac = span > 0 ? Math.min(1, Math.max(0, (value - lo) / span)) : 0.5;
    const zeroFrac = span > 0 && lo <= 0 && hi >= 0 ? (0 - lo) / span : null;
    const anchorFrac = zeroFrac !== null ? zeroFrac : lo > 0 ? 0 : 1;
    const over = value < lo ? "low" : value > hi ? "high" : null;
    let zoneClass = null;
    const zones = view.zones || [];
    for (let i = 0; i < zones.length; i++) {
      const z = zones[i];
      if ((z.min === null || value >= z.min) && (z.max === null || value < z.max)) {
        zoneClass = z.zoneClass;
        break;
      }
    }
    return { frac, anchorFrac, zeroFrac, over, zoneClass };
  }

  Object.assign(exports, {
    plorimethMeterDisplayRange,
    plorimethMeterZones,
    plorimethMeterObserve,
    plorimethMeterNiceCeil,
    plorimethMeterTicks,
    plorimethMeterView,
    plorimethMeterReading,
  });
});
