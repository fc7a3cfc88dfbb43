// Behavior timeline: the lane layout under the plot, its runs, the held execution line and
// the identity row of the state channels.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneTimeline", function (exports) {
  "use strict";

  // Fills `timeline` with the functions the other parts call. Its source is embedded whole, so
  // all it uses comes in as arguments or is a pane helper.
  function plorimethPaneTimeline(timeline, state, stateFns, drawing) {
    timeline.timelineLayout = timelineLayout;
    timeline.threadAt = threadAt;
    timeline.drawTimeline = drawTimeline;
    timeline.laneDetails = laneDetails;
    timeline.drawUnreadLanes = drawUnreadLanes;

    // ---------------------------------------------------------------------------------
    // Behavior timeline: context rows on top, lane rows below, drawn by time, and under them a
    // row for each track whose lanes or markers could not be read.
    function timelineLayout() {
      var unread = state.model.unreadLanes || [];
      var t = state.model.behaviorTimeline;
      if (!t || !(t.visibleEndUs - t.visibleStartUs > 0)) {
        if (!unread.length) return null;
        t = { lanes: [], contexts: [], groups: [], intervals: [] };
      }
      var contextIds = {};
      (t.contexts || []).forEach(function (c) {
        contextIds[c.contextId] = c;
      });
      var groups = {};
      (t.groups || []).forEach(function (g) {
        groups[g.groupId] = g;
      });
      var lanes = (t.lanes || []).filter(function (l) {
        return !contextIds[l.laneId];
      });
      var cmp = function (a, b) {
        return a < b ? -1 : a > b ? 1 : 0;
      };
      lanes = lanes.slice().sort(function (a, b) {
        var ga = groups[a.groupId] || {};
        var gb = groups[b.groupId] || {};
        return (
          (ga.order || 0) - (gb.order || 0) ||
          cmp(ga.name || "", gb.name || "") ||
          cmp(a.groupId, b.groupId) ||
          a.order - b.order ||
          cmp(a.name, b.name)
        );
      });
      var contextLanes = [];
      (t.contexts || []).forEach(function (c) {
        if (contextLanes.indexOf(c.displayLane) < 0) contextLanes.push(c.displayLane);
      });
      contextLanes.sort(function (a, b) {
        return b - a;
      });
      var rows = contextLanes.length + lanes.length + unread.length;
      if (!rows) return null;
      return {
        t: t,
        groups: groups,
        lanes: lanes,
        contextLanes: contextLanes,
        contexts: contextIds,
        unread: unread,
        rowH: state.plotH / rows,
      };
    }

    // Each text of what could not be read in its row, from the row's top, on a box of its own
    // over the traces, so that no trace runs through the words. A text is never drawn cut: one
    // that the row cannot hold whole gives way to its first sentence, which names what could
    // not be read, and the words under the plot are shown, where the whole text wraps with
    // the window.
    function drawUnreadLanes() {
      var L = timelineLayout();
      // Only the waveform's words under the plot follow its rows; another screen's stay shown.
      var below = state.doc.querySelector('[data-plorimeth-unread-lanes="plot"]');
      var whole = true;
      state.unreadDrawn = [];
      if (!L || !L.unread.length) {
        if (below) below.hidden = true;
        return;
      }
      var first = L.contextLanes.length + L.lanes.length;
      var lineH = 14;
      state.ctx.save();
      state.ctx.font = "11px sans-serif";
      state.ctx.textAlign = "left";
      state.ctx.textBaseline = "middle";
      L.unread.forEach(function (text, i) {
        var top = (first + i) * L.rowH;
        if (first + i > 0) {
          state.ctx.strokeStyle = "rgba(127,127,127,0.34)";
          drawing.line(state.PAD_L, Math.round(top) + 0.5, state.width, Math.round(top) + 0.5);
        }
        var most = Math.max(1, Math.floor((Math.min(L.rowH, state.plotH - top) - 8) / lineH));
        var width = Math.max(40, state.plotW - 20);
        var lines = rowLines(text, width, most);
        var fits = lines !== null;
        if (!fits) lines = rowLines(text.split("\n")[0], width, most) || [];
        whole = whole && fits;
        state.unreadDrawn.push({ text: text, lines: lines, whole: fits, bottom_px: top + 6 + lines.length * lineH });
        var boxW = 0;
        lines.forEach(function (l) {
          boxW = Math.max(boxW, state.ctx.measureText(l).width);
        });
        var x = state.PAD_L + 6;
        state.ctx.fillStyle = state.T.plotBg;
        state.ctx.fillRect(x - 4, top + 2, boxW + 8, lines.length * lineH + 4);
        state.ctx.fillStyle = state.T.axisText;
        lines.forEach(function (l, k) {
          state.ctx.fillText(l, x, top + 4 + lineH / 2 + k * lineH);
        });
      });
      state.ctx.restore();
      if (below) below.hidden = whole;
    }

    // The lines of a text in a row of `most` lines `width` wide, or null when it does not fit
    // whole: its own lines, else one paragraph, which fills the row's width.
    function rowLines(text, width, most) {
      var lines = drawing.messageLines(text, width, most + 1);
      if (lines.length <= most) return lines;
      lines = drawing.messageLines(text.split("\n").join(" \u00b7 "), width, most + 1);
      return lines.length <= most ? lines : null;
    }

    function contextClass(c) {
      var d = (c && c.details) || [];
      for (var i = 0; i < d.length; i++) if (d[i].key === "context_class") return d[i].value;
      return "";
    }

    // The last thread context begun at or before a time, by the intervals in start order.
    function threadAt(L, timeUs, before) {
      var found = null;
      var intervals = L.t.intervals || [];
      for (var i = 0; i < intervals.length; i++) {
        var iv = intervals[i];
        if (before ? iv.tStartUs >= timeUs : iv.tStartUs > timeUs) continue;
        var c = L.contexts[iv.contextId];
        if (c && contextClass(c) === "thread" && (!found || iv.tStartUs >= found.interval.tStartUs))
          found = { interval: iv, context: c };
      }
      return found;
    }

    function drawTimeline() {
      state.laneBars = [];
      var L = timelineLayout();
      if (!L) {
        rebuildIdentityRow([]);
        return;
      }
      var t = L.t;
      var span = t.visibleEndUs - t.visibleStartUs;
      var tx = function (us) {
        return stateFns.screenX(state.PAD_L + ((us - t.visibleStartUs) / span) * state.plotW);
      };
      var bandH = Math.min(7, Math.max(3, 0.3 * L.rowH));
      var band = function (c, x0, x1) {
        var row = L.contextLanes.indexOf(c.displayLane);
        state.ctx.fillStyle = c.colorHint || "#888888";
        state.ctx.fillRect(x0, row * L.rowH + (L.rowH - bandH) / 2, Math.max(1, x1 - x0), bandH);
      };
      state.ctx.lineWidth = 1;
      (t.intervals || []).forEach(function (i) {
        var c = L.contexts[i.contextId];
        if (!c) return;
        var x0 = tx(i.tStartUs);
        var x1 = tx(i.tEndUs);
        band(c, x0, x1);
        // A task line continues, faint, under an interrupt of another class.
        if (contextClass(c) !== "thread") {
          var thread = threadAt(L, i.tStartUs, true);
          if (thread && thread.context !== c) {
            state.ctx.globalAlpha = 0.3;
            band(thread.context, x0, x1);
            state.ctx.globalAlpha = 1;
          }
        }
        state.ctx.strokeStyle = "rgba(127,127,127,0.28)";
        drawing.line(Math.round(x0) + 0.5, 0, Math.round(x0) + 0.5, L.contextLanes.length * L.rowH);
      });
      state.ctx.strokeStyle = "rgba(127,127,127,0.14)";
      for (var r = 1; r < L.contextLanes.length; r++) drawing.line(state.PAD_L, r * L.rowH, state.width, r * L.rowH);
      var normal = Math.min(3, Math.max(2, 0.22 * L.rowH));
      var emphasized = state.model.emphasizedStates || [];
      var entries = L.lanes.map(function (lane, index) {
        var row = L.contextLanes.length + index;
        var thick = emphasized.indexOf(lane.laneId) >= 0 || (lane.legendKey && emphasized.indexOf(lane.legendKey) >= 0);
        return {
          lane: lane,
          row: row,
          y: row * L.rowH + L.rowH / 2,
          lw: thick ? Math.max(normal, Math.min(2 * normal, L.rowH / 2)) : normal,
          colour: lane.colorHint || state.T.ch[index % 4],
          bars: [],
          group: L.groups[lane.groupId] || null,
        };
      });
      var bar = function (e, x0, x1) {
        state.ctx.fillStyle = e.colour;
        state.ctx.fillRect(x0, e.y - e.lw / 2, Math.max(1, x1 - x0), e.lw);
        e.bars.push([x0, x1]);
      };
      var i = 0;
      while (i < entries.length) {
        var j = i;
        while (j < entries.length && entries[j].lane.groupId === entries[i].lane.groupId) j++;
        var members = entries.slice(i, j);
        var sampled = members.every(function (e) {
          return e.lane.sourceKind === "sampled_state";
        });
        if (sampled) {
          var sets = {};
          var order = [];
          members.forEach(function (e) {
            var key = e.lane.sourceChannelId || "";
            if (!sets[key]) {
              sets[key] = [];
              order.push(key);
            }
            sets[key].push(e);
          });
          order.forEach(function (key) {
            if (sets[key].length > 1) drawHeldLine(sets[key], tx, bar);
            else drawLaneRuns(sets[key][0], tx, bar);
          });
        } else
          members.forEach(function (e) {
            drawLaneRuns(e, tx, bar);
          });
        i = j;
      }
      var previousGroup = null;
      entries.forEach(function (e) {
        var groupStart = e.lane.groupId !== previousGroup;
        state.ctx.strokeStyle = groupStart ? "rgba(127,127,127,0.34)" : "rgba(127,127,127,0.14)";
        if (e.row > 0) drawing.line(state.PAD_L, e.row * L.rowH, state.width, e.row * L.rowH);
        if (L.rowH >= 24) {
          var name =
            (groupStart && e.group && e.group.name ? e.group.name + ": " : "") + (e.lane.name || e.lane.laneId);
          state.ctx.font = "10px monospace";
          state.ctx.fillStyle = e.colour;
          state.ctx.textAlign = "left";
          state.ctx.textBaseline = "bottom";
          while (name.length > 3 && state.ctx.measureText(name).width > state.plotW - 8)
            name = name.slice(0, -4) + "...";
          state.ctx.fillText(name, state.PAD_L + 4, e.y - e.lw / 2 - 1);
        }
        previousGroup = e.lane.groupId;
        state.laneBars.push(e);
      });
      rebuildIdentityRow(state.laneBars);
    }

    // One lane alone: a run grows over occupied buckets and ends at an empty, missing or
    // (after its own extent) lossy bucket; an unknown occupancy holds for sampled lanes.
    function drawLaneRuns(e, tx, bar) {
      var run = null;
      var end = function (x) {
        if (run !== null) bar(e, run, x);
        run = null;
      };
      var buckets = e.lane.buckets || [];
      buckets.forEach(function (b) {
        if (b.missing) return end(tx(b.tStartUs));
        if (b.occupancy === null) {
          if (e.lane.sourceKind !== "sampled_state") end(tx(b.tStartUs));
          return;
        }
        if (b.occupancy > 0) {
          if (run === null) run = tx(b.tStartUs);
          if (b.loss) end(tx(b.tEndUs));
        } else end(tx(b.tStartUs));
      });
      if (buckets.length) end(tx(buckets[buckets.length - 1].tEndUs));
    }

    // Several lanes of one sampled channel: one execution line held at the current lane.
    function drawHeldLine(set, tx, bar) {
      var n = 0;
      set.forEach(function (e) {
        n = Math.max(n, (e.lane.buckets || []).length);
      });
      var previous = null;
      for (var k = 0; k < n; k++) {
        var bs = set.map(function (e) {
          return (e.lane.buckets || [])[k];
        });
        if (
          bs.some(function (b) {
            return !b || b.missing;
          })
        ) {
          previous = null;
          continue;
        }
        var lossy = bs.some(function (b) {
          return b.loss;
        });
        var current = null;
        for (var m = 0; m < set.length; m++) {
          if (bs[m].occupancy > 0) {
            current = set[m];
            break;
          }
        }
        if (!current) {
          if (lossy || !previous) {
            previous = null;
            continue;
          }
          current = previous;
        }
        var x0 = tx(bs[0].tStartUs);
        bar(current, x0, tx(bs[0].tEndUs));
        if (!lossy && previous && previous !== current) {
          state.ctx.fillStyle = "rgba(40,40,40,0.7)";
          state.ctx.fillRect(Math.round(x0), Math.min(previous.y, current.y), 1, Math.abs(previous.y - current.y));
        }
        previous = lossy ? null : current;
      }
    }

    function laneDetails(lane, skipKey) {
      return (lane.details || [])
        .filter(function (d) {
          return d.key !== skipKey;
        })
        .map(function (d) {
          return (d.label || d.key) + " " + d.value;
        })
        .join(", ");
    }

    function rebuildIdentityRow(entries) {
      var row = stateFns.q("data-plorimeth-state-identity");
      if (!row) return;
      var key = JSON.stringify(
        entries.map(function (e) {
          return [e.lane.laneId, e.colour];
        }),
      );
      if (key === state.identityKey) return;
      state.identityKey = key;
      row.textContent = "";
      var named = state.C.navLaneIds || [];
      var shown = entries.filter(function (e) {
        return named.indexOf(e.lane.laneId) < 0;
      });
      var legends = {};
      var order = [];
      shown.forEach(function (e) {
        var k = e.lane.legendKey ? "legend:" + e.lane.legendKey : "lane:" + e.lane.laneId;
        if (!legends[k]) {
          legends[k] = { first: e, lines: [] };
          order.push(k);
        }
        var line = [e.group && e.group.name, laneDetails(e.lane)].filter(Boolean).join(": ");
        if (line && legends[k].lines.indexOf(line) < 0) legends[k].lines.push(line);
      });
      order.forEach(function (k) {
        var entry = legends[k];
        var chip = state.doc.createElement("button");
        chip.disabled = true;
        chip.className = "sx-identity-chip";
        var swatch = state.doc.createElement("span");
        swatch.style.cssText =
          "display:inline-block;width:9px;height:9px;margin-right:4px;background:" +
          (/^(#[0-9a-fA-F]{3,8}|[a-zA-Z]+|(rgb|rgba|hsl|hsla)\([0-9.,%\s]+\))$/.test(entry.first.colour)
            ? entry.first.colour
            : "var(--sx-mk-0)");
        chip.appendChild(swatch);
        chip.appendChild(state.doc.createTextNode(entry.first.lane.name || entry.first.lane.laneId));
        if (entry.lines.length) chip.title = entry.lines.join("\n");
        row.appendChild(chip);
      });
      row.hidden = order.length === 0 || state.C.drawKind === "meters";
    }

    return null;
  }

  exports.part = plorimethPaneTimeline;
});
