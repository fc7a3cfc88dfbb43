// Hover and caliper: the dashed caliper lines with their distance tag, and the hover line
// with its value pills, context readout and the marker detail box.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneHover", function (exports) {
  "use strict";

  // Fills `hover` with the functions the other parts call. Its source is embedded whole, so all
  // it uses comes in as arguments or is a pane helper.
  function plorimethPaneHover(hover, state, stateFns, drawing, timeline) {
    hover.drawCalipers = drawCalipers;
    hover.drawHover = drawHover;

    function drawCalipers(w, seg) {
      state.ctx.strokeStyle = state.T.measure;
      state.ctx.fillStyle = state.T.measure;
      state.ctx.lineWidth = 1;
      state.ctx.setLineDash([3, 3]);
      var xa = finiteNumber(state.measure.aUs) ? stateFns.timeX(state.measure.aUs, w) : null;
      var xb = finiteNumber(state.measure.bUs) ? stateFns.timeX(state.measure.bUs, w) : null;
      [xa, xb].forEach(function (x) {
        if (x !== null && x >= state.PAD_L && x <= state.width) drawing.line(x, 0, x, state.plotH);
      });
      state.ctx.setLineDash([]);
      if (xa === null || xb === null) return;
      var y = Math.round(state.plotH / 3) + 0.5;
      var lo = Math.max(state.PAD_L, Math.min(xa, xb));
      var hi = Math.min(state.width, Math.max(xa, xb));
      if (hi > lo) {
        var gapSpans = seg.gaps
          .map(function (g) {
            return [Math.max(lo, stateFns.timeX(g.startUs, w)), Math.min(hi, stateFns.timeX(g.endUs, w))];
          })
          .filter(function (g) {
            return g[1] > g[0];
          });
        drawing.line(lo, y, hi, y);
        if (gapSpans.length) {
          state.ctx.strokeStyle = state.T.plotBg;
          gapSpans.forEach(function (g) {
            drawing.line(g[0], y, g[1], y);
          });
          state.ctx.strokeStyle = state.T.measure;
          state.ctx.setLineDash([3, 3]);
          gapSpans.forEach(function (g) {
            drawing.line(g[0], y, g[1], y);
          });
          state.ctx.setLineDash([]);
        }
        [
          [lo, 1],
          [hi, -1],
        ].forEach(function (end) {
          state.ctx.beginPath();
          state.ctx.moveTo(end[0], y);
          state.ctx.lineTo(end[0] + end[1] * 4, y - 4);
          state.ctx.lineTo(end[0] + end[1] * 4, y + 4);
          state.ctx.closePath();
          state.ctx.fill();
        });
      }
      var both = finiteNumber(state.measure.aRealUs) && finiteNumber(state.measure.bRealUs);
      var distance = both
        ? Math.abs(state.measure.bRealUs - state.measure.aRealUs)
        : Math.abs(state.measure.bUs - state.measure.aUs);
      var text = (state.model.sampleTimingQualifier || "") + fmtTime(distance);
      state.ctx.font = "bold 11px monospace";
      var tw = state.ctx.measureText(text).width + 8;
      var left = Math.max(state.PAD_L, Math.min(state.width - tw, (lo + hi) / 2 - tw / 2));
      state.ctx.fillStyle = state.T.plotBg;
      state.ctx.fillRect(left, y - 19, tw, 15);
      state.ctx.strokeStyle = state.T.measure;
      state.ctx.strokeRect(left + 0.5, y - 18.5, tw - 1, 14);
      state.ctx.fillStyle = state.T.measure;
      state.ctx.textAlign = "left";
      state.ctx.textBaseline = "middle";
      state.ctx.fillText(text, left + 4, y - 11.5);
    }

    // ---------------------------------------------------------------------------------
    // Hover readout.
    function drawHover(hx, hy, w, origin, markerXs) {
      state.ctx.strokeStyle = state.T.cursor;
      state.ctx.lineWidth = 1;
      drawing.line(Math.round(hx) + 0.5, 0, Math.round(hx) + 0.5, state.plotH);
      var time = w.start + ((hx - state.PAD_L) / state.plotW) * w.span;
      var pitch = Math.max(6, state.plotW / state.globalMaxX);
      var tags = valueTags(hx, pitch);
      var TL = timeline.timelineLayout();
      var rowUnder = TL ? Math.floor(hy / TL.rowH) : -1;
      var laneUnder = hy <= state.plotH ? laneTags(hx, rowUnder, tags) : false;
      placeTags(tags, markerXs, TL);
      drawTags(tags, hx);
      state.ctx.fillStyle = state.T.cursor;
      state.ctx.textAlign = "left";
      state.ctx.fillText(fmtTime(time - origin), Math.min(state.width - 60, hx + 4), 9);
      if (
        TL &&
        drawing.timelineHasContexts() &&
        rowUnder < TL.contextLanes.length &&
        contextReadout(TL, rowUnder, time, hx)
      )
        return;
      if (laneUnder) return;
      drawNearestMarker(hx, markerXs, pitch, origin);
    }

    // The value of each channel at the cursor (the active one's alone when there is one).
    function valueTags(hx, pitch) {
      var tags = [];
      var active = state.channels.filter(function (c) {
        return c.channelId === state.activeId && c.visible;
      })[0];
      state.channels.forEach(function (c, index) {
        if (!c.visible || !stateFns.usableRange(c) || (active && c !== active)) return;
        var v = valueAtCursor(c.points || [], hx, pitch, {
          padL: state.PAD_L,
          plotW: state.plotW,
          globalMaxX: state.globalMaxX,
        });
        if (v === null) return;
        var text;
        if (c.kind === "state") {
          var r = Math.round(v);
          var label = (c.stateValues || []).filter(function (s) {
            return s.value === r;
          })[0];
          text = label ? label.label : String(r);
        } else text = fmtReading(c, v) + (c.unit ? " " + c.unit : "");
        tags.push({
          y: Math.min(state.plotH - 7, Math.max(7, stateFns.yOf(c, v))),
          text: text,
          colour: stateFns.channelColor(c, index),
        });
      });
      return tags;
    }

    // The lanes whose bars reach the cursor; true when the pointer is on the row of one.
    function laneTags(hx, rowUnder, tags) {
      var laneUnder = false;
      state.laneBars.forEach(function (e) {
        var hit = e.bars.some(function (b) {
          return hx >= b[0] - 2 && hx <= b[1] + 2;
        });
        if (!hit) return;
        var text = (e.group && e.group.name ? e.group.name + ": " : "") + (e.lane.name || e.lane.laneId);
        if (e.row === rowUnder) {
          laneUnder = true;
          var details = timeline.laneDetails(e.lane);
          if (details) text += "  (" + details + ")";
        }
        if (text.length > 80) text = text.slice(0, 80) + "...";
        tags.push({ y: e.y, text: text, colour: e.colour });
      });
      return laneUnder;
    }

    // The tags sorted top to bottom and kept inside the plot.
    function placeTags(tags, markerXs, TL) {
      tags.sort(function (a, b) {
        return a.y - b.y;
      });
      // The top rows belong to the cursor time and the marker or context line under it: value
      // tags start below them and keep 14 px apart.
      var reserved = markerXs.length || (TL && drawing.timelineHasContexts()) ? 30 : 16;
      if (tags.length && tags[0].y < reserved + 7) tags[0].y = reserved + 7;
      for (var i = 1; i < tags.length; i++) if (tags[i].y - tags[i - 1].y < 14) tags[i].y = tags[i - 1].y + 14;
      for (var j = tags.length - 1; j >= 0; j--) {
        var floor = j === tags.length - 1 ? state.plotH - 7 : tags[j + 1].y - 14;
        if (tags[j].y > floor) tags[j].y = floor;
      }
    }

    function drawTags(tags, hx) {
      state.ctx.font = "11px monospace";
      state.ctx.textBaseline = "middle";
      state.ctx.textAlign = "left";
      tags.forEach(function (tag) {
        var tw = state.ctx.measureText(tag.text).width + 8;
        var x = hx + 6;
        if (x + tw > state.width) x = hx - 6 - tw;
        x = Math.max(state.PAD_L, Math.min(state.width - tw, x));
        state.ctx.fillStyle = state.T.tagBgSolid;
        state.ctx.fillRect(x, tag.y - 7, tw, 14);
        state.ctx.fillStyle = tag.colour;
        state.ctx.fillText(tag.text, x + 4, tag.y);
      });
    }

    // The marker nearest the cursor within a bucket's pitch: its line, its kind and summary,
    // and the detail box of the markers at its place.
    function drawNearestMarker(hx, markerXs, pitch, origin) {
      var nearest = null;
      markerXs.forEach(function (mx) {
        var d = Math.abs(mx.x - hx);
        if (d <= pitch && (!nearest || d < Math.abs(nearest.x - hx))) nearest = mx;
      });
      if (!nearest) return;
      var m = nearest.marker;
      var colour = stateFns.kindColor(m.eventKindId);
      state.ctx.globalAlpha = 0.5;
      state.ctx.strokeStyle = colour;
      drawing.line(nearest.x, 0, nearest.x, state.plotH);
      state.ctx.globalAlpha = 1;
      var summary = m.payloadSummary
        ? m.payloadSummary.length > 24
          ? m.payloadSummary.slice(0, 24) + "..."
          : m.payloadSummary
        : "";
      var text = (m.eventKindId || state.C.eventMarkersText || "") + (summary ? " " + summary : "") + coalescingNote(m);
      if (text.length > 56) text = text.slice(0, 56) + "...";
      state.ctx.fillStyle = colour;
      state.ctx.fillText(text, Math.min(state.width - 60, hx + 4), 23);
      if (state.detailBox) showMarkerDetail(nearest, markerXs, hx, origin);
    }

    // The detail box lists every marker at the nearest one's place when there are several or
    // one has a payload summary.
    function showMarkerDetail(nearest, markerXs, hx, origin) {
      var near = markerXs
        .filter(function (mx) {
          return Math.abs(mx.x - nearest.x) <= 1;
        })
        .map(function (mx) {
          return mx.marker;
        });
      var listed =
        near.length > 1 ||
        near.some(function (n) {
          return n.payloadSummary;
        });
      if (!listed) return;
      near.sort(function (a, b) {
        return a.timestamp - b.timestamp;
      });
      var blocks = near.map(function (n) {
        return (
          (n.eventKindId || state.C.eventMarkersText || "") +
          "  " +
          fmtTime(n.timestamp - origin) +
          coalescingNote(n) +
          (n.payloadSummary ? "\n" + n.payloadSummary : "")
        );
      });
      var textAll = blocks.join("\n\n");
      if (textAll !== state.detailText) {
        state.detailText = textAll;
        state.detailBox.textContent = textAll;
        state.detailBox.scrollTop = 0;
      }
      state.detailBox.hidden = false;
      var cssX = (hx / state.width) * state.canvas.clientWidth;
      var boxW = state.detailBox.offsetWidth;
      var left = cssX + 2 + boxW > state.canvas.clientWidth ? cssX - 2 - boxW : cssX + 2;
      state.detailBox.style.left = Math.max(0, left) + "px";
      state.detailBox.style.top = "4px";
    }

    // Over the running-context rows: the context running at the time, or the thread it
    // interrupted when that thread's row is the one under the pointer.
    function contextReadout(TL, row, time, hx) {
      var running = null;
      var intervals = TL.t.intervals || [];
      for (var k = 0; k < intervals.length; k++) {
        if (intervals[k].tStartUs > time) break;
        if (intervals[k].tEndUs > time) running = intervals[k];
      }
      var rc = running ? TL.contexts[running.contextId] : null;
      if (!rc) return false;
      var chosen = rc;
      if (TL.contextLanes.indexOf(rc.displayLane) !== row) {
        var thread = timeline.threadAt(TL, time, false);
        if (thread && TL.contextLanes.indexOf(thread.context.displayLane) === row) chosen = thread.context;
      }
      var details = timeline.laneDetails(chosen, "context_class");
      state.ctx.fillStyle = chosen.colorHint || "#888888";
      state.ctx.textAlign = "left";
      state.ctx.fillText(
        (chosen.name || chosen.contextId) + (details ? "  (" + details + ")" : ""),
        Math.min(state.width - 60, hx + 4),
        23,
      );
      return true;
    }

    function coalescingNote(m) {
      var note = m.coalescedRawCount > 1 ? " (latest of " + m.coalescedRawCount + ")" : "";
      if (m.flags && m.flags.length) note += " [" + m.flags.join(",") + "]";
      return note;
    }

    return null;
  }

  exports.part = plorimethPaneHover;
});
