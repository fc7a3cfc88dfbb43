// Waveform drawing: one frame of the plot canvas (grid, overview, traces with their
// envelopes, zero references, off-screen arrows, marker ticks and the navigation cursor).
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneDrawing", function (exports) {
  "use strict";

  // Fills `drawing` with the functions the other parts call. Its source is embedded whole, so
  // all it uses comes in as arguments or is a pane helper.
  function plorimethPaneDrawing(drawing, state, stateFns, axes, hover, timeline, meters, spectrum, xy, input) {
    // Inside the function: the pane document gets this function's source text, not the module's.
    var NO_CHANNELS_TEXT = "This recording has no sample channels to plot.";
    drawing.draw = draw;
    drawing.line = line;
    drawing.recordPaint = recordPaint;
    drawing.sourceRecord = sourceRecord;
    drawing.timelineHasContexts = timelineHasContexts;
    drawing.messageLines = messageLines;
    drawing.drawMessage = drawMessage;

    // ---------------------------------------------------------------------------------
    // Waveform.
    function draw(hx, hy) {
      if (!state.ctx) return;
      beginFrame();
      if (state.C.drawKind === "meters") {
        meters.drawMeters();
        return;
      }
      var w = stateFns.win();
      var origin = finiteNumber(state.model.displayTimeOriginUs) ? state.model.displayTimeOriginUs : 0;
      drawGrid();
      if (state.C.overview && w.span > 0) drawOverview(w);
      var seg = segmentCards(state.annotations, w.start, w.end);
      var cards = drawSegmentCards(seg, w);
      drawTimeAxis(w, origin, cards);
      var active = state.channels.filter(function (c) {
        return c.channelId === state.activeId;
      })[0];
      if (active) drawActiveGutter(active);
      recordWaveformPaint(drawChannels(cards, seg));
      state.ctx.lineWidth = 1;
      if (w.span > 0) drawTriggerMarkers(w);
      if (active && active.visible && stateFns.usableRange(active)) drawZeroReference(active);
      drawOffscreen();
      var markerXs = drawMarkers(w);
      drawNavCursor(w, markerXs);
      state.ctx.strokeStyle = state.T.frame;
      line(0, state.plotH + 0.5, state.width, state.plotH + 0.5);
      axes.drawZeroMarkers();
      var scaled = axes.scaleChannel();
      if (scaled) axes.drawActiveScale(scaled);
      timeline.drawUnreadLanes();
      drawPlotMessage();
      if (w.span > 0 && (finiteNumber(state.measure.aUs) || finiteNumber(state.measure.bUs)))
        hover.drawCalipers(w, seg);
      if (
        stateFns.identity() &&
        hx !== null &&
        hx !== undefined &&
        hx >= state.PAD_L &&
        hx <= state.width &&
        hy >= 0 &&
        hy <= state.height &&
        w.span > 0
      ) {
        hover.drawHover(hx, hy, w, origin, markerXs);
      }
    }

    // The other panes, the minimap and the canvas's timing help, then a cleared plot.
    function beginFrame() {
      if (state.detailBox && !state.detailHeld) state.detailBox.hidden = true;
      spectrum.drawSpectrum();
      xy.drawXy();
      if (!state.minimapDragging) input.placeMinimap(stateFns.visibleWindow());
      if (state.model.sampleTimingHelp) {
        state.canvas.title = state.model.sampleTimingHelp;
        state.canvas.setAttribute("aria-description", state.model.sampleTimingHelp);
      } else {
        state.canvas.removeAttribute("title");
        state.canvas.removeAttribute("aria-description");
      }
      state.ctx.setTransform(1, 0, 0, 1, 0, 0);
      state.ctx.globalAlpha = 1;
      state.ctx.clearRect(0, 0, state.width, state.height);
      state.ctx.fillStyle = state.T.plotBg;
      state.ctx.fillRect(0, 0, state.width, state.height);
    }

    function drawGrid() {
      state.ctx.lineWidth = 1;
      state.ctx.strokeStyle = state.T.grid;
      var step = Math.max(20, Math.floor(state.plotH / 4));
      for (var gy = 0; gy <= state.plotH; gy += step) line(state.PAD_L, gy + 0.5, state.width, gy + 0.5);
    }

    // The segment cards in view, filled and framed; answers their spans on the canvas.
    function drawSegmentCards(seg, w) {
      var cards = [];
      if (w.span > 0) {
        seg.cards.forEach(function (card) {
          var x0 = Math.max(state.PAD_L, stateFns.timeX(card.startUs, w));
          var x1 = Math.min(state.width, stateFns.timeX(card.endUs, w));
          if (x1 > x0) cards.push({ x0: x0, x1: x1, card: card });
        });
      }
      cards.forEach(function (c) {
        state.ctx.fillStyle = state.T.freezeFill;
        state.ctx.fillRect(c.x0, 0, c.x1 - c.x0, state.plotH);
        state.ctx.strokeStyle = state.T.freezeStroke;
        state.ctx.strokeRect(c.x0 + 0.5, 0.5, c.x1 - c.x0 - 1, state.plotH - 1);
      });
      return cards;
    }

    // The left gutter tinted and framed in the active channel's colour.
    function drawActiveGutter(active) {
      var ac = stateFns.channelColor(active, state.channels.indexOf(active));
      state.ctx.fillStyle = ac + "0c";
      state.ctx.fillRect(0, 0, state.PAD_L, state.plotH);
      state.ctx.strokeStyle = ac;
      state.ctx.strokeRect(0.5, 0.5, state.PAD_L - 1, state.plotH - 1);
    }

    // The timeline and the visible traces, clipped to the segment cards when there are any;
    // answers what each trace had to draw.
    function drawChannels(cards, seg) {
      state.ctx.save();
      if (cards.length) {
        state.ctx.beginPath();
        cards.forEach(function (c) {
          state.ctx.rect(c.x0, 0, c.x1 - c.x0, state.plotH);
        });
        state.ctx.clip();
      }
      timeline.drawTimeline();
      var segmentOf = seg.segments.length
        ? function (p) {
            var found = null;
            for (var i = 0; i < seg.segments.length; i++)
              if (seg.segments[i].startUs <= p.timeUs) found = seg.segments[i].segmentId;
            return found;
          }
        : null;
      var drawnChannels = [];
      state.channels.forEach(function (c, index) {
        if (!c.visible) return;
        var points = c.points || [];
        var dataBuckets = 0;
        var missing = 0;
        points.forEach(function (p) {
          if (p.coverage === "missing") missing++;
          else if (finiteNumber(p.yMin) || finiteNumber(p.yMax) || finiteNumber(p.yLast) || finiteNumber(p.yFirst))
            dataBuckets++;
        });
        drawnChannels.push({ channel_id: c.channelId, data_buckets: dataBuckets, missing_buckets: missing });
        state.ctx.globalAlpha = state.activeId && c.channelId !== state.activeId ? 0.35 : 1;
        state.ctx.lineWidth = c.channelId === state.activeId ? 2.5 : 1.5;
        drawTrace(c, stateFns.channelColor(c, index), segmentOf);
        state.ctx.globalAlpha = 1;
      });
      state.ctx.restore();
      return drawnChannels;
    }

    function recordWaveformPaint(drawnChannels) {
      state.drawn = recordPaint(
        "waveform",
        drawnChannels,
        !drawnChannels.some(function (c) {
          return c.data_buckets > 0;
        }),
      );
      state.drawn.preview = !stateFns.identity();
      state.drawn.spectrum = state.model.spectrum
        ? {
            channel_id: state.model.spectrum.channelId,
            magnitudes: (state.model.spectrum.magnitudes || []).length,
            error: Boolean(state.model.spectrum.error),
          }
        : null;
    }

    function drawTriggerMarkers(w) {
      state.ctx.strokeStyle = state.T.annotation;
      state.annotations.forEach(function (a) {
        if (a.kind !== "trigger_marker") return;
        var x = stateFns.timeX(a.timeUs, w);
        if (x >= state.PAD_L && x <= state.width) line(x, 0, x, state.plotH);
      });
    }

    // Why the plot stays empty, said in its place rather than as a bare grid: the failure of
    // the read that should have filled it, else that the recording has no sample channels (a
    // video alone, scenes alone still offer the waveform display). A failed read keeps its
    // channels, whose chips stay for the next read, so the failure is asked first. The plot's
    // accessible name says it, and then what of the lanes could not be read.
    function drawPlotMessage() {
      var failure = typeof state.model.failure === "string" && state.model.failure !== "" ? state.model.failure : null;
      var text = failure || (state.channels.length === 0 ? NO_CHANNELS_TEXT : null);
      var said = (text === null ? [] : [text]).concat(state.model.unreadLanes || []);
      if (said.length) state.canvas.setAttribute("aria-label", said.join("\n"));
      else state.canvas.removeAttribute("aria-label");
      if (text !== null) drawMessage(text, state.PAD_L, state.plotW, state.plotH);
    }

    // A message centred in the band [left, left + width) × [0, height), on a box of its own so
    // that no grid line or trace runs through it, in as many lines as the band holds.
    function drawMessage(text, left, width, height) {
      state.ctx.save();
      state.ctx.font = "12px sans-serif";
      state.ctx.textAlign = "center";
      state.ctx.textBaseline = "middle";
      var lines = messageLines(text, Math.max(40, width - 24), Math.floor((height - 8) / 16));
      var lineH = 16;
      var x = left + width / 2;
      var top = height / 2 - (lines.length * lineH) / 2;
      var boxW = 0;
      lines.forEach(function (l) {
        boxW = Math.max(boxW, state.ctx.measureText(l).width);
      });
      state.ctx.fillStyle = state.T.plotBg;
      state.ctx.fillRect(x - boxW / 2 - 6, top - 2, boxW + 12, lines.length * lineH + 4);
      state.ctx.fillStyle = state.T.axisText;
      lines.forEach(function (l, i) {
        state.ctx.fillText(l, x, top + lineH / 2 + i * lineH);
      });
      state.ctx.restore();
    }

    // The words of a message broken into lines no wider than `width`, at most `most` of them;
    // a word wider than a line is cut at characters, and a line break of the message stays
    // one. A failure names a file by its path, which has no spaces to break at, and its words
    // can be of any length: nothing is measured past the last line shown, and no measure is of
    // much more than a line holds, so the time taken grows with what is shown, not with the
    // words' length.
    function messageLines(text, width, most) {
      most = Math.max(1, most);
      var lines = [];
      var current = "";
      var fits = function (t) {
        return state.ctx.measureText(t).width <= width;
      };
      // How many of the first characters of `t` fit in a line (one at least, so that a line
      // always takes something): doubled while they fit, then halved between the last that
      // fitted and the first that did not.
      var fitting = function (t) {
        var lo = 1;
        var hi = t.length;
        for (var n = 2; ; n *= 2) {
          if (n >= t.length) {
            if (fits(t)) return t.length;
            break;
          }
          if (!fits(t.slice(0, n))) {
            hi = n;
            break;
          }
          lo = n;
        }
        while (hi - lo > 1) {
          var mid = (lo + hi) >> 1;
          if (fits(t.slice(0, mid))) lo = mid;
          else hi = mid;
        }
        return lo;
      };
      var words = String(text)
        .replace(/\n/g, " \n ")
        .split(/[ \t\r\f\v]+/);
      for (var i = 0; i < words.length && lines.length < most; i++) {
        var word = words[i];
        if (word === "") continue;
        if (word === "\n") {
          if (current !== "") lines.push(current);
          current = "";
          continue;
        }
        if (current !== "") {
          var joined = current + " " + word;
          // A word much longer than the line so far is measured only as far as a line goes.
          var joins = word.length <= 2 * current.length + 2 ? fits(joined) : fitting(joined) === joined.length;
          if (joins) {
            current = joined;
            continue;
          }
          lines.push(current);
          current = "";
        }
        while (lines.length < most) {
          var cut = fitting(word);
          if (cut === word.length) {
            current = word;
            break;
          }
          lines.push(word.slice(0, cut));
          word = word.slice(cut);
        }
      }
      if (current !== "" && lines.length < most) lines.push(current);
      return lines;
    }

    function line(x0, y0, x1, y1) {
      state.ctx.beginPath();
      state.ctx.moveTo(x0, y0);
      state.ctx.lineTo(x1, y1);
      state.ctx.stroke();
    }

    // The record of a completed paint, read by the self-test through the graph report.
    function recordPaint(renderer, drawnChannels, empty) {
      state.paints++;
      return {
        sequence: state.paints,
        renderer: renderer,
        source: sourceRecord(),
        revision: state.model.source ? state.model.source.requestToken : null,
        visible_start_us: state.model.visibleStartUs,
        visible_end_us: state.model.visibleEndUs,
        plot_left_px: state.PAD_L,
        channels: drawnChannels,
        empty: empty,
        frozen: false,
      };
    }

    function sourceRecord() {
      var s = state.model.source;
      return s
        ? {
            replay_id: s.replayId ?? null,
            replay_revision: s.replayRevision ?? null,
            live_session_id: s.liveSessionId ?? null,
          }
        : null;
    }

    function drawOverview(w) {
      var band0 = stateFns.screenX(state.PAD_L);
      var band1 = stateFns.screenX(state.PAD_L + state.plotW);
      var regions = [];
      if (band0 > state.PAD_L + 0.5) regions.push([state.PAD_L, band0]);
      if (band1 < state.width - 0.5) regions.push([band1, state.width]);
      if (!regions.length) return;
      // Each margin is drawn on its own, from the buckets that reach into it: a noisy
      // overview stroked and filled across the whole plot costs the rasteriser every edge
      // on every row even where the clip hides it.
      var series = [];
      state.channels.forEach(function (c, index) {
        var buckets = state.C.overview[c.channelId];
        if (!c.visible || !stateFns.usableRange(c) || !Array.isArray(buckets) || !buckets.length) return;
        var xs = buckets.map(function (b) {
          return stateFns.screenX(state.PAD_L + ((b.tStartUs - w.start) / w.span) * state.plotW);
        });
        series.push({
          c: c,
          colour: stateFns.channelColor(c, index),
          buckets: buckets,
          xs: xs,
          ordered: xs.every(function (x, i) {
            return i === 0 || x >= xs[i - 1];
          }),
        });
      });
      regions.forEach(function (r) {
        state.ctx.save();
        state.ctx.beginPath();
        state.ctx.rect(r[0], 0, r[1] - r[0], state.plotH);
        state.ctx.clip();
        series.forEach(function (o) {
          var c = o.c;
          fillEnvelope(
            state.ctx,
            o.xs,
            o.buckets.map(function (b) {
              return stateFns.yOf(c, b.yMax);
            }),
            o.buckets.map(function (b) {
              return stateFns.yOf(c, b.yMin);
            }),
            o.colour + "0c",
            r,
          );
          var run = o.ordered ? strokedRun(o.xs, r[0], r[1]) : [0, o.xs.length - 1];
          state.ctx.strokeStyle = o.colour + "88";
          ["yMax", "yMin"].forEach(function (key) {
            state.ctx.beginPath();
            for (var i = run[0]; i <= run[1]; i++)
              state.ctx[i > run[0] ? "lineTo" : "moveTo"](o.xs[i], stateFns.yOf(c, o.buckets[i][key]));
            state.ctx.stroke();
          });
        });
        state.ctx.restore();
      });
    }

    function drawTimeAxis(w, origin, cards) {
      state.ctx.font = "10px monospace";
      state.ctx.textBaseline = "bottom";
      var label = function (x, text, align) {
        if (x < state.PAD_L - 0.5 || x > state.width + 0.5) return;
        state.ctx.strokeStyle = state.T.axis;
        line(x + 0.5, 0, x + 0.5, state.plotH);
        state.ctx.fillStyle = state.T.axisText;
        state.ctx.textAlign = align;
        state.ctx.fillText(text, align === "left" ? x + 1 : x, state.height);
      };
      if (cards.length) {
        cards.forEach(function (c, i) {
          if (c.x1 - c.x0 < 30) return;
          var off = c.card.startUs < w.start;
          if (i === 0 && off) return;
          var parts = c.x1 - c.x0 > 320 ? 4 : c.x1 - c.x0 > 150 ? 2 : 1;
          var length = c.card.endUs - c.card.startUs;
          for (var k = 0; k <= parts; k++) {
            var t = c.card.startUs + (k / parts) * length;
            label(
              stateFns.timeX(t, w),
              fmtTime(t - c.card.startUs, length / parts),
              k === 0 ? "left" : k === parts ? "right" : "center",
            );
          }
        });
      } else if (!state.model.segmentedReplay && w.span > 0) {
        [0, 0.25, 0.5, 0.75, 1].forEach(function (f, k) {
          label(
            stateFns.screenX(state.PAD_L + f * state.plotW),
            fmtTime(w.start + f * w.span - origin, w.span / 4),
            k === 0 ? "left" : k === 4 ? "right" : "center",
          );
        });
      }
    }

    function drawTrace(c, colour, segmentOf) {
      var points = c.points || [];
      var xOf = function (p) {
        return stateFns.screenX(stateFns.baseX(p));
      };
      if (c.kind === "state") {
        stateChannelPaths(points, xOf, stateFns.screenX(state.PAD_L + state.plotW)).forEach(function (run) {
          var holds = run.holds;
          state.ctx.beginPath();
          state.ctx.moveTo(holds[0].x0, state.plotH);
          holds.forEach(function (h) {
            state.ctx.lineTo(h.x0, stateFns.yOf(c, h.value));
            state.ctx.lineTo(h.x1, stateFns.yOf(c, h.value));
          });
          state.ctx.lineTo(holds[holds.length - 1].x1, state.plotH);
          state.ctx.closePath();
          state.ctx.fillStyle = colour + "22";
          state.ctx.fill();
          state.ctx.beginPath();
          holds.forEach(function (h, i) {
            state.ctx[i ? "lineTo" : "moveTo"](h.x0, stateFns.yOf(c, h.value));
            state.ctx.lineTo(h.x1, stateFns.yOf(c, h.value));
          });
          state.ctx.strokeStyle = colour;
          state.ctx.stroke();
        });
        return;
      }
      state.ctx.strokeStyle = state.T.missing;
      var lw = state.ctx.lineWidth;
      state.ctx.lineWidth = 1;
      points.forEach(function (p) {
        if (p.coverage === "missing") line(xOf(p), state.plotH - 5, xOf(p), state.plotH);
      });
      state.ctx.lineWidth = lw;
      waveformRuns(points, segmentOf).forEach(function (run) {
        state.ctx.strokeStyle = colour;
        if (run.length === 1) {
          var p = run[0];
          var x = xOf(p);
          var top = stateFns.yOf(c, p.yMax);
          var bottom = stateFns.yOf(c, p.yMin);
          line(x, Math.min(top, bottom) - 0.5, x, Math.max(top, bottom) + 0.5);
          return;
        }
        fillEnvelope(
          state.ctx,
          run.map(xOf),
          run.map(function (p) {
            return stateFns.yOf(c, p.yMax);
          }),
          run.map(function (p) {
            return stateFns.yOf(c, p.yMin);
          }),
          colour + "33",
        );
        var valueOf = function (p) {
          return finiteNumber(p.yLast) ? p.yLast : (p.yMin + p.yMax) / 2;
        };
        var aggregate = function (p) {
          return Math.abs(stateFns.yOf(c, p.yMax) - stateFns.yOf(c, p.yMin)) > 1;
        };
        var vx = [];
        var vy = [];
        var prevY = 0;
        run.forEach(function (p, k) {
          var x = xOf(p);
          var y = stateFns.yOf(c, valueOf(p));
          if (k > 0 && !(state.smoothing && !aggregate(p) && !aggregate(run[k - 1]))) {
            vx.push(x);
            vy.push(prevY);
          }
          vx.push(x);
          vy.push(y);
          prevY = y;
        });
        strokePolyline(state.ctx, vx, vy, colour);
      });
    }

    function drawZeroReference(c) {
      var colour = stateFns.channelColor(c, state.channels.indexOf(c));
      state.ctx.strokeStyle = colour;
      state.ctx.fillStyle = colour;
      state.ctx.font = "9px monospace";
      state.ctx.textAlign = "left";
      if (c.displayMin <= 0 && c.displayMax >= 0) {
        var y = stateFns.yOf(c, 0);
        state.ctx.setLineDash([4, 4]);
        line(state.PAD_L, y, state.width, y);
        state.ctx.setLineDash([]);
        state.ctx.textBaseline = "bottom";
        state.ctx.fillText("0", state.PAD_L + 2, y - 1);
      } else {
        var up = c.displayMax < 0;
        var ty = up ? 8 : state.plotH - 8;
        state.ctx.beginPath();
        state.ctx.moveTo(state.PAD_L + 7, ty + (up ? -4 : 4));
        state.ctx.lineTo(state.PAD_L + 3, ty + (up ? 3 : -3));
        state.ctx.lineTo(state.PAD_L + 11, ty + (up ? 3 : -3));
        state.ctx.closePath();
        state.ctx.fill();
        state.ctx.textBaseline = "middle";
        state.ctx.fillText("0", state.PAD_L + 14, ty);
      }
    }

    function drawOffscreen() {
      var topX = state.PAD_L + 8;
      var bottomX = state.PAD_L + 8;
      state.ctx.font = "10px monospace";
      state.ctx.textBaseline = "middle";
      state.ctx.textAlign = "left";
      state.channels.forEach(function (c, index) {
        if (!c.visible || !stateFns.usableRange(c)) return;
        var lo = Infinity;
        var hi = -Infinity;
        (c.points || []).forEach(function (p) {
          if (finiteNumber(p.yMin) && p.yMin < lo) lo = p.yMin;
          if (finiteNumber(p.yMax) && p.yMax > hi) hi = p.yMax;
        });
        if (!(lo <= hi)) return;
        var colour = stateFns.channelColor(c, index);
        state.ctx.fillStyle = colour;
        if (stateFns.yOf(c, lo) < 0) {
          chevron(topX, 6, true);
          state.ctx.fillText(fmtVal(lo), topX + 8, 6);
          topX += 64;
        } else if (stateFns.yOf(c, hi) > state.plotH) {
          chevron(bottomX, state.plotH - 6, false);
          state.ctx.fillText(fmtVal(hi), bottomX + 8, state.plotH - 6);
          bottomX += 64;
        }
      });
    }

    function chevron(x, y, up) {
      state.ctx.beginPath();
      state.ctx.moveTo(x - 4, y + (up ? 3 : -3));
      state.ctx.lineTo(x, y + (up ? -3 : 3));
      state.ctx.lineTo(x + 4, y + (up ? 3 : -3));
      state.ctx.closePath();
      state.ctx.fill();
    }

    function timelineHasContexts() {
      var t = state.model.behaviorTimeline;
      return Boolean(t && t.contexts && t.contexts.length && t.intervals && t.intervals.length);
    }

    function markerX(m, w) {
      return timelineHasContexts() ? stateFns.timeX(m.timestamp, w) : stateFns.screenX(stateFns.baseX(m));
    }

    function drawMarkers(w) {
      var xs = [];
      state.markers.forEach(function (m) {
        if (!(w.span > 0) && timelineHasContexts()) return;
        var x = markerX(m, w);
        if (x < state.PAD_L || x > state.width) return;
        xs.push({ marker: m, x: x });
        state.ctx.fillStyle = stateFns.kindColor(m.eventKindId);
        var flagged = m.flags && m.flags.length;
        state.ctx.fillRect(
          Math.round(x) - (flagged ? 1 : 1),
          state.plotH + 1,
          flagged ? 3 : 2,
          flagged ? state.height - state.plotH - 1 : 10,
        );
      });
      return xs;
    }

    function drawNavCursor(w, markerXs) {
      if (!finiteNumber(state.model.navCursorUs) || !(w.span > 0)) return;
      var x = null;
      markerXs.forEach(function (mx) {
        if (x === null && mx.marker.timestamp === state.model.navCursorUs) x = mx.x;
      });
      if (x === null) x = stateFns.timeX(state.model.navCursorUs, w);
      if (x < state.PAD_L || x > state.width) return;
      var from = state.model.navJumpFromUs;
      if (finiteNumber(from) && from !== state.model.navCursorUs) {
        var side = from < state.model.navCursorUs ? -1 : 1;
        var originColour = state.model.navJumpFromKindId
          ? stateFns.kindColor(state.model.navJumpFromKindId)
          : stateFns.hexHint(state.model.navJumpFromColorHint) || state.T.navCursor;
        var targetColour = state.model.navCursorKindId
          ? stateFns.kindColor(state.model.navCursorKindId)
          : stateFns.hexHint(state.model.navCursorColorHint) || state.T.navCursor;
        var y = state.plotH + 7.5;
        var tip = x + side * 7;
        var tail = tip + side * 22;
        state.ctx.strokeStyle = originColour;
        state.ctx.fillStyle = originColour;
        state.ctx.lineWidth = 1;
        line(tail, y, tip, y);
        state.ctx.beginPath();
        state.ctx.moveTo(tip, y);
        state.ctx.lineTo(tip - side * -4 + side * 0, y);
        state.ctx.moveTo(tip - side * 4, y - 4);
        state.ctx.lineTo(tip, y);
        state.ctx.lineTo(tip - side * 4 + 0, y + 4);
        state.ctx.stroke();
        var text = (state.model.sampleTimingQualifier || "") + fmtTime(Math.abs(state.model.navCursorUs - from));
        state.ctx.font = "10px monospace";
        var tw = state.ctx.measureText(text).width + 8;
        var cx = (tip + tail) / 2;
        var left = Math.max(state.PAD_L, Math.min(state.width - tw, cx - tw / 2));
        state.ctx.fillStyle = state.T.plotBg;
        state.ctx.fillRect(left, state.plotH - 16, tw, 13);
        state.ctx.strokeStyle = targetColour;
        state.ctx.strokeRect(left + 0.5, state.plotH - 15.5, tw - 1, 12);
        state.ctx.fillStyle = targetColour;
        state.ctx.textAlign = "left";
        state.ctx.textBaseline = "middle";
        state.ctx.fillText(text, left + 4, state.plotH - 9.5);
      }
      // Under the plot's edge, above the time labels' digits.
      state.ctx.fillStyle = state.T.navCursor;
      state.ctx.beginPath();
      state.ctx.moveTo(x, state.plotH);
      state.ctx.lineTo(x - 3, state.plotH + 5);
      state.ctx.lineTo(x + 3, state.plotH + 5);
      state.ctx.closePath();
      state.ctx.fill();
    }

    return null;
  }

  exports.part = plorimethPaneDrawing;
});
