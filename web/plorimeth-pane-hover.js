// Hover and caliper: the dashed caliper lines with their distance tag, and the hover line
// with its value pills, context readout and the marker detail box.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneHover", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneHover(shared) {
    shared.drawCalipers = drawCalipers;
    shared.drawHover = drawHover;
    shared.contextReadout = contextReadout;
    shared.coalescingNote = coalescingNote;

    function drawCalipers(w, seg) {
      shared.ctx.strokeStyle = shared.T.measure;
      shared.ctx.fillStyle = shared.T.measure;
      shared.ctx.lineWidth = 1;
      shared.ctx.setLineDash([3, 3]);
      var xa = finiteNumber(shared.measure.aUs) ? shared.timeX(shared.measure.aUs, w) : null;
      var xb = finiteNumber(shared.measure.bUs) ? shared.timeX(shared.measure.bUs, w) : null;
      [xa, xb].forEach(function (x) {
        if (x !== null && x >= shared.PAD_L && x <= shared.width) shared.line(x, 0, x, shared.plotH);
      });
      shared.ctx.setLineDash([]);
      if (xa === null || xb === null) return;
      var y = Math.round(shared.plotH / 3) + 0.5;
      var lo = Math.max(shared.PAD_L, Math.min(xa, xb));
      var hi = Math.min(shared.width, Math.max(xa, xb));
      if (hi > lo) {
        var gapSpans = seg.gaps
          .map(function (g) {
            return [Math.max(lo, shared.timeX(g.startUs, w)), Math.min(hi, shared.timeX(g.endUs, w))];
          })
          .filter(function (g) {
            return g[1] > g[0];
          });
        shared.line(lo, y, hi, y);
        if (gapSpans.length) {
          shared.ctx.strokeStyle = shared.T.plotBg;
          gapSpans.forEach(function (g) {
            shared.line(g[0], y, g[1], y);
          });
          shared.ctx.strokeStyle = shared.T.measure;
          shared.ctx.setLineDash([3, 3]);
          gapSpans.forEach(function (g) {
            shared.line(g[0], y, g[1], y);
          });
          shared.ctx.setLineDash([]);
        }
        [
          [lo, 1],
          [hi, -1],
        ].forEach(function (end) {
          shared.ctx.beginPath();
          shared.ctx.moveTo(end[0], y);
          shared.ctx.lineTo(end[0] + end[1] * 4, y - 4);
          shared.ctx.lineTo(end[0] + end[1] * 4, y + 4);
          shared.ctx.closePath();
          shared.ctx.fill();
        });
      }
      var both = finiteNumber(shared.measure.aRealUs) && finiteNumber(shared.measure.bRealUs);
      var distance = both
        ? Math.abs(shared.measure.bRealUs - shared.measure.aRealUs)
        : Math.abs(shared.measure.bUs - shared.measure.aUs);
      var text = (shared.model.sampleTimingQualifier || "") + fmtTime(distance);
      shared.ctx.font = "bold 11px monospace";
      var tw = shared.ctx.measureText(text).width + 8;
      var left = Math.max(shared.PAD_L, Math.min(shared.width - tw, (lo + hi) / 2 - tw / 2));
      shared.ctx.fillStyle = shared.T.plotBg;
      shared.ctx.fillRect(left, y - 19, tw, 15);
      shared.ctx.strokeStyle = shared.T.measure;
      shared.ctx.strokeRect(left + 0.5, y - 18.5, tw - 1, 14);
      shared.ctx.fillStyle = shared.T.measure;
      shared.ctx.textAlign = "left";
      shared.ctx.textBaseline = "middle";
      shared.ctx.fillText(text, left + 4, y - 11.5);
    }

    // ---------------------------------------------------------------------------------
    // Hover readout.
    function drawHover(hx, hy, w, origin, markerXs) {
      shared.ctx.strokeStyle = shared.T.cursor;
      shared.ctx.lineWidth = 1;
      shared.line(Math.round(hx) + 0.5, 0, Math.round(hx) + 0.5, shared.plotH);
      var time = w.start + ((hx - shared.PAD_L) / shared.plotW) * w.span;
      var pitch = Math.max(6, shared.plotW / shared.globalMaxX);
      var tags = valueTags(hx, pitch);
      var TL = shared.timelineLayout();
      var rowUnder = TL ? Math.floor(hy / TL.rowH) : -1;
      var laneUnder = hy <= shared.plotH ? laneTags(hx, rowUnder, tags) : false;
      placeTags(tags, markerXs, TL);
      drawTags(tags, hx);
      shared.ctx.fillStyle = shared.T.cursor;
      shared.ctx.textAlign = "left";
      shared.ctx.fillText(fmtTime(time - origin), Math.min(shared.width - 60, hx + 4), 9);
      if (
        TL &&
        shared.timelineHasContexts() &&
        rowUnder < TL.contextLanes.length &&
        shared.contextReadout(TL, rowUnder, time, hx)
      )
        return;
      if (laneUnder) return;
      drawNearestMarker(hx, markerXs, pitch, origin);
    }

    // The value of each channel at the cursor (the active one's alone when there is one).
    function valueTags(hx, pitch) {
      var tags = [];
      var active = shared.channels.filter(function (c) {
        return c.channelId === shared.activeId && c.visible;
      })[0];
      shared.channels.forEach(function (c, index) {
        if (!c.visible || !shared.usableRange(c) || (active && c !== active)) return;
        var v = valueAtCursor(c.points || [], hx, pitch, {
          padL: shared.PAD_L,
          plotW: shared.plotW,
          globalMaxX: shared.globalMaxX,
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
          y: Math.min(shared.plotH - 7, Math.max(7, shared.yOf(c, v))),
          text: text,
          colour: shared.channelColor(c, index),
        });
      });
      return tags;
    }

    // The lanes whose bars reach the cursor; true when the pointer is on the row of one.
    function laneTags(hx, rowUnder, tags) {
      var laneUnder = false;
      shared.laneBars.forEach(function (e) {
        var hit = e.bars.some(function (b) {
          return hx >= b[0] - 2 && hx <= b[1] + 2;
        });
        if (!hit) return;
        var text = (e.group && e.group.name ? e.group.name + ": " : "") + (e.lane.name || e.lane.laneId);
        if (e.row === rowUnder) {
          laneUnder = true;
          var details = shared.laneDetails(e.lane);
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
      var reserved = markerXs.length || (TL && shared.timelineHasContexts()) ? 30 : 16;
      if (tags.length && tags[0].y < reserved + 7) tags[0].y = reserved + 7;
      for (var i = 1; i < tags.length; i++) if (tags[i].y - tags[i - 1].y < 14) tags[i].y = tags[i - 1].y + 14;
      for (var j = tags.length - 1; j >= 0; j--) {
        var floor = j === tags.length - 1 ? shared.plotH - 7 : tags[j + 1].y - 14;
        if (tags[j].y > floor) tags[j].y = floor;
      }
    }

    function drawTags(tags, hx) {
      shared.ctx.font = "11px monospace";
      shared.ctx.textBaseline = "middle";
      shared.ctx.textAlign = "left";
      tags.forEach(function (tag) {
        var tw = shared.ctx.measureText(tag.text).width + 8;
        var x = hx + 6;
        if (x + tw > shared.width) x = hx - 6 - tw;
        x = Math.max(shared.PAD_L, Math.min(shared.width - tw, x));
        shared.ctx.fillStyle = shared.T.tagBgSolid;
        shared.ctx.fillRect(x, tag.y - 7, tw, 14);
        shared.ctx.fillStyle = tag.colour;
        shared.ctx.fillText(tag.text, x + 4, tag.y);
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
      var colour = shared.kindColor(m.eventKindId);
      shared.ctx.globalAlpha = 0.5;
      shared.ctx.strokeStyle = colour;
      shared.line(nearest.x, 0, nearest.x, shared.plotH);
      shared.ctx.globalAlpha = 1;
      var summary = m.payloadSummary
        ? m.payloadSummary.length > 24
          ? m.payloadSummary.slice(0, 24) + "..."
          : m.payloadSummary
        : "";
      var text =
        (m.eventKindId || shared.C.eventMarkersText || "") + (summary ? " " + summary : "") + shared.coalescingNote(m);
      if (text.length > 56) text = text.slice(0, 56) + "...";
      shared.ctx.fillStyle = colour;
      shared.ctx.fillText(text, Math.min(shared.width - 60, hx + 4), 23);
      if (shared.detailBox) showMarkerDetail(nearest, markerXs, hx, origin);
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
          (n.eventKindId || shared.C.eventMarkersText || "") +
          "  " +
          fmtTime(n.timestamp - origin) +
          shared.coalescingNote(n) +
          (n.payloadSummary ? "\n" + n.payloadSummary : "")
        );
      });
      var textAll = blocks.join("\n\n");
      if (textAll !== shared.detailText) {
        shared.detailText = textAll;
        shared.detailBox.textContent = textAll;
        shared.detailBox.scrollTop = 0;
      }
      shared.detailBox.hidden = false;
      var cssX = (hx / shared.width) * shared.canvas.clientWidth;
      var boxW = shared.detailBox.offsetWidth;
      var left = cssX + 2 + boxW > shared.canvas.clientWidth ? cssX - 2 - boxW : cssX + 2;
      shared.detailBox.style.left = Math.max(0, left) + "px";
      shared.detailBox.style.top = "4px";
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
        var thread = shared.threadAt(TL, time, false);
        if (thread && TL.contextLanes.indexOf(thread.context.displayLane) === row) chosen = thread.context;
      }
      var details = shared.laneDetails(chosen, "context_class");
      shared.ctx.fillStyle = chosen.colorHint || "#888888";
      shared.ctx.textAlign = "left";
      shared.ctx.fillText(
        (chosen.name || chosen.contextId) + (details ? "  (" + details + ")" : ""),
        Math.min(shared.width - 60, hx + 4),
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
