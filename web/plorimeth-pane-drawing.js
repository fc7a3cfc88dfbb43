// Waveform drawing: one frame of the plot canvas (grid, overview, traces with their
// envelopes, zero references, off-screen arrows, marker ticks and the navigation cursor).
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneDrawing", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneDrawing(shared) {
    // Inside the function: the pane document gets this function's source text, not the module's.
    var NO_CHANNELS_TEXT = "This recording has no sample channels to plot.";
    shared.draw = draw;
    shared.line = line;
    shared.recordPaint = recordPaint;
    shared.sourceRecord = sourceRecord;
    shared.drawOverview = drawOverview;
    shared.drawTimeAxis = drawTimeAxis;
    shared.drawTrace = drawTrace;
    shared.drawZeroReference = drawZeroReference;
    shared.drawOffscreen = drawOffscreen;
    shared.chevron = chevron;
    shared.timelineHasContexts = timelineHasContexts;
    shared.markerX = markerX;
    shared.drawMarkers = drawMarkers;
    shared.drawNavCursor = drawNavCursor;

    // ---------------------------------------------------------------------------------
    // Waveform.
    function draw(hx, hy) {
      if (!shared.ctx) return;
      beginFrame();
      if (shared.C.drawKind === "meters") {
        shared.drawMeters();
        return;
      }
      var w = shared.win();
      var origin = finiteNumber(shared.model.displayTimeOriginUs) ? shared.model.displayTimeOriginUs : 0;
      drawGrid();
      if (shared.C.overview && w.span > 0) shared.drawOverview(w);
      var seg = segmentCards(shared.annotations, w.start, w.end);
      var cards = drawSegmentCards(seg, w);
      shared.drawTimeAxis(w, origin, cards);
      var active = shared.channels.filter(function (c) {
        return c.channelId === shared.activeId;
      })[0];
      if (active) drawActiveGutter(active);
      recordWaveformPaint(drawChannels(cards, seg));
      shared.ctx.lineWidth = 1;
      if (w.span > 0) drawTriggerMarkers(w);
      if (active && active.visible && shared.usableRange(active)) shared.drawZeroReference(active);
      shared.drawOffscreen();
      var markerXs = shared.drawMarkers(w);
      shared.drawNavCursor(w, markerXs);
      shared.ctx.strokeStyle = shared.T.frame;
      shared.line(0, shared.plotH + 0.5, shared.width, shared.plotH + 0.5);
      shared.drawZeroMarkers();
      var scaled = shared.scaleChannel();
      if (scaled) shared.drawActiveScale(scaled);
      drawNoChannels();
      if (w.span > 0 && (finiteNumber(shared.measure.aUs) || finiteNumber(shared.measure.bUs)))
        shared.drawCalipers(w, seg);
      if (
        shared.identity() &&
        hx !== null &&
        hx !== undefined &&
        hx >= shared.PAD_L &&
        hx <= shared.width &&
        hy >= 0 &&
        hy <= shared.height &&
        w.span > 0
      ) {
        shared.drawHover(hx, hy, w, origin, markerXs);
      }
    }

    // The other panes, the minimap and the canvas's timing help, then a cleared plot.
    function beginFrame() {
      if (shared.detailBox && !shared.detailHeld) shared.detailBox.hidden = true;
      shared.drawSpectrum();
      shared.drawXy();
      if (!shared.minimapDragging) shared.placeMinimap(shared.visibleWindow());
      if (shared.model.sampleTimingHelp) {
        shared.canvas.title = shared.model.sampleTimingHelp;
        shared.canvas.setAttribute("aria-description", shared.model.sampleTimingHelp);
      } else {
        shared.canvas.removeAttribute("title");
        shared.canvas.removeAttribute("aria-description");
      }
      shared.ctx.setTransform(1, 0, 0, 1, 0, 0);
      shared.ctx.globalAlpha = 1;
      shared.ctx.clearRect(0, 0, shared.width, shared.height);
      shared.ctx.fillStyle = shared.T.plotBg;
      shared.ctx.fillRect(0, 0, shared.width, shared.height);
    }

    function drawGrid() {
      shared.ctx.lineWidth = 1;
      shared.ctx.strokeStyle = shared.T.grid;
      var step = Math.max(20, Math.floor(shared.plotH / 4));
      for (var gy = 0; gy <= shared.plotH; gy += step) shared.line(shared.PAD_L, gy + 0.5, shared.width, gy + 0.5);
    }

    // The segment cards in view, filled and framed; answers their spans on the canvas.
    function drawSegmentCards(seg, w) {
      var cards = [];
      if (w.span > 0) {
        seg.cards.forEach(function (card) {
          var x0 = Math.max(shared.PAD_L, shared.timeX(card.startUs, w));
          var x1 = Math.min(shared.width, shared.timeX(card.endUs, w));
          if (x1 > x0) cards.push({ x0: x0, x1: x1, card: card });
        });
      }
      cards.forEach(function (c) {
        shared.ctx.fillStyle = shared.T.freezeFill;
        shared.ctx.fillRect(c.x0, 0, c.x1 - c.x0, shared.plotH);
        shared.ctx.strokeStyle = shared.T.freezeStroke;
        shared.ctx.strokeRect(c.x0 + 0.5, 0.5, c.x1 - c.x0 - 1, shared.plotH - 1);
      });
      return cards;
    }

    // The left gutter tinted and framed in the active channel's colour.
    function drawActiveGutter(active) {
      var ac = shared.channelColor(active, shared.channels.indexOf(active));
      shared.ctx.fillStyle = ac + "0c";
      shared.ctx.fillRect(0, 0, shared.PAD_L, shared.plotH);
      shared.ctx.strokeStyle = ac;
      shared.ctx.strokeRect(0.5, 0.5, shared.PAD_L - 1, shared.plotH - 1);
    }

    // The timeline and the visible traces, clipped to the segment cards when there are any;
    // answers what each trace had to draw.
    function drawChannels(cards, seg) {
      shared.ctx.save();
      if (cards.length) {
        shared.ctx.beginPath();
        cards.forEach(function (c) {
          shared.ctx.rect(c.x0, 0, c.x1 - c.x0, shared.plotH);
        });
        shared.ctx.clip();
      }
      shared.drawTimeline();
      var segmentOf = seg.segments.length
        ? function (p) {
            var found = null;
            for (var i = 0; i < seg.segments.length; i++)
              if (seg.segments[i].startUs <= p.timeUs) found = seg.segments[i].segmentId;
            return found;
          }
        : null;
      var drawnChannels = [];
      shared.channels.forEach(function (c, index) {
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
        shared.ctx.globalAlpha = shared.activeId && c.channelId !== shared.activeId ? 0.35 : 1;
        shared.ctx.lineWidth = c.channelId === shared.activeId ? 2.5 : 1.5;
        shared.drawTrace(c, shared.channelColor(c, index), segmentOf);
        shared.ctx.globalAlpha = 1;
      });
      shared.ctx.restore();
      return drawnChannels;
    }

    function recordWaveformPaint(drawnChannels) {
      shared.drawn = shared.recordPaint(
        "waveform",
        drawnChannels,
        !drawnChannels.some(function (c) {
          return c.data_buckets > 0;
        }),
      );
      shared.drawn.preview = !shared.identity();
      shared.drawn.spectrum = shared.model.spectrum
        ? {
            channel_id: shared.model.spectrum.channelId,
            magnitudes: (shared.model.spectrum.magnitudes || []).length,
            error: Boolean(shared.model.spectrum.error),
          }
        : null;
    }

    function drawTriggerMarkers(w) {
      shared.ctx.strokeStyle = shared.T.annotation;
      shared.annotations.forEach(function (a) {
        if (a.kind !== "trigger_marker") return;
        var x = shared.timeX(a.timeUs, w);
        if (x >= shared.PAD_L && x <= shared.width) shared.line(x, 0, x, shared.plotH);
      });
    }

    // A recording without sample channels (a video alone, scenes alone) still offers the
    // waveform display; its plot says why it stays empty rather than show a bare grid.
    function drawNoChannels() {
      if (shared.channels.length > 0) {
        if (shared.canvas.getAttribute("aria-label") === NO_CHANNELS_TEXT) shared.canvas.removeAttribute("aria-label");
        return;
      }
      shared.canvas.setAttribute("aria-label", NO_CHANNELS_TEXT);
      shared.ctx.save();
      shared.ctx.font = "12px sans-serif";
      shared.ctx.textAlign = "center";
      shared.ctx.textBaseline = "middle";
      var x = shared.PAD_L + shared.plotW / 2;
      var y = shared.plotH / 2;
      var textW = shared.ctx.measureText(NO_CHANNELS_TEXT).width;
      // On a box of its own, so that the grid lines do not run through it.
      shared.ctx.fillStyle = shared.T.plotBg;
      shared.ctx.fillRect(x - textW / 2 - 6, y - 10, textW + 12, 20);
      shared.ctx.fillStyle = shared.T.axisText;
      shared.ctx.fillText(NO_CHANNELS_TEXT, x, y);
      shared.ctx.restore();
    }

    function line(x0, y0, x1, y1) {
      shared.ctx.beginPath();
      shared.ctx.moveTo(x0, y0);
      shared.ctx.lineTo(x1, y1);
      shared.ctx.stroke();
    }

    // The record of a completed paint, read by the self-test through the graph report.
    function recordPaint(renderer, drawnChannels, empty) {
      shared.paints++;
      return {
        sequence: shared.paints,
        renderer: renderer,
        source: shared.sourceRecord(),
        revision: shared.model.source ? shared.model.source.requestToken : null,
        visible_start_us: shared.model.visibleStartUs,
        visible_end_us: shared.model.visibleEndUs,
        plot_left_px: shared.PAD_L,
        channels: drawnChannels,
        empty: empty,
        frozen: false,
      };
    }

    function sourceRecord() {
      var s = shared.model.source;
      return s
        ? {
            replay_id: s.replayId ?? null,
            replay_revision: s.replayRevision ?? null,
            live_session_id: s.liveSessionId ?? null,
          }
        : null;
    }

    function drawOverview(w) {
      var band0 = shared.screenX(shared.PAD_L);
      var band1 = shared.screenX(shared.PAD_L + shared.plotW);
      var regions = [];
      if (band0 > shared.PAD_L + 0.5) regions.push([shared.PAD_L, band0]);
      if (band1 < shared.width - 0.5) regions.push([band1, shared.width]);
      if (!regions.length) return;
      // Each margin is drawn on its own, from the buckets that reach into it: a noisy
      // overview stroked and filled across the whole plot costs the rasteriser every edge
      // on every row even where the clip hides it.
      var series = [];
      shared.channels.forEach(function (c, index) {
        var buckets = shared.C.overview[c.channelId];
        if (!c.visible || !shared.usableRange(c) || !Array.isArray(buckets) || !buckets.length) return;
        var xs = buckets.map(function (b) {
          return shared.screenX(shared.PAD_L + ((b.tStartUs - w.start) / w.span) * shared.plotW);
        });
        series.push({
          c: c,
          colour: shared.channelColor(c, index),
          buckets: buckets,
          xs: xs,
          ordered: xs.every(function (x, i) {
            return i === 0 || x >= xs[i - 1];
          }),
        });
      });
      regions.forEach(function (r) {
        shared.ctx.save();
        shared.ctx.beginPath();
        shared.ctx.rect(r[0], 0, r[1] - r[0], shared.plotH);
        shared.ctx.clip();
        series.forEach(function (o) {
          var c = o.c;
          fillEnvelope(
            shared.ctx,
            o.xs,
            o.buckets.map(function (b) {
              return shared.yOf(c, b.yMax);
            }),
            o.buckets.map(function (b) {
              return shared.yOf(c, b.yMin);
            }),
            o.colour + "0c",
            r,
          );
          var run = o.ordered ? strokedRun(o.xs, r[0], r[1]) : [0, o.xs.length - 1];
          shared.ctx.strokeStyle = o.colour + "88";
          ["yMax", "yMin"].forEach(function (key) {
            shared.ctx.beginPath();
            for (var i = run[0]; i <= run[1]; i++)
              shared.ctx[i > run[0] ? "lineTo" : "moveTo"](o.xs[i], shared.yOf(c, o.buckets[i][key]));
            shared.ctx.stroke();
          });
        });
        shared.ctx.restore();
      });
    }

    function drawTimeAxis(w, origin, cards) {
      shared.ctx.font = "10px monospace";
      shared.ctx.textBaseline = "bottom";
      var label = function (x, text, align) {
        if (x < shared.PAD_L - 0.5 || x > shared.width + 0.5) return;
        shared.ctx.strokeStyle = shared.T.axis;
        shared.line(x + 0.5, 0, x + 0.5, shared.plotH);
        shared.ctx.fillStyle = shared.T.axisText;
        shared.ctx.textAlign = align;
        shared.ctx.fillText(text, align === "left" ? x + 1 : x, shared.height);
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
              shared.timeX(t, w),
              fmtTime(t - c.card.startUs, length / parts),
              k === 0 ? "left" : k === parts ? "right" : "center",
            );
          }
        });
      } else if (!shared.model.segmentedReplay && w.span > 0) {
        [0, 0.25, 0.5, 0.75, 1].forEach(function (f, k) {
          label(
            shared.screenX(shared.PAD_L + f * shared.plotW),
            fmtTime(w.start + f * w.span - origin, w.span / 4),
            k === 0 ? "left" : k === 4 ? "right" : "center",
          );
        });
      }
    }

    function drawTrace(c, colour, segmentOf) {
      var points = c.points || [];
      var xOf = function (p) {
        return shared.screenX(shared.baseX(p));
      };
      if (c.kind === "state") {
        stateChannelPaths(points, xOf, shared.screenX(shared.PAD_L + shared.plotW)).forEach(function (run) {
          var holds = run.holds;
          shared.ctx.beginPath();
          shared.ctx.moveTo(holds[0].x0, shared.plotH);
          holds.forEach(function (h) {
            shared.ctx.lineTo(h.x0, shared.yOf(c, h.value));
            shared.ctx.lineTo(h.x1, shared.yOf(c, h.value));
          });
          shared.ctx.lineTo(holds[holds.length - 1].x1, shared.plotH);
          shared.ctx.closePath();
          shared.ctx.fillStyle = colour + "22";
          shared.ctx.fill();
          shared.ctx.beginPath();
          holds.forEach(function (h, i) {
            shared.ctx[i ? "lineTo" : "moveTo"](h.x0, shared.yOf(c, h.value));
            shared.ctx.lineTo(h.x1, shared.yOf(c, h.value));
          });
          shared.ctx.strokeStyle = colour;
          shared.ctx.stroke();
        });
        return;
      }
      shared.ctx.strokeStyle = shared.T.missing;
      var lw = shared.ctx.lineWidth;
      shared.ctx.lineWidth = 1;
      points.forEach(function (p) {
        if (p.coverage === "missing") shared.line(xOf(p), shared.plotH - 5, xOf(p), shared.plotH);
      });
      shared.ctx.lineWidth = lw;
      waveformRuns(points, segmentOf).forEach(function (run) {
        shared.ctx.strokeStyle = colour;
        if (run.length === 1) {
          var p = run[0];
          var x = xOf(p);
          var top = shared.yOf(c, p.yMax);
          var bottom = shared.yOf(c, p.yMin);
          shared.line(x, Math.min(top, bottom) - 0.5, x, Math.max(top, bottom) + 0.5);
          return;
        }
        fillEnvelope(
          shared.ctx,
          run.map(xOf),
          run.map(function (p) {
            return shared.yOf(c, p.yMax);
          }),
          run.map(function (p) {
            return shared.yOf(c, p.yMin);
          }),
          colour + "33",
        );
        var valueOf = function (p) {
          return finiteNumber(p.yLast) ? p.yLast : (p.yMin + p.yMax) / 2;
        };
        var aggregate = function (p) {
          return Math.abs(shared.yOf(c, p.yMax) - shared.yOf(c, p.yMin)) > 1;
        };
        var vx = [];
        var vy = [];
        var prevY = 0;
        run.forEach(function (p, k) {
          var x = xOf(p);
          var y = shared.yOf(c, valueOf(p));
          if (k > 0 && !(shared.smoothing && !aggregate(p) && !aggregate(run[k - 1]))) {
            vx.push(x);
            vy.push(prevY);
          }
          vx.push(x);
          vy.push(y);
          prevY = y;
        });
        strokePolyline(shared.ctx, vx, vy, colour);
      });
    }

    function drawZeroReference(c) {
      var colour = shared.channelColor(c, shared.channels.indexOf(c));
      shared.ctx.strokeStyle = colour;
      shared.ctx.fillStyle = colour;
      shared.ctx.font = "9px monospace";
      shared.ctx.textAlign = "left";
      if (c.displayMin <= 0 && c.displayMax >= 0) {
        var y = shared.yOf(c, 0);
        shared.ctx.setLineDash([4, 4]);
        shared.line(shared.PAD_L, y, shared.width, y);
        shared.ctx.setLineDash([]);
        shared.ctx.textBaseline = "bottom";
        shared.ctx.fillText("0", shared.PAD_L + 2, y - 1);
      } else {
        var up = c.displayMax < 0;
        var ty = up ? 8 : shared.plotH - 8;
        shared.ctx.beginPath();
        shared.ctx.moveTo(shared.PAD_L + 7, ty + (up ? -4 : 4));
        shared.ctx.lineTo(shared.PAD_L + 3, ty + (up ? 3 : -3));
        shared.ctx.lineTo(shared.PAD_L + 11, ty + (up ? 3 : -3));
        shared.ctx.closePath();
        shared.ctx.fill();
        shared.ctx.textBaseline = "middle";
        shared.ctx.fillText("0", shared.PAD_L + 14, ty);
      }
    }

    function drawOffscreen() {
      var topX = shared.PAD_L + 8;
      var bottomX = shared.PAD_L + 8;
      shared.ctx.font = "10px monospace";
      shared.ctx.textBaseline = "middle";
      shared.ctx.textAlign = "left";
      shared.channels.forEach(function (c, index) {
        if (!c.visible || !shared.usableRange(c)) return;
        var lo = Infinity;
        var hi = -Infinity;
        (c.points || []).forEach(function (p) {
          if (finiteNumber(p.yMin) && p.yMin < lo) lo = p.yMin;
          if (finiteNumber(p.yMax) && p.yMax > hi) hi = p.yMax;
        });
        if (!(lo <= hi)) return;
        var colour = shared.channelColor(c, index);
        shared.ctx.fillStyle = colour;
        if (shared.yOf(c, lo) < 0) {
          shared.chevron(topX, 6, true);
          shared.ctx.fillText(fmtVal(lo), topX + 8, 6);
          topX += 64;
        } else if (shared.yOf(c, hi) > shared.plotH) {
          shared.chevron(bottomX, shared.plotH - 6, false);
          shared.ctx.fillText(fmtVal(hi), bottomX + 8, shared.plotH - 6);
          bottomX += 64;
        }
      });
    }

    function chevron(x, y, up) {
      shared.ctx.beginPath();
      shared.ctx.moveTo(x - 4, y + (up ? 3 : -3));
      shared.ctx.lineTo(x, y + (up ? -3 : 3));
      shared.ctx.lineTo(x + 4, y + (up ? 3 : -3));
      shared.ctx.closePath();
      shared.ctx.fill();
    }

    function timelineHasContexts() {
      var t = shared.model.behaviorTimeline;
      return Boolean(t && t.contexts && t.contexts.length && t.intervals && t.intervals.length);
    }

    function markerX(m, w) {
      return shared.timelineHasContexts() ? shared.timeX(m.timestamp, w) : shared.screenX(shared.baseX(m));
    }

    function drawMarkers(w) {
      var xs = [];
      shared.markers.forEach(function (m) {
        if (!(w.span > 0) && shared.timelineHasContexts()) return;
        var x = shared.markerX(m, w);
        if (x < shared.PAD_L || x > shared.width) return;
        xs.push({ marker: m, x: x });
        shared.ctx.fillStyle = shared.kindColor(m.eventKindId);
        var flagged = m.flags && m.flags.length;
        shared.ctx.fillRect(
          Math.round(x) - (flagged ? 1 : 1),
          shared.plotH + 1,
          flagged ? 3 : 2,
          flagged ? shared.height - shared.plotH - 1 : 10,
        );
      });
      return xs;
    }

    function drawNavCursor(w, markerXs) {
      if (!finiteNumber(shared.model.navCursorUs) || !(w.span > 0)) return;
      var x = null;
      markerXs.forEach(function (mx) {
        if (x === null && mx.marker.timestamp === shared.model.navCursorUs) x = mx.x;
      });
      if (x === null) x = shared.timeX(shared.model.navCursorUs, w);
      if (x < shared.PAD_L || x > shared.width) return;
      var from = shared.model.navJumpFromUs;
      if (finiteNumber(from) && from !== shared.model.navCursorUs) {
        var side = from < shared.model.navCursorUs ? -1 : 1;
        var originColour = shared.model.navJumpFromKindId
          ? shared.kindColor(shared.model.navJumpFromKindId)
          : shared.hexHint(shared.model.navJumpFromColorHint) || shared.T.navCursor;
        var targetColour = shared.model.navCursorKindId
          ? shared.kindColor(shared.model.navCursorKindId)
          : shared.hexHint(shared.model.navCursorColorHint) || shared.T.navCursor;
        var y = shared.plotH + 7.5;
        var tip = x + side * 7;
        var tail = tip + side * 22;
        shared.ctx.strokeStyle = originColour;
        shared.ctx.fillStyle = originColour;
        shared.ctx.lineWidth = 1;
        shared.line(tail, y, tip, y);
        shared.ctx.beginPath();
        shared.ctx.moveTo(tip, y);
        shared.ctx.lineTo(tip - side * -4 + side * 0, y);
        shared.ctx.moveTo(tip - side * 4, y - 4);
        shared.ctx.lineTo(tip, y);
        shared.ctx.lineTo(tip - side * 4 + 0, y + 4);
        shared.ctx.stroke();
        var text = (shared.model.sampleTimingQualifier || "") + fmtTime(Math.abs(shared.model.navCursorUs - from));
        shared.ctx.font = "10px monospace";
        var tw = shared.ctx.measureText(text).width + 8;
        var cx = (tip + tail) / 2;
        var left = Math.max(shared.PAD_L, Math.min(shared.width - tw, cx - tw / 2));
        shared.ctx.fillStyle = shared.T.plotBg;
        shared.ctx.fillRect(left, shared.plotH - 16, tw, 13);
        shared.ctx.strokeStyle = targetColour;
        shared.ctx.strokeRect(left + 0.5, shared.plotH - 15.5, tw - 1, 12);
        shared.ctx.fillStyle = targetColour;
        shared.ctx.textAlign = "left";
        shared.ctx.textBaseline = "middle";
        shared.ctx.fillText(text, left + 4, shared.plotH - 9.5);
      }
      // Under the plot's edge, above the time labels' digits.
      shared.ctx.fillStyle = shared.T.navCursor;
      shared.ctx.beginPath();
      shared.ctx.moveTo(x, shared.plotH);
      shared.ctx.lineTo(x - 3, shared.plotH + 5);
      shared.ctx.lineTo(x + 3, shared.plotH + 5);
      shared.ctx.closePath();
      shared.ctx.fill();
    }

    return null;
  }

  exports.part = plorimethPaneDrawing;
});
