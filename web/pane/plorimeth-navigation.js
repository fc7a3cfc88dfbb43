// plorimethNavigation: replay navigation and the time window. Pure functions; the recording
// views keep the window, the selected target keys, the cursor and the jump origin.
ReplayUI.define("plorimethNavigation", function (exports) {
  "use strict";

  const PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION = 0.12;

  const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
  const list = (v) => (Array.isArray(v) ? v : []);
  const text = (v) => (typeof v === "string" ? v.trim() : "");
  const textOrNull = (v) => (text(v) === "" ? null : text(v));
  const finite = (v) => typeof v === "number" && Number.isFinite(v);
  const numberOr = (v, fallback) => (finite(v) ? v : fallback);

  function markerIndex(description) {
    const index =
      isObject(description) && isObject(description.event_marker_index) ? description.event_marker_index : null;
    return list(index && index.markers)
      .filter(isObject)
      .map((m) => ({ kindId: text(m.event_kind_id), timestampUs: m.timestamp_us }))
      .filter((m) => m.kindId !== "");
  }

  function contextIndex(description) {
    const index = isObject(description) ? description.running_context_occurrence_index : null;
    return list(isObject(index) ? index.contexts : null)
      .filter((entry) => isObject(entry) && isObject(entry.context) && text(entry.context.context_id) !== "")
      .map((entry) => ({
        contextId: text(entry.context.context_id),
        name: text(entry.context.name),
        colorHint: textOrNull(entry.context.color_hint),
        count: numberOr(entry.total_count, 0),
        truncated: entry.truncated === true,
        starts: list(entry.occurrences)
          .filter(isObject)
          .map((o) => o.t_start_us),
      }));
  }

  function details(value) {
    return list(value)
      .filter(isObject)
      .map((d) => ({ key: text(d.key), label: text(d.label), value: text(d.value) }));
  }

  function compareValues(a, b) {
    if (typeof a === "number" && typeof b === "number") return a - b;
    return a < b ? -1 : a > b ? 1 : 0;
  }

  // State lanes in display order: group order, group name, group id, order, name, lane id.
  function stateIndex(description) {
    const index = isObject(description) ? description.state_occurrence_index : null;
    const lanes = list(isObject(index) ? index.states : null)
      .filter((s) => isObject(s) && text(s.lane_id) !== "")
      .map((s) => {
        const laneId = text(s.lane_id);
        return {
          laneId,
          legendKey: textOrNull(s.legend_key),
          groupId: text(s.group_id),
          groupName: text(s.group_name),
          groupOrder: numberOr(s.group_order, 0),
          order: numberOr(s.order, 0),
          name: text(s.name) || laneId,
          colorHint: textOrNull(s.color_hint),
          details: details(s.details),
          count: numberOr(s.total_count, 0),
          truncated: s.truncated === true,
          activeDurationUs: finite(s.active_duration_us) ? s.active_duration_us : null,
          observedDurationUs: finite(s.observed_duration_us) ? s.observed_duration_us : null,
          timestamps: list(s.timestamps_us),
        };
      });
    const keys = ["groupOrder", "groupName", "groupId", "order", "name", "laneId"];
    return lanes.sort((a, b) => {
      for (const key of keys) {
        const c = compareValues(a[key], b[key]);
        if (c !== 0) return c;
      }
      return 0;
    });
  }

  function selectedSet(selectedKeys) {
    return new Set(list(selectedKeys).filter((k) => typeof k === "string"));
  }

  function plorimethMarkerIndexKindIds(description) {
    return [...new Set(markerIndex(description).map((m) => m.kindId))].sort();
  }

  function plorimethMarkerIndexTimestampsUs(description, excludedKindIds) {
    const excluded = new Set(list(excludedKindIds));
    return sortedDistinct(
      markerIndex(description)
        .filter((m) => !excluded.has(m.kindId) && finite(m.timestampUs) && m.timestampUs >= 0)
        .map((m) => m.timestampUs),
    );
  }

  function markerNavTargets(description, selected) {
    const counts = new Map();
    for (const m of markerIndex(description)) counts.set(m.kindId, (counts.get(m.kindId) || 0) + 1);
    return [...counts].map(([kindId, count]) => ({
      key: "marker:" + kindId,
      kind: "marker",
      id: kindId,
      label: kindId,
      colorHint: null,
      count,
      truncated: false,
      selected: selected.has("marker:" + kindId),
    }));
  }

  function plorimethContextNavTargets(description, selectedKeys) {
    const selected = selectedSet(selectedKeys);
    return contextIndex(description).map((c) => ({
      key: "context:" + c.contextId,
      kind: "context",
      id: c.contextId,
      label: c.name || c.contextId,
      colorHint: c.colorHint,
      count: c.count,
      truncated: c.truncated,
      selected: selected.has("context:" + c.contextId),
    }));
  }

  function laneFacts(lane) {
    return {
      laneId: lane.laneId,
      groupId: lane.groupId,
      groupName: lane.groupName,
      details: lane.details,
      activeDurationUs: lane.activeDurationUs,
      observedDurationUs: lane.observedDurationUs,
    };
  }

  // Shared-legend targets (in the order their first member appears) before lane targets.
  function plorimethStateNavTargets(description, selectedKeys) {
    const selected = selectedSet(selectedKeys);
    const legends = new Map();
    const lanes = [];
    for (const lane of stateIndex(description)) {
      if (lane.legendKey !== null) {
        let target = legends.get(lane.legendKey);
        if (!target) {
          const key = "state-legend:" + lane.legendKey;
          target = {
            key,
            kind: "state",
            id: lane.legendKey,
            label: lane.name,
            colorHint: lane.colorHint,
            count: 0,
            truncated: false,
            selected: selected.has(key),
            legendKey: lane.legendKey,
            members: [],
          };
          legends.set(lane.legendKey, target);
        }
        target.count += lane.count;
        target.truncated = target.truncated || lane.truncated;
        target.members.push(laneFacts(lane));
      } else {
        const key = "state:" + lane.laneId;
        lanes.push({
          key,
          kind: "state",
          id: lane.laneId,
          label: lane.name,
          colorHint: lane.colorHint,
          count: lane.count,
          truncated: lane.truncated,
          selected: selected.has(key),
          groupId: lane.groupId,
          groupName: lane.groupName,
          details: lane.details,
          activeDurationUs: lane.activeDurationUs,
          observedDurationUs: lane.observedDurationUs,
        });
      }
    }
    return [...legends.values(), ...lanes];
  }

  function plorimethNavTargets(description, selectedKeys) {
    return [
      ...markerNavTargets(description, selectedSet(selectedKeys)),
      ...plorimethContextNavTargets(description, selectedKeys),
      ...plorimethStateNavTargets(description, selectedKeys),
    ];
  }

  function plorimethStateLegendMemberLaneIds(description, legendKey) {
    const key = text(legendKey);
    return stateIndex(description)
      .filter((l) => l.legendKey === key)
      .map((l) => l.laneId);
  }

  function sortedDistinct(values) {
    return [...new Set(values.filter(finite))].sort((a, b) => a - b);
  }

  function plorimethContextOccurrenceTimestampsUs(description, contextId) {
    const id = text(contextId);
    return sortedDistinct(
      contextIndex(description)
        .filter((c) => c.contextId === id)
        .flatMap((c) => c.starts),
    );
  }

  function plorimethStateOccurrenceTimestampsUs(description, laneId) {
    const id = text(laneId);
    return sortedDistinct(
      stateIndex(description)
        .filter((l) => l.laneId === id)
        .flatMap((l) => l.timestamps),
    );
  }

  function splitKey(key) {
    const at = typeof key === "string" ? key.indexOf(":") : -1;
    return at < 0 ? ["", ""] : [key.slice(0, at), key.slice(at + 1)];
  }

  function plorimethNavTargetTimestampsUs(description, selectedKeys) {
    const times = [];
    for (const key of selectedSet(selectedKeys)) {
      const [kind, id] = splitKey(key);
      if (kind === "marker")
        times.push(
          ...markerIndex(description)
            .filter((m) => m.kindId === id)
            .map((m) => m.timestampUs),
        );
      else if (kind === "context") times.push(...plorimethContextOccurrenceTimestampsUs(description, id));
      else if (kind === "state") times.push(...plorimethStateOccurrenceTimestampsUs(description, id));
      else if (kind === "state-legend") {
        times.push(
          ...stateIndex(description)
            .filter((l) => l.legendKey === id)
            .flatMap((l) => l.timestamps),
        );
      }
    }
    return sortedDistinct(times);
  }

  // `overlay` is the event overlay split from a view-tracks answer (its projection under
  // `overlay`) or a projection itself; `timeline` is the parsed behavior timeline.
  function plorimethNavWindowTimestampsUs(overlay, timeline, selectedKeys) {
    const projection = isObject(overlay) && isObject(overlay.overlay) ? overlay.overlay : overlay;
    const markers = list(isObject(projection) ? projection.markers : null).filter(isObject);
    const intervals = list(isObject(timeline) ? timeline.intervals : null).filter(isObject);
    const times = [];
    for (const key of selectedSet(selectedKeys)) {
      const [kind, id] = splitKey(key);
      if (kind === "marker") times.push(...markers.filter((m) => text(m.event_kind_id) === id).map((m) => m.timestamp));
      else if (kind === "context") times.push(...intervals.filter((i) => i.contextId === id).map((i) => i.tStartUs));
    }
    return sortedDistinct(times);
  }

  function plorimethNavRouteTimestampsUs(description, overlay, timeline, selectedKeys) {
    return sortedDistinct([
      ...plorimethNavTargetTimestampsUs(description, selectedKeys),
      ...plorimethNavWindowTimestampsUs(overlay, timeline, selectedKeys),
    ]);
  }

  function plorimethNavEffectiveReferenceUs(cursorUs, startUs, endUs) {
    if (finite(cursorUs) && cursorUs >= startUs && cursorUs <= endUs) return cursorUs;
    return startUs + Math.max(1, endUs - startUs) / 2;
  }

  function plorimethNextMarkerTimestampUs(sortedTimestamps, referenceUs, direction) {
    if (!finite(referenceUs)) return null;
    const times = list(sortedTimestamps);
    if (direction === "next") return times.find((t) => t > referenceUs) ?? null;
    for (let i = times.length - 1; i >= 0; i--) if (times[i] < referenceUs) return times[i];
    return null;
  }

  function displayOrigin(originUs) {
    return finite(originUs) && originUs > 0 ? Math.floor(originUs) : 0;
  }

  function plorimethNavJumpWindowUs(targetUs, startUs, endUs, originUs, direction) {
    if (!finite(targetUs)) return null;
    const span = Math.max(1, endUs - startUs);
    if (targetUs >= startUs && targetUs <= endUs) return null;
    const margin = PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION * span;
    const raw = direction === "next" ? targetUs + margin - span : targetUs - margin;
    const start = Math.max(displayOrigin(originUs), Math.round(raw));
    return { visibleStartUs: start, visibleEndUs: start + span };
  }

  function plorimethNavTargetSourceAtTimestampUs(description, selectedKeys, timestampUs) {
    for (const key of selectedSet(selectedKeys)) {
      const [kind, id] = splitKey(key);
      if (kind === "marker") {
        if (markerIndex(description).some((m) => m.kindId === id && m.timestampUs === timestampUs)) {
          return { kind: "marker", id, colorHint: null };
        }
      } else if (kind === "context") {
        const context = contextIndex(description).find((c) => c.contextId === id && c.starts.includes(timestampUs));
        if (context) return { kind: "context", id, colorHint: context.colorHint };
      } else if (kind === "state" || kind === "state-legend") {
        const lane = stateIndex(description).find(
          (l) => (kind === "state" ? l.laneId === id : l.legendKey === id) && l.timestamps.includes(timestampUs),
        );
        if (lane) return { kind: "state", id: lane.laneId, colorHint: lane.colorHint };
      }
    }
    return null;
  }

  function plorimethStateActivityText(activeDurationUs, observedDurationUs) {
    if (!finite(activeDurationUs) || activeDurationUs < 0 || !finite(observedDurationUs) || observedDurationUs <= 0)
      return null;
    return ((100 * activeDurationUs) / observedDurationUs).toFixed(1) + " %";
  }

  function plorimethExtentViewport(extent) {
    if (!isObject(extent) || !finite(extent.start_us) || !finite(extent.end_us_exclusive)) return null;
    if (!(extent.end_us_exclusive > extent.start_us)) return null;
    const start = Math.max(0, Math.floor(extent.start_us));
    return { visibleStartUs: start, visibleEndUs: Math.max(start + 1, Math.ceil(extent.end_us_exclusive)) };
  }

  function plorimethClampReplayWindowUs(startUs, endUs, originUs, extentEndUs) {
    const origin = displayOrigin(originUs);
    let span = Math.max(1, Math.round(endUs - startUs));
    let start = Math.round(startUs);
    if (finite(extentEndUs) && extentEndUs > origin) {
      const end = Math.ceil(extentEndUs);
      span = Math.min(span, Math.max(1, end - origin));
      if (start > end - span) start = end - span;
    }
    if (start < origin) start = origin;
    return { visibleStartUs: start, visibleEndUs: start + span };
  }

  function adjustPlorimethTimeWindow(action, window, originUs, replay, extentEndUs) {
    const w = window || {};
    let start = w.visibleStartUs;
    let end = w.visibleEndUs;
    const origin = displayOrigin(originUs);
    const span = Math.max(1, end - start);
    const zoom = (newSpan) => {
      const centre = start + Math.floor(span / 2);
      start = Math.max(origin, centre - Math.floor(newSpan / 2));
      end = start + newSpan;
    };
    if (action === "panLeft") {
      const shift = Math.floor(span / 4);
      start = Math.max(origin, start - shift);
      end = Math.max(start + 1, end - shift);
    } else if (action === "panRight") {
      const shift = Math.floor(span / 4);
      start += shift;
      end += shift;
    } else if (action === "zoomIn") {
      zoom(Math.max(1, Math.floor(span / 2)));
    } else if (action === "zoomOut") {
      zoom(2 * span);
    } else {
      return { visibleStartUs: start, visibleEndUs: end };
    }
    if (replay) return plorimethClampReplayWindowUs(start, end, originUs, extentEndUs);
    return { visibleStartUs: start, visibleEndUs: end };
  }

  // Mirrors of the pane's gesture arithmetic: the pane draws base x at
  // (x - anchorX) * scale + anchorX + panPx while a gesture is in progress.
  function plorimethVisibleWindowFromTransform(baseWindow, transform, padLeft, plotWidth) {
    const base = baseWindow || {};
    const t = transform || {};
    const baseSpan = base.visibleEndUs - base.visibleStartUs;
    if (!(baseSpan > 0) || !(plotWidth > 0) || !(t.scale > 0)) return null;
    const panPx = finite(t.panPx) ? t.panPx : 0;
    if (t.scale === 1 && panPx === 0) return { visibleStartUs: base.visibleStartUs, visibleEndUs: base.visibleEndUs };
    const anchorX = finite(t.anchorX) ? t.anchorX : padLeft;
    const span = Math.max(1, Math.round(baseSpan / t.scale));
    const leftBaseX = (padLeft - anchorX - panPx) / t.scale + anchorX;
    const start = Math.max(0, Math.round(base.visibleStartUs + ((leftBaseX - padLeft) / plotWidth) * baseSpan));
    return { visibleStartUs: start, visibleEndUs: start + span };
  }

  function plorimethRebaseViewTransform(visibleWindow, baseWindow, padLeft, plotWidth) {
    const identity = { scale: 1, panPx: 0, anchorX: padLeft };
    const v = visibleWindow || {};
    const b = baseWindow || {};
    const visibleSpan = v.visibleEndUs - v.visibleStartUs;
    const baseSpan = b.visibleEndUs - b.visibleStartUs;
    if (!(visibleSpan > 0) || !(baseSpan > 0)) return identity;
    if (v.visibleStartUs === b.visibleStartUs && v.visibleEndUs === b.visibleEndUs) return identity;
    const scale = baseSpan / visibleSpan;
    const panPx = -((v.visibleStartUs - b.visibleStartUs) / baseSpan) * plotWidth * scale;
    return { scale, panPx, anchorX: padLeft };
  }

  function plorimethMinimapWindowGeometry(extent, startUs, endUs) {
    const e = extent || {};
    const span = e.endUs - e.startUs;
    if (!(span > 0) || !(endUs > startUs)) return null;
    const clamp = (x) => Math.min(1, Math.max(0, x));
    const left = clamp((startUs - e.startUs) / span);
    const right = clamp((endUs - e.startUs) / span);
    return { left, right, width: Math.max(0, right - left) };
  }

  Object.assign(exports, {
    PLORIMETH_NAV_JUMP_EDGE_MARGIN_FRACTION,
    plorimethNavTargets,
    plorimethContextNavTargets,
    plorimethStateNavTargets,
    plorimethStateLegendMemberLaneIds,
    plorimethMarkerIndexTimestampsUs,
    plorimethMarkerIndexKindIds,
    plorimethContextOccurrenceTimestampsUs,
    plorimethStateOccurrenceTimestampsUs,
    plorimethNavTargetTimestampsUs,
    plorimethNavWindowTimestampsUs,
    plorimethNavRouteTimestampsUs,
    plorimethNavEffectiveReferenceUs,
    plorimethNextMarkerTimestampUs,
    plorimethNavJumpWindowUs,
    plorimethNavTargetSourceAtTimestampUs,
    plorimethStateActivityText,
    plorimethExtentViewport,
    plorimethClampReplayWindowUs,
    adjustPlorimethTimeWindow,
    plorimethVisibleWindowFromTransform,
    plorimethRebaseViewTransform,
    displayOrigin,
    plorimethMinimapWindowGeometry,
  });
});
