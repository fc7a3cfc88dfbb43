// The canvas script of a pane document: draws the waveform (or the meter tiles), the
// spectrum and XY panes, turns pointer, wheel and keyboard input into optimistic picture
// changes and settled actions for the host, keeps the canvas at its box size and reports it.
// `plorimethPaneRuntime` runs inside the pane document only; the pane surface embeds its
// source after the pure helpers (plorimeth-pane-helpers.js), which it calls by name.
// Everything the document shows of outside text goes in through textContent or attributes.
(function (modules) {
  "use strict";

  function plorimethPaneRuntime(C) {
    var doc = document;
    var q = function (name) {
      return doc.querySelector("[" + name + "]");
    };
    var model = C.model || {};
    var canvas = q("data-plorimeth-canvas");
    var overlay = q("data-plorimeth-overlay");
    var wrap = q("data-plorimeth-canvas-wrap");
    var detailBox = q("data-plorimeth-marker-detail");
    var ctx = canvas ? canvas.getContext("2d") : null;
    var AXIS_H = 14;
    var PAD_L = 30;
    var width = canvas ? canvas.width : 640;
    var height = canvas ? canvas.height : 180;
    var plotH = Math.max(1, height - AXIS_H);
    var plotW = Math.max(1, width - PAD_L);
    var channels = Array.isArray(model.channels) ? model.channels : [];
    var markers = Array.isArray(model.markers) ? model.markers : [];
    var annotations = Array.isArray(model.segmentAnnotations) ? model.segmentAnnotations : [];
    var globalMaxX = 1;
    channels.forEach(function (c) {
      (c.points || []).forEach(function (p) {
        if (p.x > globalMaxX) globalMaxX = p.x;
      });
    });
    var view = { panPx: 0, scale: 1, anchorX: PAD_L };
    var local = {};
    channels.forEach(function (c) {
      local[c.channelId] = { gain: finiteNumber(c.gain) && c.gain > 0 ? c.gain : 1, offset: finiteNumber(c.offset) ? c.offset : 0 };
    });
    var activeId = null;
    channels.forEach(function (c) {
      if (c.active) activeId = c.channelId;
    });
    var smoothing = C.smoothing !== false;
    var measure = C.measure || { aUs: null, bUs: null, aRealUs: null, bRealUs: null };
    var meterPresentation = C.meters || null;
    var xyMarker = C.xyMarker || null;
    var xySelectionUs = C.xySelectionUs;
    var drawn = null;
    var paints = 0;
    var hover = null;
    var pan = null;
    var yDrag = null;
    var zoomTimer = null;
    var gainTimer = null;
    var reportTimer = null;
    var detailHeld = false;
    var detailText = "";
    var minimapPending = null;
    var minimapDragging = false;
    var laneBars = [];
    var identityKey = null;
    var T = {};

    // Every action goes to the host as one message carrying the document's request token.
    var hostApi = window._hostApi || (typeof acquireHostApi === "function" ? acquireHostApi() : null);
    window._hostApi = hostApi;
    window.plorimethPost = function (action, payload) {
      if (!hostApi) return;
      hostApi.postMessage({
        command: "plorimethAction",
        action: action,
        request_token: C.requestToken,
        presentation_origin: window.presentationOrigin === undefined ? null : window.presentationOrigin,
        payload: payload || {},
      });
    };
    var post = function (action, payload) {
      window.plorimethPost(action, payload || {});
    };

    function readTheme() {
      var style = getComputedStyle(doc.body);
      var names = {
        plotBg: "--sx-plot-bg", grid: "--sx-plot-grid", axis: "--sx-plot-axis", axisText: "--sx-plot-text", frame: "--sx-plot-frame",
        missing: "--sx-plot-gap-cue", cursor: "--sx-plot-cursor", annotation: "--sx-plot-annotation", measure: "--sx-plot-measure",
        tagBg: "--sx-plot-tag-bg", tagBgSolid: "--sx-plot-tag-bg-solid", navCursor: "--sx-plot-nav-cursor", freezeFill: "--sx-plot-freeze-fill",
        freezeStroke: "--sx-plot-freeze-stroke", ovViewport: "--sx-plot-ov-viewport", ovHandle: "--sx-plot-ov-handle", ovText: "--sx-plot-ov-text",
        zoneNormal: "--sx-ok-fg", zoneOutside: "--sx-warn-strong", zoneDanger: "--sx-danger-strong",
      };
      for (var key in names) T[key] = style.getPropertyValue(names[key]).trim();
      T.ch = [0, 1, 2, 3].map(function (i) {
        return style.getPropertyValue("--sx-ch-" + i).trim();
      });
      T.mk = [0, 1, 2, 3, 4, 5].map(function (i) {
        return style.getPropertyValue("--sx-mk-" + i).trim();
      });
    }

    function channelColor(c, index) {
      if (typeof c.colorHint === "string" && /^#[0-9a-fA-F]{6}$/.test(c.colorHint)) return c.colorHint;
      return T.ch[index % 4];
    }
    function kindColor(id) {
      return T.mk[markerKindIndex(id)];
    }
    var hexHint = function (v) {
      return typeof v === "string" && /^#[0-9a-fA-F]{3,8}$/.test(v) ? v : null;
    };

    var win = function () {
      var s = finiteNumber(model.visibleStartUs) ? model.visibleStartUs : 0;
      var e = finiteNumber(model.visibleEndUs) ? model.visibleEndUs : 0;
      return { start: s, end: e, span: e - s > 0 ? e - s : 0 };
    };
    var identity = function () {
      return view.scale === 1 && view.panPx === 0;
    };
    var screenX = function (x) {
      return (x - view.anchorX) * view.scale + view.anchorX + view.panPx;
    };
    var timeX = function (t, w) {
      return screenX(PAD_L + ((t - w.start) / w.span) * plotW);
    };
    var baseX = function (p) {
      return PAD_L + (p.x / globalMaxX) * plotW;
    };
    var yOf = function (c, v) {
      var l = local[c.channelId] || { gain: 1, offset: 0 };
      return scaleY(v, c.displayMin, c.displayMax, plotH, l.gain, l.offset);
    };
    var usableRange = function (c) {
      return finiteNumber(c.displayMin) && finiteNumber(c.displayMax) && c.displayMin !== c.displayMax;
    };

    function visibleWindow() {
      var w = win();
      if (!(w.span > 0)) return null;
      return plorimethVisibleWindowFromTransform({ visibleStartUs: w.start, visibleEndUs: w.end }, view, PAD_L, plotW);
    }

    function setText(el, text) {
      if (el) el.textContent = text;
    }

    // ---------------------------------------------------------------------------------
    // Waveform.

    function draw(hx, hy) {
      if (!ctx) return;
      if (detailBox && !detailHeld) detailBox.hidden = true;
      drawSpectrum();
      drawXy();
      if (!minimapDragging) placeMinimap(visibleWindow());
      if (model.sampleTimingHelp) {
        canvas.title = model.sampleTimingHelp;
        canvas.setAttribute("aria-description", model.sampleTimingHelp);
      } else {
        canvas.removeAttribute("title");
        canvas.removeAttribute("aria-description");
      }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.clearRect(0, 0, width, height);
      ctx.fillStyle = T.plotBg;
      ctx.fillRect(0, 0, width, height);
      if (C.drawKind === "meters") {
        drawMeters();
        return;
      }
      var w = win();
      var origin = finiteNumber(model.displayTimeOriginUs) ? model.displayTimeOriginUs : 0;
      ctx.lineWidth = 1;
      ctx.strokeStyle = T.grid;
      var step = Math.max(20, Math.floor(plotH / 4));
      for (var gy = 0; gy <= plotH; gy += step) line(PAD_L, gy + 0.5, width, gy + 0.5);
      if (C.overview && w.span > 0) drawOverview(w);
      var seg = segmentCards(annotations, w.start, w.end);
      var cards = [];
      if (w.span > 0) {
        seg.cards.forEach(function (card) {
          var x0 = Math.max(PAD_L, timeX(card.startUs, w));
          var x1 = Math.min(width, timeX(card.endUs, w));
          if (x1 > x0) cards.push({ x0: x0, x1: x1, card: card });
        });
      }
      cards.forEach(function (c) {
        ctx.fillStyle = T.freezeFill;
        ctx.fillRect(c.x0, 0, c.x1 - c.x0, plotH);
        ctx.strokeStyle = T.freezeStroke;
        ctx.strokeRect(c.x0 + 0.5, 0.5, c.x1 - c.x0 - 1, plotH - 1);
      });
      drawTimeAxis(w, origin, cards);
      var active = channels.filter(function (c) {
        return c.channelId === activeId;
      })[0];
      if (active) {
        var ac = channelColor(active, channels.indexOf(active));
        ctx.fillStyle = ac + "0c";
        ctx.fillRect(0, 0, PAD_L, plotH);
        ctx.strokeStyle = ac;
        ctx.strokeRect(0.5, 0.5, PAD_L - 1, plotH - 1);
      }
      ctx.save();
      if (cards.length) {
        ctx.beginPath();
        cards.forEach(function (c) {
          ctx.rect(c.x0, 0, c.x1 - c.x0, plotH);
        });
        ctx.clip();
      }
      drawTimeline();
      var segmentOf = seg.segments.length
        ? function (p) {
            var found = null;
            for (var i = 0; i < seg.segments.length; i++) if (seg.segments[i].startUs <= p.timeUs) found = seg.segments[i].segmentId;
            return found;
          }
        : null;
      var drawnChannels = [];
      channels.forEach(function (c, index) {
        if (!c.visible) return;
        var points = c.points || [];
        var dataBuckets = 0;
        var missing = 0;
        points.forEach(function (p) {
          if (p.coverage === "missing") missing++;
          else if (finiteNumber(p.yMin) || finiteNumber(p.yMax) || finiteNumber(p.yLast) || finiteNumber(p.yFirst)) dataBuckets++;
        });
        drawnChannels.push({ channel_id: c.channelId, data_buckets: dataBuckets, missing_buckets: missing });
        ctx.globalAlpha = activeId && c.channelId !== activeId ? 0.35 : 1;
        ctx.lineWidth = c.channelId === activeId ? 2.5 : 1.5;
        drawTrace(c, channelColor(c, index), segmentOf);
        ctx.globalAlpha = 1;
      });
      ctx.restore();
      drawn = recordPaint("waveform", drawnChannels, !drawnChannels.some(function (c) {
        return c.data_buckets > 0;
      }));
      drawn.preview = !identity();
      drawn.spectrum = model.spectrum
        ? { channel_id: model.spectrum.channelId, magnitudes: (model.spectrum.magnitudes || []).length, error: Boolean(model.spectrum.error) }
        : null;
      ctx.lineWidth = 1;
      if (w.span > 0) {
        ctx.strokeStyle = T.annotation;
        annotations.forEach(function (a) {
          if (a.kind !== "trigger_marker") return;
          var x = timeX(a.timeUs, w);
          if (x >= PAD_L && x <= width) line(x, 0, x, plotH);
        });
      }
      if (active && active.visible && usableRange(active)) drawZeroReference(active);
      drawOffscreen();
      var markerXs = drawMarkers(w);
      drawNavCursor(w, markerXs);
      ctx.strokeStyle = T.frame;
      line(0, plotH + 0.5, width, plotH + 0.5);
      drawZeroMarkers();
      var scaled = scaleChannel();
      if (scaled) drawActiveScale(scaled);
      if (w.span > 0 && (finiteNumber(measure.aUs) || finiteNumber(measure.bUs))) drawCalipers(w, seg);
      if (identity() && hx !== null && hx !== undefined && hx >= PAD_L && hx <= width && hy >= 0 && hy <= height && w.span > 0) {
        drawHover(hx, hy, w, origin, markerXs);
      }
    }

    function line(x0, y0, x1, y1) {
      ctx.beginPath();
      ctx.moveTo(x0, y0);
      ctx.lineTo(x1, y1);
      ctx.stroke();
    }

    // The record of a completed paint, read by the self-test through the graph report.
    function recordPaint(renderer, drawnChannels, empty) {
      paints++;
      return {
        sequence: paints,
        renderer: renderer,
        source: sourceRecord(),
        revision: model.source ? model.source.requestToken : null,
        visible_start_us: model.visibleStartUs,
        visible_end_us: model.visibleEndUs,
        plot_left_px: PAD_L,
        channels: drawnChannels,
        empty: empty,
        frozen: false,
      };
    }

    function sourceRecord() {
      var s = model.source;
      return s ? { replay_id: s.replayId ?? null, replay_revision: s.replayRevision ?? null, live_session_id: s.liveSessionId ?? null } : null;
    }

    function drawOverview(w) {
      var band0 = screenX(PAD_L);
      var band1 = screenX(PAD_L + plotW);
      var regions = [];
      if (band0 > PAD_L + 0.5) regions.push([PAD_L, band0]);
      if (band1 < width - 0.5) regions.push([band1, width]);
      if (!regions.length) return;
      ctx.save();
      ctx.beginPath();
      regions.forEach(function (r) {
        ctx.rect(r[0], 0, r[1] - r[0], plotH);
      });
      ctx.clip();
      channels.forEach(function (c, index) {
        var buckets = C.overview[c.channelId];
        if (!c.visible || !usableRange(c) || !Array.isArray(buckets) || !buckets.length) return;
        var colour = channelColor(c, index);
        var xs = buckets.map(function (b) {
          return screenX(PAD_L + ((b.tStartUs - w.start) / w.span) * plotW);
        });
        ctx.beginPath();
        buckets.forEach(function (b, i) {
          ctx[i ? "lineTo" : "moveTo"](xs[i], yOf(c, b.yMax));
        });
        for (var i = buckets.length - 1; i >= 0; i--) ctx.lineTo(xs[i], yOf(c, buckets[i].yMin));
        ctx.closePath();
        ctx.fillStyle = colour + "0c";
        ctx.fill();
        ctx.strokeStyle = colour + "88";
        ["yMax", "yMin"].forEach(function (key) {
          ctx.beginPath();
          buckets.forEach(function (b, i) {
            ctx[i ? "lineTo" : "moveTo"](xs[i], yOf(c, b[key]));
          });
          ctx.stroke();
        });
      });
      ctx.restore();
    }

    function drawTimeAxis(w, origin, cards) {
      ctx.font = "10px monospace";
      ctx.textBaseline = "bottom";
      var label = function (x, text, align) {
        if (x < PAD_L - 0.5 || x > width + 0.5) return;
        ctx.strokeStyle = T.axis;
        line(x + 0.5, 0, x + 0.5, plotH);
        ctx.fillStyle = T.axisText;
        ctx.textAlign = align;
        ctx.fillText(text, align === "left" ? x + 1 : x, height);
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
            label(timeX(t, w), fmtTime(t - c.card.startUs, length / parts), k === 0 ? "left" : k === parts ? "right" : "center");
          }
        });
      } else if (!model.segmentedReplay && w.span > 0) {
        [0, 0.25, 0.5, 0.75, 1].forEach(function (f, k) {
          label(screenX(PAD_L + f * plotW), fmtTime(w.start + f * w.span - origin, w.span / 4), k === 0 ? "left" : k === 4 ? "right" : "center");
        });
      }
    }

    function drawTrace(c, colour, segmentOf) {
      var points = c.points || [];
      var xOf = function (p) {
        return screenX(baseX(p));
      };
      if (c.kind === "state") {
        stateChannelPaths(points, xOf, screenX(PAD_L + plotW)).forEach(function (run) {
          var holds = run.holds;
          ctx.beginPath();
          ctx.moveTo(holds[0].x0, plotH);
          holds.forEach(function (h) {
            ctx.lineTo(h.x0, yOf(c, h.value));
            ctx.lineTo(h.x1, yOf(c, h.value));
          });
          ctx.lineTo(holds[holds.length - 1].x1, plotH);
          ctx.closePath();
          ctx.fillStyle = colour + "22";
          ctx.fill();
          ctx.beginPath();
          holds.forEach(function (h, i) {
            ctx[i ? "lineTo" : "moveTo"](h.x0, yOf(c, h.value));
            ctx.lineTo(h.x1, yOf(c, h.value));
          });
          ctx.strokeStyle = colour;
          ctx.stroke();
        });
        return;
      }
      ctx.strokeStyle = T.missing;
      var lw = ctx.lineWidth;
      ctx.lineWidth = 1;
      points.forEach(function (p) {
        if (p.coverage === "missing") line(xOf(p), plotH - 5, xOf(p), plotH);
      });
      ctx.lineWidth = lw;
      waveformRuns(points, segmentOf).forEach(function (run) {
        ctx.strokeStyle = colour;
        if (run.length === 1) {
          var p = run[0];
          var x = xOf(p);
          var top = yOf(c, p.yMax);
          var bottom = yOf(c, p.yMin);
          line(x, Math.min(top, bottom) - 0.5, x, Math.max(top, bottom) + 0.5);
          return;
        }
        ctx.beginPath();
        run.forEach(function (p, i) {
          ctx[i ? "lineTo" : "moveTo"](xOf(p), yOf(c, p.yMax));
        });
        for (var i = run.length - 1; i >= 0; i--) ctx.lineTo(xOf(run[i]), yOf(c, run[i].yMin));
        ctx.closePath();
        ctx.fillStyle = colour + "33";
        ctx.fill();
        var valueOf = function (p) {
          return finiteNumber(p.yLast) ? p.yLast : (p.yMin + p.yMax) / 2;
        };
        var aggregate = function (p) {
          return Math.abs(yOf(c, p.yMax) - yOf(c, p.yMin)) > 1;
        };
        ctx.beginPath();
        var prevY = 0;
        run.forEach(function (p, k) {
          var x = xOf(p);
          var y = yOf(c, valueOf(p));
          if (k === 0) ctx.moveTo(x, y);
          else if (smoothing && !aggregate(p) && !aggregate(run[k - 1])) ctx.lineTo(x, y);
          else {
            ctx.lineTo(x, prevY);
            ctx.lineTo(x, y);
          }
          prevY = y;
        });
        ctx.stroke();
      });
    }

    function drawZeroReference(c) {
      var colour = channelColor(c, channels.indexOf(c));
      ctx.strokeStyle = colour;
      ctx.fillStyle = colour;
      ctx.font = "9px monospace";
      ctx.textAlign = "left";
      if (c.displayMin <= 0 && c.displayMax >= 0) {
        var y = yOf(c, 0);
        ctx.setLineDash([4, 4]);
        line(PAD_L, y, width, y);
        ctx.setLineDash([]);
        ctx.textBaseline = "bottom";
        ctx.fillText("0", PAD_L + 2, y - 1);
      } else {
        var up = c.displayMax < 0;
        var ty = up ? 8 : plotH - 8;
        ctx.beginPath();
        ctx.moveTo(PAD_L + 7, ty + (up ? -4 : 4));
        ctx.lineTo(PAD_L + 3, ty + (up ? 3 : -3));
        ctx.lineTo(PAD_L + 11, ty + (up ? 3 : -3));
        ctx.closePath();
        ctx.fill();
        ctx.textBaseline = "middle";
        ctx.fillText("0", PAD_L + 14, ty);
      }
    }

    function drawOffscreen() {
      var topX = PAD_L + 8;
      var bottomX = PAD_L + 8;
      ctx.font = "10px monospace";
      ctx.textBaseline = "middle";
      ctx.textAlign = "left";
      channels.forEach(function (c, index) {
        if (!c.visible || !usableRange(c)) return;
        var lo = Infinity;
        var hi = -Infinity;
        (c.points || []).forEach(function (p) {
          if (finiteNumber(p.yMin) && p.yMin < lo) lo = p.yMin;
          if (finiteNumber(p.yMax) && p.yMax > hi) hi = p.yMax;
        });
        if (!(lo <= hi)) return;
        var colour = channelColor(c, index);
        ctx.fillStyle = colour;
        if (yOf(c, lo) < 0) {
          chevron(topX, 6, true);
          ctx.fillText(fmtVal(lo), topX + 8, 6);
          topX += 64;
        } else if (yOf(c, hi) > plotH) {
          chevron(bottomX, plotH - 6, false);
          ctx.fillText(fmtVal(hi), bottomX + 8, plotH - 6);
          bottomX += 64;
        }
      });
    }

    function chevron(x, y, up) {
      ctx.beginPath();
      ctx.moveTo(x - 4, y + (up ? 3 : -3));
      ctx.lineTo(x, y + (up ? -3 : 3));
      ctx.lineTo(x + 4, y + (up ? 3 : -3));
      ctx.closePath();
      ctx.fill();
    }

    function timelineHasContexts() {
      var t = model.behaviorTimeline;
      return Boolean(t && t.contexts && t.contexts.length && t.intervals && t.intervals.length);
    }

    function markerX(m, w) {
      return timelineHasContexts() ? timeX(m.timestamp, w) : screenX(baseX(m));
    }

    function drawMarkers(w) {
      var xs = [];
      markers.forEach(function (m) {
        if (!(w.span > 0) && timelineHasContexts()) return;
        var x = markerX(m, w);
        if (x < PAD_L || x > width) return;
        xs.push({ marker: m, x: x });
        ctx.fillStyle = kindColor(m.eventKindId);
        var flagged = m.flags && m.flags.length;
        ctx.fillRect(Math.round(x) - (flagged ? 1 : 1), plotH + 1, flagged ? 3 : 2, flagged ? height - plotH - 1 : 10);
      });
      return xs;
    }

    function drawNavCursor(w, markerXs) {
      if (!finiteNumber(model.navCursorUs) || !(w.span > 0)) return;
      var x = null;
      markerXs.forEach(function (mx) {
        if (x === null && mx.marker.timestamp === model.navCursorUs) x = mx.x;
      });
      if (x === null) x = timeX(model.navCursorUs, w);
      if (x < PAD_L || x > width) return;
      var from = model.navJumpFromUs;
      if (finiteNumber(from) && from !== model.navCursorUs) {
        var side = from < model.navCursorUs ? -1 : 1;
        var originColour = model.navJumpFromKindId ? kindColor(model.navJumpFromKindId) : hexHint(model.navJumpFromColorHint) || T.navCursor;
        var targetColour = model.navCursorKindId ? kindColor(model.navCursorKindId) : hexHint(model.navCursorColorHint) || T.navCursor;
        var y = plotH + 7.5;
        var tip = x + side * 7;
        var tail = tip + side * 22;
        ctx.strokeStyle = originColour;
        ctx.fillStyle = originColour;
        ctx.lineWidth = 1;
        line(tail, y, tip, y);
        ctx.beginPath();
        ctx.moveTo(tip, y);
        ctx.lineTo(tip - side * -4 + side * 0, y);
        ctx.moveTo(tip - side * 4, y - 4);
        ctx.lineTo(tip, y);
        ctx.lineTo(tip - side * 4 + 0, y + 4);
        ctx.stroke();
        var text = (model.sampleTimingQualifier || "") + fmtTime(Math.abs(model.navCursorUs - from));
        ctx.font = "10px monospace";
        var tw = ctx.measureText(text).width + 8;
        var cx = (tip + tail) / 2;
        var left = Math.max(PAD_L, Math.min(width - tw, cx - tw / 2));
        ctx.fillStyle = T.plotBg;
        ctx.fillRect(left, plotH - 16, tw, 13);
        ctx.strokeStyle = targetColour;
        ctx.strokeRect(left + 0.5, plotH - 15.5, tw - 1, 12);
        ctx.fillStyle = targetColour;
        ctx.textAlign = "left";
        ctx.textBaseline = "middle";
        ctx.fillText(text, left + 4, plotH - 9.5);
      }
      // Under the plot's edge, above the time labels' digits.
      ctx.fillStyle = T.navCursor;
      ctx.beginPath();
      ctx.moveTo(x, plotH);
      ctx.lineTo(x - 3, plotH + 5);
      ctx.lineTo(x + 3, plotH + 5);
      ctx.closePath();
      ctx.fill();
    }

    // The channel whose value scale the left edge shows: the active one, else the first shown
    // channel with a range, so that a plot is never drawn without a scale.
    function scaleChannel() {
      var usable = function (c) {
        return c && c.visible && finiteNumber(c.displayMin) && finiteNumber(c.displayMax);
      };
      var active = channels.filter(function (c) {
        return c.channelId === activeId;
      })[0];
      if (activeId !== null) return usable(active) ? active : null;
      return channels.filter(usable)[0] || null;
    }

    var SCALE_ROWS = [[0, "top"], [0.5, "middle"], [1, "bottom"]];

    // The scale's labels with their rows; all differ, whatever the channel's range.
    function scaleLabels(c) {
      var l = local[c.channelId];
      var ys = SCALE_ROWS.map(function (row) {
        return row[0] * plotH;
      });
      var texts = distinctNumberTexts(ys.map(function (y) {
        return valueAtY(y, c.displayMin, c.displayMax, plotH, l.gain, l.offset);
      }), fmtVal);
      return ys.map(function (y, i) {
        var top = SCALE_ROWS[i][1] === "top" ? y : SCALE_ROWS[i][1] === "middle" ? y - 5 : y - 10;
        return { y: y, baseline: SCALE_ROWS[i][1], text: texts[i], top: top, bottom: top + 10 };
      });
    }

    // How far left of the plot a label row must end so that no zero marker covers it.
    function markerReach(label, markers) {
      var reach = 0;
      markers.forEach(function (m) {
        if (m.y + m.h / 2 + 1 >= label.top && m.y - m.h / 2 - 1 <= label.bottom) reach = Math.max(reach, m.offset + m.len + 1);
      });
      return reach;
    }

    // The left pad: wide enough for every scale label beside the zero markers of its row.
    function leftPad() {
      if (!ctx) return 30;
      var c = scaleChannel();
      if (!c) return 30;
      ctx.font = "10px monospace";
      var markers = zeroMarkerLayout();
      var pad = 30;
      scaleLabels(c).forEach(function (label) {
        pad = Math.max(pad, Math.ceil(ctx.measureText(label.text).width) + 3 + markerReach(label, markers) + 2);
      });
      return Math.min(Math.floor(width / 3), pad);
    }

    function drawActiveScale(c) {
      ctx.font = "10px monospace";
      ctx.fillStyle = channelColor(c, channels.indexOf(c));
      ctx.textAlign = "right";
      var markers = zeroMarkerLayout();
      scaleLabels(c).forEach(function (label) {
        ctx.textBaseline = label.baseline;
        var x = PAD_L - 3 - markerReach(label, markers);
        ctx.fillText(label.text, Math.max(ctx.measureText(label.text).width + 1, x), label.y);
      });
    }

    // The zero markers at the left edge: one per shown channel with a range, grouped into bands
    // of rows where their zeros lie close together; `offset` is the tip's distance left of the
    // plot.
    function zeroMarkerLayout() {
      var items = [];
      channels.forEach(function (c, index) {
        if (!c.visible || !usableRange(c)) return;
        var y = Math.min(plotH, Math.max(0, yOf(c, 0)));
        items.push({ c: c, y: y, colour: channelColor(c, index), active: c.channelId === activeId });
      });
      items.sort(function (a, b) {
        return a.y - b.y;
      });
      var bands = [];
      items.forEach(function (item) {
        var band = bands[bands.length - 1];
        if (band && Math.abs(item.y - band[0].y) <= 9) band.push(item);
        else bands.push([item]);
      });
      var markers = [];
      bands.forEach(function (band) {
        band.sort(function (a, b) {
          return (b.active ? 1 : 0) - (a.active ? 1 : 0);
        });
        var rows = Math.ceil(band.length / 4);
        var top = band[0].y - ((rows - 1) * 9) / 2;
        var bottom = top + (rows - 1) * 9;
        if (top < 4) top = 4;
        else if (bottom > plotH - 4) top -= bottom - (plotH - 4);
        if (top < 4 || top + (rows - 1) * 9 > plotH - 4) top = plotH / 2 - ((rows - 1) * 9) / 2;
        band.forEach(function (item, i) {
          markers.push({
            offset: 1 + (i % 4) * 8,
            y: top + Math.floor(i / 4) * 9,
            h: item.active ? 12 : 8,
            len: item.active ? 10 : 7,
            colour: item.colour,
            active: item.active,
          });
        });
      });
      return markers;
    }

    function drawZeroMarkers() {
      zeroMarkerLayout().forEach(function (m) {
        var tip = PAD_L - m.offset;
        ctx.globalAlpha = activeId && !m.active ? 0.35 : 1;
        ctx.fillStyle = m.colour;
        ctx.beginPath();
        ctx.moveTo(tip, m.y);
        ctx.lineTo(tip - m.len, m.y - m.h / 2);
        ctx.lineTo(tip - m.len, m.y + m.h / 2);
        ctx.closePath();
        ctx.fill();
      });
      ctx.globalAlpha = 1;
    }

    function drawCalipers(w, seg) {
      ctx.strokeStyle = T.measure;
      ctx.fillStyle = T.measure;
      ctx.lineWidth = 1;
      ctx.setLineDash([3, 3]);
      var xa = finiteNumber(measure.aUs) ? timeX(measure.aUs, w) : null;
      var xb = finiteNumber(measure.bUs) ? timeX(measure.bUs, w) : null;
      [xa, xb].forEach(function (x) {
        if (x !== null && x >= PAD_L && x <= width) line(x, 0, x, plotH);
      });
      ctx.setLineDash([]);
      if (xa === null || xb === null) return;
      var y = Math.round(plotH / 3) + 0.5;
      var lo = Math.max(PAD_L, Math.min(xa, xb));
      var hi = Math.min(width, Math.max(xa, xb));
      if (hi > lo) {
        var gapSpans = seg.gaps.map(function (g) {
          return [Math.max(lo, timeX(g.startUs, w)), Math.min(hi, timeX(g.endUs, w))];
        }).filter(function (g) {
          return g[1] > g[0];
        });
        line(lo, y, hi, y);
        if (gapSpans.length) {
          ctx.strokeStyle = T.plotBg;
          gapSpans.forEach(function (g) {
            line(g[0], y, g[1], y);
          });
          ctx.strokeStyle = T.measure;
          ctx.setLineDash([3, 3]);
          gapSpans.forEach(function (g) {
            line(g[0], y, g[1], y);
          });
          ctx.setLineDash([]);
        }
        [[lo, 1], [hi, -1]].forEach(function (end) {
          ctx.beginPath();
          ctx.moveTo(end[0], y);
          ctx.lineTo(end[0] + end[1] * 4, y - 4);
          ctx.lineTo(end[0] + end[1] * 4, y + 4);
          ctx.closePath();
          ctx.fill();
        });
      }
      var both = finiteNumber(measure.aRealUs) && finiteNumber(measure.bRealUs);
      var distance = both ? Math.abs(measure.bRealUs - measure.aRealUs) : Math.abs(measure.bUs - measure.aUs);
      var text = (model.sampleTimingQualifier || "") + fmtTime(distance);
      ctx.font = "bold 11px monospace";
      var tw = ctx.measureText(text).width + 8;
      var left = Math.max(PAD_L, Math.min(width - tw, (lo + hi) / 2 - tw / 2));
      ctx.fillStyle = T.plotBg;
      ctx.fillRect(left, y - 19, tw, 15);
      ctx.strokeStyle = T.measure;
      ctx.strokeRect(left + 0.5, y - 18.5, tw - 1, 14);
      ctx.fillStyle = T.measure;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      ctx.fillText(text, left + 4, y - 11.5);
    }

    // ---------------------------------------------------------------------------------
    // Behavior timeline: context rows on top, lane rows below, drawn by time.

    function timelineLayout() {
      var t = model.behaviorTimeline;
      if (!t || !(t.visibleEndUs - t.visibleStartUs > 0)) return null;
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
        return (ga.order || 0) - (gb.order || 0) || cmp(ga.name || "", gb.name || "") || cmp(a.groupId, b.groupId) || a.order - b.order || cmp(a.name, b.name);
      });
      var contextLanes = [];
      (t.contexts || []).forEach(function (c) {
        if (contextLanes.indexOf(c.displayLane) < 0) contextLanes.push(c.displayLane);
      });
      contextLanes.sort(function (a, b) {
        return b - a;
      });
      var rows = contextLanes.length + lanes.length;
      if (!rows) return null;
      return { t: t, groups: groups, lanes: lanes, contextLanes: contextLanes, contexts: contextIds, rowH: plotH / rows };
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
        if (c && contextClass(c) === "thread" && (!found || iv.tStartUs >= found.interval.tStartUs)) found = { interval: iv, context: c };
      }
      return found;
    }

    function drawTimeline() {
      laneBars = [];
      var L = timelineLayout();
      if (!L) {
        rebuildIdentityRow([]);
        return;
      }
      var t = L.t;
      var span = t.visibleEndUs - t.visibleStartUs;
      var tx = function (us) {
        return screenX(PAD_L + ((us - t.visibleStartUs) / span) * plotW);
      };
      var bandH = Math.min(7, Math.max(3, 0.3 * L.rowH));
      var band = function (c, x0, x1) {
        var row = L.contextLanes.indexOf(c.displayLane);
        ctx.fillStyle = c.colorHint || "#888888";
        ctx.fillRect(x0, row * L.rowH + (L.rowH - bandH) / 2, Math.max(1, x1 - x0), bandH);
      };
      ctx.lineWidth = 1;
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
            ctx.globalAlpha = 0.3;
            band(thread.context, x0, x1);
            ctx.globalAlpha = 1;
          }
        }
        ctx.strokeStyle = "rgba(127,127,127,0.28)";
        line(Math.round(x0) + 0.5, 0, Math.round(x0) + 0.5, L.contextLanes.length * L.rowH);
      });
      ctx.strokeStyle = "rgba(127,127,127,0.14)";
      for (var r = 1; r < L.contextLanes.length; r++) line(PAD_L, r * L.rowH, width, r * L.rowH);
      var normal = Math.min(3, Math.max(2, 0.22 * L.rowH));
      var emphasized = model.emphasizedStates || [];
      var entries = L.lanes.map(function (lane, index) {
        var row = L.contextLanes.length + index;
        var thick = emphasized.indexOf(lane.laneId) >= 0 || (lane.legendKey && emphasized.indexOf(lane.legendKey) >= 0);
        return {
          lane: lane,
          row: row,
          y: row * L.rowH + L.rowH / 2,
          lw: thick ? Math.max(normal, Math.min(2 * normal, L.rowH / 2)) : normal,
          colour: lane.colorHint || T.ch[index % 4],
          bars: [],
          group: L.groups[lane.groupId] || null,
        };
      });
      var bar = function (e, x0, x1) {
        ctx.fillStyle = e.colour;
        ctx.fillRect(x0, e.y - e.lw / 2, Math.max(1, x1 - x0), e.lw);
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
        } else members.forEach(function (e) {
          drawLaneRuns(e, tx, bar);
        });
        i = j;
      }
      var previousGroup = null;
      entries.forEach(function (e) {
        var groupStart = e.lane.groupId !== previousGroup;
        ctx.strokeStyle = groupStart ? "rgba(127,127,127,0.34)" : "rgba(127,127,127,0.14)";
        if (e.row > 0) line(PAD_L, e.row * L.rowH, width, e.row * L.rowH);
        if (L.rowH >= 24) {
          var name = (groupStart && e.group && e.group.name ? e.group.name + ": " : "") + (e.lane.name || e.lane.laneId);
          ctx.font = "10px monospace";
          ctx.fillStyle = e.colour;
          ctx.textAlign = "left";
          ctx.textBaseline = "bottom";
          while (name.length > 3 && ctx.measureText(name).width > plotW - 8) name = name.slice(0, -4) + "...";
          ctx.fillText(name, PAD_L + 4, e.y - e.lw / 2 - 1);
        }
        previousGroup = e.lane.groupId;
        laneBars.push(e);
      });
      rebuildIdentityRow(laneBars);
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
        if (bs.some(function (b) {
          return !b || b.missing;
        })) {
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
          ctx.fillStyle = "rgba(40,40,40,0.7)";
          ctx.fillRect(Math.round(x0), Math.min(previous.y, current.y), 1, Math.abs(previous.y - current.y));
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
      var row = q("data-plorimeth-state-identity");
      if (!row) return;
      var key = JSON.stringify(entries.map(function (e) {
        return [e.lane.laneId, e.colour];
      }));
      if (key === identityKey) return;
      identityKey = key;
      row.textContent = "";
      var named = C.navLaneIds || [];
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
        var chip = doc.createElement("button");
        chip.disabled = true;
        chip.className = "sx-identity-chip";
        var swatch = doc.createElement("span");
        swatch.style.cssText = "display:inline-block;width:9px;height:9px;margin-right:4px;background:" + (/^(#[0-9a-fA-F]{3,8}|[a-zA-Z]+|(rgb|rgba|hsl|hsla)\([0-9.,%\s]+\))$/.test(entry.first.colour) ? entry.first.colour : "var(--sx-mk-0)");
        chip.appendChild(swatch);
        chip.appendChild(doc.createTextNode(entry.first.lane.name || entry.first.lane.laneId));
        if (entry.lines.length) chip.title = entry.lines.join("\n");
        row.appendChild(chip);
      });
      row.hidden = order.length === 0 || C.drawKind === "meters";
    }

    // ---------------------------------------------------------------------------------
    // Hover readout.

    function drawHover(hx, hy, w, origin, markerXs) {
      ctx.strokeStyle = T.cursor;
      ctx.lineWidth = 1;
      line(Math.round(hx) + 0.5, 0, Math.round(hx) + 0.5, plotH);
      var time = w.start + ((hx - PAD_L) / plotW) * w.span;
      var pitch = Math.max(6, plotW / globalMaxX);
      var tags = [];
      var active = channels.filter(function (c) {
        return c.channelId === activeId && c.visible;
      })[0];
      channels.forEach(function (c, index) {
        if (!c.visible || !usableRange(c) || (active && c !== active)) return;
        var v = valueAtCursor(c.points || [], hx, pitch, { padL: PAD_L, plotW: plotW, globalMaxX: globalMaxX });
        if (v === null) return;
        var text;
        if (c.kind === "state") {
          var r = Math.round(v);
          var label = (c.stateValues || []).filter(function (s) {
            return s.value === r;
          })[0];
          text = label ? label.label : String(r);
        } else text = fmtReading(c, v) + (c.unit ? " " + c.unit : "");
        tags.push({ y: Math.min(plotH - 7, Math.max(7, yOf(c, v))), text: text, colour: channelColor(c, index) });
      });
      var TL = timelineLayout();
      var rowUnder = TL ? Math.floor(hy / TL.rowH) : -1;
      var laneUnder = false;
      if (hy <= plotH) {
        laneBars.forEach(function (e) {
          var hit = e.bars.some(function (b) {
            return hx >= b[0] - 2 && hx <= b[1] + 2;
          });
          if (!hit) return;
          var text = (e.group && e.group.name ? e.group.name + ": " : "") + (e.lane.name || e.lane.laneId);
          if (e.row === rowUnder) {
            laneUnder = true;
            var details = laneDetails(e.lane);
            if (details) text += "  (" + details + ")";
          }
          if (text.length > 80) text = text.slice(0, 80) + "...";
          tags.push({ y: e.y, text: text, colour: e.colour });
        });
      }
      tags.sort(function (a, b) {
        return a.y - b.y;
      });
      // The top rows belong to the cursor time and the marker or context line under it: value
      // tags start below them and keep 14 px apart.
      var reserved = markerXs.length || (TL && timelineHasContexts()) ? 30 : 16;
      if (tags.length && tags[0].y < reserved + 7) tags[0].y = reserved + 7;
      for (var i = 1; i < tags.length; i++) if (tags[i].y - tags[i - 1].y < 14) tags[i].y = tags[i - 1].y + 14;
      for (var j = tags.length - 1; j >= 0; j--) {
        var floor = j === tags.length - 1 ? plotH - 7 : tags[j + 1].y - 14;
        if (tags[j].y > floor) tags[j].y = floor;
      }
      ctx.font = "11px monospace";
      ctx.textBaseline = "middle";
      ctx.textAlign = "left";
      tags.forEach(function (tag) {
        var tw = ctx.measureText(tag.text).width + 8;
        var x = hx + 6;
        if (x + tw > width) x = hx - 6 - tw;
        x = Math.max(PAD_L, Math.min(width - tw, x));
        ctx.fillStyle = T.tagBgSolid;
        ctx.fillRect(x, tag.y - 7, tw, 14);
        ctx.fillStyle = tag.colour;
        ctx.fillText(tag.text, x + 4, tag.y);
      });
      ctx.fillStyle = T.cursor;
      ctx.textAlign = "left";
      ctx.fillText(fmtTime(time - origin), Math.min(width - 60, hx + 4), 9);
      if (TL && timelineHasContexts() && rowUnder < TL.contextLanes.length && contextReadout(TL, rowUnder, time, hx)) return;
      if (laneUnder) return;
      var nearest = null;
      markerXs.forEach(function (mx) {
        var d = Math.abs(mx.x - hx);
        if (d <= pitch && (!nearest || d < Math.abs(nearest.x - hx))) nearest = mx;
      });
      if (!nearest) return;
      var m = nearest.marker;
      var colour = kindColor(m.eventKindId);
      ctx.globalAlpha = 0.5;
      ctx.strokeStyle = colour;
      line(nearest.x, 0, nearest.x, plotH);
      ctx.globalAlpha = 1;
      var summary = m.payloadSummary ? (m.payloadSummary.length > 24 ? m.payloadSummary.slice(0, 24) + "..." : m.payloadSummary) : "";
      var text = (m.eventKindId || C.eventMarkersText || "") + (summary ? " " + summary : "") + coalescingNote(m);
      if (text.length > 56) text = text.slice(0, 56) + "...";
      ctx.fillStyle = colour;
      ctx.fillText(text, Math.min(width - 60, hx + 4), 23);
      var near = markerXs.filter(function (mx) {
        return Math.abs(mx.x - nearest.x) <= 1;
      }).map(function (mx) {
        return mx.marker;
      });
      if (detailBox && (near.length > 1 || near.some(function (n) {
        return n.payloadSummary;
      }))) {
        near.sort(function (a, b) {
          return a.timestamp - b.timestamp;
        });
        var blocks = near.map(function (n) {
          return (n.eventKindId || C.eventMarkersText || "") + "  " + fmtTime(n.timestamp - origin) + coalescingNote(n) + (n.payloadSummary ? "\n" + n.payloadSummary : "");
        });
        var textAll = blocks.join("\n\n");
        if (textAll !== detailText) {
          detailText = textAll;
          detailBox.textContent = textAll;
          detailBox.scrollTop = 0;
        }
        detailBox.hidden = false;
        var cssX = (hx / width) * canvas.clientWidth;
        var boxW = detailBox.offsetWidth;
        var left = cssX + 2 + boxW > canvas.clientWidth ? cssX - 2 - boxW : cssX + 2;
        detailBox.style.left = Math.max(0, left) + "px";
        detailBox.style.top = "4px";
      }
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
        var thread = threadAt(TL, time, false);
        if (thread && TL.contextLanes.indexOf(thread.context.displayLane) === row) chosen = thread.context;
      }
      var details = laneDetails(chosen, "context_class");
      ctx.fillStyle = chosen.colorHint || "#888888";
      ctx.textAlign = "left";
      ctx.fillText((chosen.name || chosen.contextId) + (details ? "  (" + details + ")" : ""), Math.min(width - 60, hx + 4), 23);
      return true;
    }

    function coalescingNote(m) {
      var note = m.coalescedRawCount > 1 ? " (latest of " + m.coalescedRawCount + ")" : "";
      if (m.flags && m.flags.length) note += " [" + m.flags.join(",") + "]";
      return note;
    }

    // ---------------------------------------------------------------------------------
    // Meter tiles.

    function drawMeters() {
      var tiles = channels.filter(function (c) {
        return c.visible;
      });
      var order = C.meterOrder || [];
      var place = function (c) {
        var i = order.indexOf(c.channelId);
        return i < 0 ? order.length + tiles.indexOf(c) : i;
      };
      tiles = tiles.slice().sort(function (a, b) {
        return place(a) - place(b);
      });
      var out = [];
      if (tiles.length) {
        var L = meterTileLayout(tiles.length, width, height);
        var numericFont = Math.min(34, Math.max(16, Math.floor(L.tileHeight * 0.26)));
        var smallFont = Math.min(24, Math.max(13, Math.floor(L.tileHeight * 0.17)));
        tiles.forEach(function (c, i) {
          var x = (i % L.columns) * L.tileWidth;
          var y = Math.floor(i / L.columns) * L.tileHeight;
          out.push({ channel_id: c.channelId, value_shown: drawTile(c, x, y, L.tileWidth, L.tileHeight, numericFont, smallFont) });
        });
      }
      drawn = recordPaint("meters", out, !out.some(function (t) {
        return t.value_shown;
      }));
    }

    var meterWord = function (key) {
      var words = C.meterText || {};
      return typeof words[key] === "string" ? words[key] : "";
    };

    function zoneStyle(zoneClass) {
      if (zoneClass === "danger") return { colour: T.zoneDanger, dash: [2, 2] };
      if (zoneClass === "outside_normal") return { colour: T.zoneOutside, dash: [6, 3] };
      return { colour: T.zoneNormal, dash: [] };
    }

    // A zone band in its tone and line pattern, so classes differ without colour.
    function strokeZone(zoneClass, path) {
      var zs = zoneStyle(zoneClass);
      ctx.strokeStyle = zs.colour;
      ctx.setLineDash(zs.dash);
      ctx.lineWidth = 3;
      ctx.beginPath();
      path();
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.lineWidth = 1;
    }

    function drawTile(c, x, y, tw, th, numericFont, smallFont) {
      var colour = channelColor(c, channels.indexOf(c));
      var p = meterPresentation;
      var value = p && p.status === "current" && p.values && finiteNumber(p.values[c.channelId]) ? p.values[c.channelId] : null;
      var meterView = p && p.meters ? p.meters[c.channelId] || null : null;
      ctx.setLineDash([]);
      ctx.lineWidth = 1;
      ctx.strokeStyle = T.grid;
      ctx.strokeRect(x + 4.5, y + 4.5, tw - 9, th - 9);
      var footer = y + th - 12;
      ctx.fillStyle = colour;
      ctx.fillRect(x + 12, footer - 5, 10, 10);
      var reserved = 0;
      ctx.font = "bold 11px monospace";
      ((meterView && meterView.zones) || []).forEach(function (z) {
        reserved = Math.max(reserved, ctx.measureText(meterWord(z.zoneClass)).width);
      });
      ctx.save();
      ctx.beginPath();
      ctx.rect(x + 28, footer - 8, Math.max(0, tw - 28 - 14 - reserved - 6), 16);
      ctx.clip();
      ctx.font = "11px monospace";
      ctx.fillStyle = T.axisText;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      ctx.fillText(c.name || c.channelId, x + 28, footer);
      ctx.restore();
      if (value === null) {
        // A tile without a value says so instead of looking unfinished.
        ctx.font = smallFont + "px monospace";
        ctx.fillStyle = T.axisText;
        ctx.textAlign = "left";
        ctx.textBaseline = "middle";
        ctx.fillText(meterWord("none"), x + 14, y + (th - 12) / 2);
        return false;
      }
      var stateLabel = (c.stateValues || []).filter(function (s) {
        return s.value === value;
      })[0];
      var text = stateLabel ? stateLabel.label : fmtReading(c, value) + (c.unit ? " " + c.unit : "");
      var reading = !stateLabel && meterView ? plorimethMeterReading(meterView, value) : null;
      if (reading && reading.zoneClass) {
        var zs = zoneStyle(reading.zoneClass);
        ctx.font = "bold 11px monospace";
        ctx.fillStyle = zs.colour;
        ctx.textAlign = "right";
        ctx.fillText(meterWord(reading.zoneClass), x + tw - 14, footer);
      }
      var stored = (C.meterKinds || {})[c.channelId];
      var kind = (stored === "bar" || stored === "gauge") && reading && th >= 80 ? stored : "numeric";
      if (kind === "numeric") {
        ctx.font = "bold " + numericFont + "px monospace";
        ctx.fillStyle = colour;
        ctx.textAlign = "left";
        ctx.textBaseline = "middle";
        ctx.fillText(text, x + 14, y + (th - 12) / 2);
      } else if (kind === "bar") drawBar(c, colour, meterView, reading, value, text, x, y, tw, th, smallFont);
      else drawGauge(c, colour, meterView, reading, value, text, x, y, tw, th, numericFont);
      return true;
    }

    function observedWords(meterView) {
      if (!meterView.observed) return "";
      var parts = [];
      if (meterWord("min")) parts.push(meterWord("min") + " " + fmtVal(meterView.observed.min));
      if (meterWord("max")) parts.push(meterWord("max") + " " + fmtVal(meterView.observed.max));
      return parts.join("  ");
    }

    function drawBar(c, colour, mv, reading, value, text, x, y, tw, th, smallFont) {
      ctx.font = "bold " + smallFont + "px monospace";
      ctx.fillStyle = colour;
      ctx.textAlign = "left";
      ctx.textBaseline = "middle";
      var rowY = y + 10 + smallFont / 2;
      ctx.fillText(text, x + 14, rowY);
      var bx = x + 14;
      var bw = tw - 28;
      var by = y + th - 46;
      var words = observedWords(mv);
      var textW = ctx.measureText(text).width;
      ctx.font = "9px monospace";
      if (words && textW + ctx.measureText(words).width + 12 <= bw) {
        ctx.fillStyle = T.axisText;
        ctx.textAlign = "right";
        ctx.fillText(words, bx + bw, rowY);
      }
      var fx = function (f) {
        return bx + 1 + f * (bw - 2);
      };
      var span = mv.hi - mv.lo;
      var frac = function (v) {
        return span > 0 ? Math.min(1, Math.max(0, (v - mv.lo) / span)) : 0.5;
      };
      ctx.strokeStyle = T.axis;
      (mv.ticks || []).forEach(function (t) {
        line(fx(frac(t)), by - 3, fx(frac(t)), by);
      });
      ctx.strokeStyle = T.grid;
      ctx.strokeRect(bx + 0.5, by + 0.5, bw - 1, 8);
      var a = fx(reading.anchorFrac);
      var b = fx(reading.frac);
      ctx.fillStyle = colour;
      ctx.fillRect(Math.min(a, b), by + 1, Math.max(1, Math.abs(b - a)), 7);
      if (reading.over) {
        var ex = reading.over === "high" ? bx + bw + 2 : bx - 2;
        var dir = reading.over === "high" ? 1 : -1;
        ctx.beginPath();
        ctx.moveTo(ex, by);
        ctx.lineTo(ex + dir * 5, by + 4.5);
        ctx.lineTo(ex, by + 9);
        ctx.closePath();
        ctx.fill();
      }
      (mv.bands || []).forEach(function (band) {
        strokeZone(band.zoneClass, function () {
          ctx.moveTo(fx(frac(band.from)), by + 12.5);
          ctx.lineTo(fx(frac(band.to)), by + 12.5);
        });
      });
      ctx.setLineDash([]);
      ctx.lineWidth = 1;
      if (mv.observed) {
        ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          ctx.fillRect(fx(frac(v)) - 0.75, by - 4, 1.5, 4);
        });
      }
      if (reading.zeroFrac !== null) {
        ctx.strokeStyle = T.axisText;
        line(fx(reading.zeroFrac), by - 3, fx(reading.zeroFrac), by + 11);
      }
      ctx.font = "9px monospace";
      ctx.fillStyle = T.axisText;
      ctx.textBaseline = "top";
      ctx.textAlign = "left";
      var loText = fmtVal(mv.lo);
      ctx.fillText(loText, bx, by + 21);
      ctx.textAlign = "right";
      var hiText = fmtVal(mv.hi) + (mv.auto && meterWord("auto") ? " " + meterWord("auto") : "");
      ctx.fillText(hiText, bx + bw, by + 21);
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0) {
        var zx = fx(reading.zeroFrac);
        var half = ctx.measureText("0").width / 2;
        if (zx - half > bx + ctx.measureText(loText).width + 6 && zx + half < bx + bw - ctx.measureText(hiText).width - 6) {
          ctx.textAlign = "center";
          ctx.fillText("0", zx, by + 21);
        }
      }
    }

    function drawGauge(c, colour, mv, reading, value, text, x, y, tw, th, numericFont) {
      var valueFont = Math.min(numericFont - 4, Math.max(12, Math.floor(th * 0.16)));
      var clearance = function (r) {
        return Math.max(Math.max(3, 0.07 * r), Math.min(8, Math.max(4, 0.1 * r)) + 3);
      };
      var top = y + 12;
      var bottom = y + th - 21;
      var limit = tw / 2 - 50;
      var room = bottom - top - valueFont;
      var clamp = function (v) {
        return Math.max(12, Math.min(Math.max(12, limit), v));
      };
      var first = clamp(room - 7);
      var r = clamp(room - clearance(first));
      var cx = x + tw / 2;
      var cy = top + r;
      var angle = function (f) {
        return Math.PI * (1 + f);
      };
      var at = function (f, radius) {
        return [cx + Math.cos(angle(f)) * radius, cy + Math.sin(angle(f)) * radius];
      };
      var span = mv.hi - mv.lo;
      var frac = function (v) {
        return span > 0 ? Math.min(1, Math.max(0, (v - mv.lo) / span)) : 0.5;
      };
      ctx.lineWidth = 1.5;
      ctx.strokeStyle = T.axisText;
      ctx.beginPath();
      ctx.arc(cx, cy, r, Math.PI, 2 * Math.PI);
      ctx.stroke();
      var ticks = mv.ticks || [];
      var stepV = ticks.length > 1 ? ticks[1] - ticks[0] : span;
      if (stepV > 0 && span / (stepV / 5) <= 60) {
        ctx.lineWidth = 1;
        ctx.strokeStyle = T.axis;
        for (var k = Math.ceil(mv.lo / (stepV / 5)); k * (stepV / 5) <= mv.hi + 1e-9; k++) {
          var f = frac(k * (stepV / 5));
          var p0 = at(f, r);
          var p1 = at(f, r - Math.max(3, 0.06 * r));
          line(p0[0], p0[1], p1[0], p1[1]);
        }
      }
      ctx.lineWidth = 1.5;
      ctx.strokeStyle = T.axisText;
      var major = Math.max(5, 0.12 * r);
      ticks.concat([mv.lo, mv.hi]).forEach(function (t) {
        var p0 = at(frac(t), r);
        var p1 = at(frac(t), r - major);
        line(p0[0], p0[1], p1[0], p1[1]);
      });
      ctx.font = "9px monospace";
      ctx.fillStyle = T.axisText;
      ctx.textBaseline = "middle";
      if (reading.zeroFrac !== null && mv.lo < 0 && mv.hi > 0 && r >= 28) {
        var zp = at(reading.zeroFrac, r - major - 6);
        ctx.textAlign = "center";
        ctx.fillText("0", zp[0], zp[1]);
      }
      ctx.textAlign = "right";
      ctx.fillText(fmtVal(mv.lo), cx - r - 7, cy);
      ctx.textAlign = "left";
      ctx.fillText(fmtVal(mv.hi) + (mv.auto && meterWord("auto") ? " " + meterWord("auto") : ""), cx + r + 7, cy);
      if (mv.observed) {
        ctx.fillStyle = colour;
        [mv.observed.min, mv.observed.max].forEach(function (v) {
          var a = angle(frac(v));
          var p = at(frac(v), r + 2);
          ctx.beginPath();
          ctx.moveTo(p[0], p[1]);
          ctx.lineTo(p[0] + Math.cos(a - 0.15) * 6, p[1] + Math.sin(a - 0.15) * 6);
          ctx.lineTo(p[0] + Math.cos(a + 0.15) * 6, p[1] + Math.sin(a + 0.15) * 6);
          ctx.closePath();
          ctx.fill();
        });
      }
      (mv.bands || []).forEach(function (band) {
        strokeZone(band.zoneClass, function () {
          ctx.arc(cx, cy, r - major - 4, angle(frac(band.from)), angle(frac(band.to)));
        });
      });
      ctx.setLineDash([]);
      ctx.fillStyle = colour;
      if (reading.over) {
        var end = reading.over === "high" ? [cx + r, cy] : [cx - r, cy];
        ctx.beginPath();
        ctx.moveTo(end[0], end[1] + 3);
        ctx.lineTo(end[0] - 4, end[1] + 9);
        ctx.lineTo(end[0] + 4, end[1] + 9);
        ctx.closePath();
        ctx.fill();
      }
      var hub = Math.max(3, 0.07 * r);
      var tail = Math.min(8, Math.max(4, 0.1 * r));
      var half = Math.max(1.5, 0.035 * r);
      var a = angle(reading.frac);
      var tip = at(reading.frac, r - 3);
      ctx.beginPath();
      ctx.moveTo(tip[0], tip[1]);
      ctx.lineTo(cx + Math.cos(a + Math.PI / 2) * half, cy + Math.sin(a + Math.PI / 2) * half);
      ctx.lineTo(cx - Math.cos(a) * tail, cy - Math.sin(a) * tail);
      ctx.lineTo(cx + Math.cos(a - Math.PI / 2) * half, cy + Math.sin(a - Math.PI / 2) * half);
      ctx.closePath();
      ctx.fill();
      ctx.beginPath();
      ctx.arc(cx, cy, hub, 0, 2 * Math.PI);
      ctx.fill();
      ctx.fillStyle = T.plotBg;
      ctx.beginPath();
      ctx.arc(cx, cy, hub / 2.5, 0, 2 * Math.PI);
      ctx.fill();
      var size = valueFont;
      ctx.font = "bold " + size + "px monospace";
      while (size > 9 && ctx.measureText(text).width > tw - 28) {
        size--;
        ctx.font = "bold " + size + "px monospace";
      }
      var ty = cy + clearance(r) + size / 2;
      ctx.fillStyle = colour;
      ctx.textAlign = "center";
      ctx.fillText(text, cx, ty);
      var words = mv.observed ? [meterWord("min") ? meterWord("min") + " " + fmtVal(mv.observed.min) : "", meterWord("max") ? meterWord("max") + " " + fmtVal(mv.observed.max) : ""] : ["", ""];
      ctx.font = "9px monospace";
      var textW = ctx.measureText(text).width;
      if (words[0] && words[1] && ctx.measureText(words[0]).width + 8 < tw / 2 - textW / 2 - 8 && ctx.measureText(words[1]).width + 8 < tw / 2 - textW / 2 - 8) {
        ctx.fillStyle = T.axisText;
        ctx.textAlign = "left";
        ctx.fillText(words[0], x + 8, ty);
        ctx.textAlign = "right";
        ctx.fillText(words[1], x + tw - 8, ty);
      }
    }

    // ---------------------------------------------------------------------------------
    // Spectrum and XY panes: sized in CSS pixels and scaled by the device pixel ratio.

    function paneContext(el, fallbackW, fallbackH) {
      var ratio = window.devicePixelRatio || 1;
      var cssW = el.clientWidth || fallbackW;
      var cssH = el.clientHeight || fallbackH;
      var bw = Math.round(cssW * ratio);
      var bh = Math.round(cssH * ratio);
      if (el.width !== bw) el.width = bw;
      if (el.height !== bh) el.height = bh;
      var c2 = el.getContext("2d");
      c2.setTransform(ratio, 0, 0, ratio, 0, 0);
      c2.fillStyle = T.plotBg;
      c2.fillRect(0, 0, cssW, cssH);
      return { c: c2, w: cssW, h: cssH };
    }

    function drawSpectrum() {
      var pane = q("data-plorimeth-spectrum-pane");
      if (!pane) return;
      var s = model.spectrum;
      if (!s) {
        pane.hidden = true;
        return;
      }
      pane.hidden = false;
      var text = C.text || {};
      var title = (text.spectrumPaneTitle || "Spectrum") + " -- " + (s.channelName || s.channelId || "");
      if (!s.error && finiteNumber(s.peakFrequencyHz)) title += "   |   peak " + (model.estimateQualifier || "") + spectrumFrequencyText(s.peakFrequencyHz);
      if (finiteNumber(s.windowStartUs) && finiteNumber(s.windowEndUs)) {
        title += "   (" + (s.windowStartUs / 1e6).toFixed(1) + " s-" + (s.windowEndUs / 1e6).toFixed(1) + " s " + (s.windowSource === "caliper" ? "caliper" : "visible") + ")";
      }
      var titleEl = q("data-plorimeth-spectrum-title");
      setText(titleEl, title);
      var help = [model.estimateHelp, model.sampleTimingHelp].filter(Boolean).join(" ");
      if (titleEl) {
        if (help) {
          titleEl.title = help;
          titleEl.setAttribute("aria-label", title + ". " + help);
        } else {
          titleEl.removeAttribute("title");
          titleEl.removeAttribute("aria-label");
        }
      }
      setText(q("data-plorimeth-spectrum-axis"), (text.spectrumFrequencyAxis || "Frequency (Hz)") + "       " + (text.spectrumMagnitudeAxis || "Magnitude") + (s.unit ? " (" + s.unit + ")" : ""));
      var el = q("data-plorimeth-spectrum-canvas");
      if (!el) return;
      var P = paneContext(el, 300, 120);
      var c2 = P.c;
      var notes = q("data-plorimeth-spectrum-notes");
      c2.font = "12px sans-serif";
      if (s.error) {
        setText(notes, String(s.error));
        c2.fillStyle = T.axisText || "#c8d0d4";
        c2.textBaseline = "middle";
        c2.fillText(String(s.error), 8, P.h / 2);
        return;
      }
      setText(notes, (s.notes || []).join("; "));
      var mags = s.magnitudes || [];
      if (mags.length < 2) return;
      var nyquist = s.nyquistHz > 0 ? s.nyquistHz : 1;
      var topValue = 0;
      for (var i = 1; i < mags.length; i++) if (mags[i] > topValue) topValue = mags[i];
      if (!(topValue > 0)) topValue = 1;
      // The magnitude labels stand left of the plot, clear of the bars and the peak line.
      c2.font = "10px sans-serif";
      var left = Math.max(36, Math.ceil(c2.measureText(fmtVal(topValue)).width) + 6);
      var pw = P.w - left;
      var ph = P.h - 18;
      c2.strokeStyle = T.grid;
      c2.lineWidth = 1;
      var gridStep = Math.max(20, ph / 3);
      for (var gy = ph; gy >= 0; gy -= gridStep) {
        c2.beginPath();
        c2.moveTo(left, gy + 0.5);
        c2.lineTo(P.w, gy + 0.5);
        c2.stroke();
      }
      c2.strokeStyle = "#5fb3d4";
      c2.beginPath();
      mags.forEach(function (m, k) {
        var bx = left + (k / (mags.length - 1)) * pw;
        var h = Math.min(ph, (Math.max(0, m) / topValue) * ph);
        c2.moveTo(bx, ph);
        c2.lineTo(bx, ph - h);
      });
      c2.stroke();
      c2.strokeStyle = T.axis;
      c2.beginPath();
      c2.moveTo(left, ph + 0.5);
      c2.lineTo(P.w, ph + 0.5);
      c2.stroke();
      var labelColour = T.axisText || "#c8d0d4";
      c2.fillStyle = labelColour;
      c2.font = "10px sans-serif";
      c2.textBaseline = "top";
      c2.textAlign = "center";
      var step = spectrumTickStep(nyquist);
      for (var f = 0; f <= nyquist * (1 + 1e-6); f += step) {
        var fxp = left + (f / nyquist) * pw;
        c2.beginPath();
        c2.moveTo(fxp, ph);
        c2.lineTo(fxp, ph + 3);
        c2.stroke();
        var tickText = spectrumFrequencyText(f);
        var half = c2.measureText(tickText).width / 2;
        c2.fillText(tickText, Math.min(P.w - half - 1, Math.max(left + half, fxp)), ph + 4);
      }
      if (finiteNumber(s.peakFrequencyHz) && nyquist > 0) {
        var px = left + Math.min(1, s.peakFrequencyHz / nyquist) * pw;
        c2.strokeStyle = "#d4a25f";
        c2.beginPath();
        c2.moveTo(px, 0);
        c2.lineTo(px, ph);
        c2.stroke();
        c2.font = "bold 10px sans-serif";
        c2.textAlign = "left";
        var peakText = spectrumFrequencyText(s.peakFrequencyHz);
        var peakW = c2.measureText(peakText).width;
        var peakX = px + 4 + peakW + 1 <= P.w ? px + 4 : px - 4 - peakW;
        // On a box of its own, so that grid lines and bars do not run through it.
        c2.fillStyle = T.plotBg;
        c2.fillRect(peakX - 2, 0, peakW + 4, 12);
        c2.fillStyle = "#d4a25f";
        c2.fillText(peakText, peakX, 1);
      }
      c2.fillStyle = labelColour;
      c2.font = "10px sans-serif";
      c2.textAlign = "right";
      c2.textBaseline = "top";
      c2.fillText(fmtVal(topValue), left - 3, 0);
      c2.textBaseline = "bottom";
      c2.fillText("0", left - 3, ph);
    }

    function drawXy() {
      var xy = model.xy;
      var el = q("data-plorimeth-xy-canvas");
      if (!xy || !xy.xChannelId || !xy.yChannelId || !el) return;
      setText(q("data-plorimeth-xy-cursor-text"), finiteNumber(xySelectionUs) ? (xySelectionUs / 1e6).toFixed(3) + " s" : "");
      var P = paneContext(el, 300, 200);
      var c2 = P.c;
      var L = 52;
      var rows = xy.points || [];
      var b = xy.bounds;
      if (rows.length && !b) {
        b = { xMin: Infinity, xMax: -Infinity, yMin: Infinity, yMax: -Infinity };
        rows.forEach(function (r) {
          b.xMin = Math.min(b.xMin, r[1]);
          b.xMax = Math.max(b.xMax, r[1]);
          b.yMin = Math.min(b.yMin, r[2]);
          b.yMax = Math.max(b.yMax, r[2]);
        });
      }
      var widen = function (lo, hi) {
        var span = hi - lo;
        if (!(span > 0)) {
          span = Math.abs(lo) / 10 || 1;
          lo -= span / 2;
          hi = lo + span;
        }
        return [lo - span * 0.05, hi + span * 0.05];
      };
      var xr = rows.length ? widen(b.xMin, b.xMax) : null;
      var yr = rows.length ? widen(b.yMin, b.yMax) : null;
      var quarters = [0, 1, 2, 3, 4];
      var xTexts = xr ? distinctNumberTexts(quarters.map(function (k) {
        return xr[0] + (k / 4) * (xr[1] - xr[0]);
      }), xyNumberText) : [];
      var yTexts = yr ? distinctNumberTexts(quarters.map(function (k) {
        return yr[1] - (k / 4) * (yr[1] - yr[0]);
      }), xyNumberText) : [];
      // The y labels sit between the rotated axis title and the plot.
      c2.font = "10px sans-serif";
      yTexts.forEach(function (t) {
        L = Math.max(L, Math.ceil(c2.measureText(t).width) + 24);
      });
      var B = 30;
      var TOP = 8;
      var R = 10;
      var pw = P.w - L - R;
      var ph = P.h - TOP - B;
      var labelColour = T.axisText || "#c8d0d4";
      c2.font = "10px sans-serif";
      c2.fillStyle = labelColour;
      c2.textAlign = "center";
      c2.textBaseline = "bottom";
      c2.fillText("X: " + (xy.xName || xy.xChannelId) + (xy.xUnit ? " (" + xy.xUnit + ")" : ""), L + pw / 2, P.h - 4);
      c2.save();
      c2.translate(11, TOP + ph / 2);
      c2.rotate(-Math.PI / 2);
      c2.textBaseline = "middle";
      c2.fillText("Y: " + (xy.yName || xy.yChannelId) + (xy.yUnit ? " (" + xy.yUnit + ")" : ""), 0, 0);
      c2.restore();
      c2.strokeStyle = T.axis;
      c2.strokeRect(L + 0.5, TOP + 0.5, pw, ph);
      if (!rows.length) return;
      var X = function (v) {
        return L + ((v - xr[0]) / (xr[1] - xr[0])) * pw;
      };
      var Y = function (v) {
        return TOP + ph - ((v - yr[0]) / (yr[1] - yr[0])) * ph;
      };
      c2.strokeStyle = T.grid;
      c2.lineWidth = 1;
      c2.fillStyle = labelColour;
      for (var k = 0; k <= 4; k++) {
        var gx = L + (k / 4) * pw;
        var gy = TOP + (k / 4) * ph;
        c2.beginPath();
        c2.moveTo(gx, TOP);
        c2.lineTo(gx, TOP + ph);
        c2.moveTo(L, gy);
        c2.lineTo(L + pw, gy);
        c2.stroke();
        c2.textAlign = "center";
        c2.textBaseline = "top";
        var xw = c2.measureText(xTexts[k]).width / 2;
        c2.fillText(xTexts[k], Math.min(P.w - xw - 1, Math.max(L + xw, gx)), TOP + ph + 2);
        c2.textAlign = "right";
        c2.textBaseline = k === 0 ? "top" : k === 4 ? "bottom" : "middle";
        c2.fillText(yTexts[k], L - 3, gy);
      }
      c2.strokeStyle = "#5fb3d4";
      c2.fillStyle = "#5fb3d4";
      c2.lineWidth = 1.2;
      c2.beginPath();
      rows.forEach(function (r, i) {
        if (i === 0 || r[3] !== 0) c2.moveTo(X(r[1]), Y(r[2]));
        else c2.lineTo(X(r[1]), Y(r[2]));
      });
      c2.stroke();
      rows.forEach(function (r, i) {
        var next = rows[i + 1];
        if (r[3] !== 0 && (!next || next[3] !== 0)) {
          c2.beginPath();
          c2.arc(X(r[1]), Y(r[2]), 1.5, 0, 2 * Math.PI);
          c2.fill();
        }
      });
      var m = xyMarker;
      var src = model.source && model.source.replayId;
      if (m && m.status === "current" && finiteNumber(m.x) && finiteNumber(m.y) && m.xChannelId === xy.xChannelId && m.yChannelId === xy.yChannelId && (!src || m.replayId === src) && m.cursorUs >= xy.windowStartUs && m.cursorUs < xy.windowEndUs && m.cursorUs === xySelectionUs) {
        c2.beginPath();
        c2.arc(X(m.x), Y(m.y), 4.5, 0, 2 * Math.PI);
        c2.fillStyle = "#d4a25f";
        c2.fill();
        c2.lineWidth = 1.5;
        c2.strokeStyle = T.plotBg;
        c2.stroke();
      }
    }

    var xyFrame = null;
    window.plorimethXyCursor = function (slider, commit) {
      var value = Number(slider.value);
      if (!isFinite(value)) return;
      xySelectionUs = value;
      setText(q("data-plorimeth-xy-cursor-text"), (value / 1e6).toFixed(3) + " s");
      model.navCursorUs = value;
      model.navJumpFromUs = null;
      if (xyFrame === null) {
        xyFrame = requestAnimationFrame(function () {
          xyFrame = null;
          draw(null, null);
        });
      }
      post("xyCursor", { cursor_us: value, commit: Boolean(commit) });
    };

    // ---------------------------------------------------------------------------------
    // Minimap.

    var minimap = q("data-plorimeth-minimap");
    var minimapWindow = q("data-plorimeth-minimap-window");

    function placeMinimap(target) {
      if (!minimapWindow || !C.minimapExtent) return;
      var g = target ? plorimethMinimapWindowGeometry(C.minimapExtent, target.visibleStartUs, target.visibleEndUs) : null;
      minimapWindow.style.left = (g ? g.left * 100 : 0).toFixed(3) + "%";
      minimapWindow.style.width = (g ? g.width * 100 : 100).toFixed(3) + "%";
    }

    if (minimap && C.minimapExtent) {
      var minimapMove = function (e) {
        var rect = minimap.getBoundingClientRect();
        var w = win();
        var current = visibleWindow() || { visibleStartUs: w.start, visibleEndUs: w.end };
        var t = minimapTarget((e.clientX - rect.left) / Math.max(1, rect.width), C.minimapExtent, current.visibleEndUs - current.visibleStartUs);
        minimapPending = { visibleStartUs: t.startUs, visibleEndUs: t.endUs };
        var g = plorimethMinimapWindowGeometry(C.minimapExtent, t.startUs, t.endUs);
        if (g && minimapWindow) {
          minimapWindow.style.left = (g.left * 100).toFixed(3) + "%";
          minimapWindow.style.width = (g.width * 100).toFixed(3) + "%";
        }
        if (w.span > 0) {
          var span = t.endUs - t.startUs;
          view.scale = w.span / span;
          view.anchorX = PAD_L;
          view.panPx = (-(t.startUs - w.start) / w.span) * plotW * view.scale;
          draw(null, null);
        }
      };
      var minimapEnd = function () {
        if (!minimapDragging) return;
        minimapDragging = false;
        if (minimapPending) post("setTimeViewport", { visible_start_us: minimapPending.visibleStartUs, visible_end_us: minimapPending.visibleEndUs });
      };
      minimap.addEventListener("pointerdown", function (e) {
        minimapDragging = true;
        if (minimap.setPointerCapture) minimap.setPointerCapture(e.pointerId);
        minimapMove(e);
        e.preventDefault();
      });
      minimap.addEventListener("pointermove", function (e) {
        if (minimapDragging) minimapMove(e);
      });
      minimap.addEventListener("pointerup", function (e) {
        if (minimapDragging) minimapMove(e);
        minimapEnd();
      });
      minimap.addEventListener("pointercancel", minimapEnd);
    }

    // ---------------------------------------------------------------------------------
    // Gestures on the main canvas.

    function devicePoint(e) {
      var rect = canvas.getBoundingClientRect();
      return {
        x: ((e.clientX - rect.left) * width) / Math.max(1, rect.width),
        y: ((e.clientY - rect.top) * height) / Math.max(1, rect.height),
      };
    }

    function settleTime() {
      var w = win();
      if (!(w.span > 0) || identity()) return;
      var v = visibleWindow();
      if (!v) return;
      if (v.visibleStartUs === w.start && v.visibleEndUs === w.end) {
        view = { panPx: 0, scale: 1, anchorX: PAD_L };
        draw(null, null);
        return;
      }
      post("setTimeViewport", { visible_start_us: v.visibleStartUs, visible_end_us: v.visibleEndUs });
    }

    function postChannel(id, extra) {
      var l = local[id];
      var payload = { channel_id: id, gain: l.gain, offset: l.offset, auto: l.gain === 1 };
      if (extra) payload.silent = true;
      post("setChannelDisplay", payload);
    }

    if (canvas) {
      canvas.addEventListener("pointermove", function (e) {
        var p = devicePoint(e);
        hover = p;
        if (yDrag) {
          local[yDrag.id].offset = Math.min(4, Math.max(-4, yDrag.offset - (p.y - yDrag.y) / plotH));
          draw(null, null);
        } else if (pan) {
          view.panPx = pan.panPx + (p.x - pan.x);
          draw(null, null);
        } else {
          canvas.style.cursor = p.y <= plotH && p.x >= PAD_L ? "grab" : p.y <= plotH && activeId ? "ns-resize" : "default";
          draw(p.x, p.y);
        }
      });
      canvas.addEventListener("pointerdown", function (e) {
        var p = devicePoint(e);
        if (p.y > plotH) return;
        if (p.x < PAD_L) {
          if (!activeId) return;
          yDrag = { id: activeId, y: p.y, offset: local[activeId].offset };
          canvas.style.cursor = "ns-resize";
        } else {
          if (!(win().span > 0)) return;
          pan = { x: p.x, panPx: view.panPx };
          canvas.style.cursor = "grabbing";
        }
        if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
        e.preventDefault();
      });
      window.addEventListener("pointerup", function () {
        if (yDrag) {
          var id = yDrag.id;
          yDrag = null;
          postChannel(id, false);
        } else if (pan) {
          pan = null;
          canvas.style.cursor = "grab";
          settleTime();
        }
      });
      canvas.addEventListener(
        "wheel",
        function (e) {
          var p = devicePoint(e);
          if (p.y > plotH) return;
          var up = e.deltaY < 0;
          if (p.x < PAD_L) {
            if (!activeId) return;
            e.preventDefault();
            var l = local[activeId];
            l.gain = Math.min(20, Math.max(0.1, up ? l.gain * 1.2 : l.gain / 1.2));
            draw(null, null);
            var id = activeId;
            clearTimeout(gainTimer);
            gainTimer = setTimeout(function () {
              gainTimer = null;
              postChannel(id, false);
            }, 200);
            return;
          }
          if (!(win().span > 0)) return;
          e.preventDefault();
          view = zoomStep(view, p.x, up);
          draw(null, null);
          clearTimeout(zoomTimer);
          zoomTimer = setTimeout(function () {
            zoomTimer = null;
            settleTime();
          }, 200);
        },
        { passive: false },
      );
      canvas.addEventListener("pointerleave", function (e) {
        if (detailBox && !detailBox.hidden && e.relatedTarget && detailBox.contains(e.relatedTarget)) detailHeld = true;
        hover = null;
        canvas.style.cursor = "default";
        draw(null, null);
      });
      if (detailBox) {
        detailBox.addEventListener("pointerleave", function (e) {
          detailHeld = false;
          if (!(e.relatedTarget && canvas.contains(e.relatedTarget))) detailBox.hidden = true;
        });
      }
      canvas.addEventListener("dblclick", function (e) {
        if (C.mode !== "replay") return;
        var p = devicePoint(e);
        var w = win();
        if (p.y > plotH || p.x < PAD_L || !(w.span > 0)) return;
        var base = (p.x - view.anchorX - view.panPx) / view.scale + view.anchorX;
        var t = w.start + ((base - PAD_L) / plotW) * w.span;
        var probe = segmentProbe(segmentCards(annotations, w.start, w.end).segments, t);
        if (probe.gap) return;
        post("measurePoint", { t_us: t, real_us: probe.realUs });
      });
    }

    // Active channel fields: a typed value is stored without a new document (silent).
    var editCancelled = false;
    window.plorimethCommitChannelField = function (id) {
      if (editCancelled) {
        editCancelled = false;
        return;
      }
      var l = local[id];
      if (!l) return;
      var gainField = q("data-plorimeth-channel-gain");
      var offsetField = q("data-plorimeth-channel-offset");
      var next = commitChannelFields(gainField ? gainField.value : "", offsetField ? offsetField.value : "", l);
      l.gain = next.gain;
      l.offset = next.offset;
      if (gainField) gainField.value = String(Math.round(l.gain * 100) / 100) + "x";
      if (offsetField) offsetField.value = String(Math.round(l.offset * 100) / 100);
      var reset = q("data-plorimeth-channel-reset");
      if (reset) reset.setAttribute("data-plorimeth-set", l.gain !== 1 || l.offset !== 0 ? "1" : "0");
      draw(null, null);
      postChannel(id, true);
    };
    window.plorimethChannelFieldKey = function (e, id, field) {
      if (e.key === "Enter") {
        e.preventDefault();
        e.target.blur();
      } else if (e.key === "Escape") {
        e.preventDefault();
        var l = local[id];
        e.target.value = field === "gain" ? String(Math.round(l.gain * 100) / 100) + "x" : String(Math.round(l.offset * 100) / 100);
        editCancelled = true;
        e.target.blur();
      }
    };

    // ---------------------------------------------------------------------------------
    // Size of the canvas and its report.

    function resize() {
      if (!wrap || !canvas) return;
      var rect = wrap.getBoundingClientRect();
      var cssW = Math.round(rect.width);
      var cssH = Math.round(rect.height);
      if (!cssW || !cssH) return;
      var ratio = Math.min(4, Math.max(1, window.devicePixelRatio || 1));
      var dw = Math.round(Math.min(8192, Math.max(80, cssW)) * ratio);
      var dh = Math.round(Math.min(800, Math.max(120, cssH)) * ratio);
      if (dw === canvas.width && dh === canvas.height) return;
      canvas.width = dw;
      canvas.height = dh;
      if (overlay) {
        overlay.width = dw;
        overlay.height = dh;
      }
      width = dw;
      height = dh;
      plotH = Math.max(1, height - AXIS_H);
      PAD_L = leftPad();
      plotW = Math.max(1, width - PAD_L);
      view.anchorX = PAD_L;
      draw(hover && !pan && !yDrag ? hover.x : null, hover ? hover.y : null);
    }

    function report() {
      if (!wrap) return;
      var rect = wrap.getBoundingClientRect();
      var w = Math.round(rect.width);
      var h = Math.round(rect.height);
      if (w > 0 && h > 0) post("reportViewport", { plot_pixel_width: w, plot_pixel_height: h, device_pixel_ratio: window.devicePixelRatio || 1 });
    }

    function scheduleReport() {
      clearTimeout(reportTimer);
      reportTimer = setTimeout(function () {
        reportTimer = null;
        report();
      }, 160);
    }

    function armRatioQuery() {
      if (!window.matchMedia) return;
      var mq = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
      var once = function () {
        if (mq.removeEventListener) mq.removeEventListener("change", once);
        resize();
        scheduleReport();
        armRatioQuery();
      };
      if (mq.addEventListener) mq.addEventListener("change", once);
    }

    // ---------------------------------------------------------------------------------
    // Messages from the host, reports for the self-test, slider keys.

    window.addEventListener("message", function (e) {
      var m = e.data || {};
      if (m.command === "plorimethReplayMeters") {
        var p = m.presentation;
        if (C.drawKind !== "meters" || !p || p.replayId !== C.selectedReplayId) return;
        meterPresentation = p;
        var slider = q("data-plorimeth-meter-cursor");
        setText(q("data-plorimeth-meter-cursor-text"), p.cursor || "");
        if (slider) {
          if (meterPending === null || meterPending === p.cursorUs) {
            if (meterPending === p.cursorUs) meterPending = null;
            slider.value = String(p.cursorUs);
          }
        }
        draw(null, null);
      } else if (m.command === "plorimethXyMarker") {
        xyMarker = m.marker || null;
        drawXy();
      } else if (m.command === "plorimethOverview") {
        C.overview = m.overview || null;
        draw(null, null);
      }
    });

    var meterPending = null;
    var meterSlider = q("data-plorimeth-meter-cursor");
    if (meterSlider) {
      var meterTimer = null;
      var meterLastSent = 0;
      var sendMeter = function () {
        meterTimer = null;
        meterLastSent = Date.now();
        meterPending = Number(meterSlider.value);
        post("meterCursor", { cursor_us: meterPending });
      };
      meterSlider.addEventListener("input", function () {
        var wait = 60 - (Date.now() - meterLastSent);
        if (wait <= 0) sendMeter();
        else if (meterTimer === null) meterTimer = setTimeout(sendMeter, wait);
      });
      // A release sends at once, unless the move before it already sent this position.
      meterSlider.addEventListener("change", function () {
        var waiting = meterTimer !== null;
        clearTimeout(meterTimer);
        if (waiting || meterPending !== Number(meterSlider.value)) sendMeter();
        else meterTimer = null;
      });
    }

    var envelope = function (value) {
      if (C.mode === "replay" && !model.source) return { state: "unavailable", source: null, revision: null, value: null, reason: "no_graph" };
      return { state: "applied", source: sourceRecord(), revision: model.source ? model.source.requestToken : null, value: value, reason: null };
    };

    window.presentationParts = window.presentationParts || {};
    window.presentationParts.graph = function () {
      var v = visibleWindow();
      var displays = {};
      channels.forEach(function (c) {
        displays[c.channelId] = { gain: local[c.channelId].gain, offset: local[c.channelId].offset, coupling: c.coupling, visible: c.visible, auto: c.auto };
      });
      var ranges = {};
      var meters = (meterPresentation && meterPresentation.meters) || {};
      for (var id in meters) ranges[id] = { lo: meters[id].lo, hi: meters[id].hi, auto: meters[id].auto };
      return envelope({
        mode: C.mode,
        frozen: false,
        gesture_active: !identity() || zoomTimer !== null || Boolean(pan) || Boolean(yDrag) || minimapDragging,
        channels: channels.filter(function (c) {
          return c.visible;
        }).map(function (c) {
          return c.channelId;
        }),
        channel_display: displays,
        active_channel_id: activeId,
        horizontal_mode: "roll",
        display_mode: C.drawKind === "meters" ? "meters" : "waveform",
        trace_smoothing: smoothing,
        meter_kinds: C.meterKinds || {},
        meter_order: C.meterOrder || [],
        visible_start_us: v ? v.visibleStartUs : model.visibleStartUs,
        visible_end_us: v ? v.visibleEndUs : model.visibleEndUs,
        autoscale: !model.display || model.display.autoscale !== false,
        common_scale: Boolean(model.display && model.display.commonScale),
        spectrum_channel_id: model.spectrum ? model.spectrum.channelId : null,
        meter_ranges: ranges,
        drawn: drawn,
        canvas_visible: null,
      });
    };
    window.presentationParts.navigation = function () {
      var targets = [];
      doc.querySelectorAll("[data-plorimeth-nav-target]").forEach(function (el) {
        var key;
        try {
          key = JSON.parse(el.getAttribute("data-plorimeth-nav-target"));
        } catch (err) {
          key = null;
        }
        targets.push({ key: key, label: el.getAttribute("data-plorimeth-nav-label"), selected: el.getAttribute("data-plorimeth-nav-selected") === "1" });
      });
      return envelope({
        caliper_a_us: finiteNumber(measure.aUs) ? measure.aUs : null,
        caliper_b_us: finiteNumber(measure.bUs) ? measure.bUs : null,
        nav_cursor_us: finiteNumber(model.navCursorUs) ? model.navCursorUs : null,
        nav_jump_from_us: finiteNumber(model.navJumpFromUs) ? model.navJumpFromUs : null,
        meter_cursor_us: meterSlider ? Number(meterSlider.value) : null,
        meter_cursor_pending_us: meterPending,
        targets: targets,
        selected_target_keys: targets.filter(function (t) {
          return t.selected;
        }).map(function (t) {
          return t.key;
        }),
      });
    };
    window.presentationGestures = window.presentationGestures || {};
    window.presentationGestures.meterCursor = function (payload) {
      var t = payload && payload.cursor_us;
      if (!meterSlider || !finiteNumber(t) || t < Number(meterSlider.min) || t > Number(meterSlider.max)) return { taken: false, reason: "cursor_out_of_range" };
      meterSlider.value = String(t);
      meterPending = t;
      setText(q("data-plorimeth-meter-cursor-text"), (t / 1e6).toFixed(3) + " s");
      post("meterCursor", { cursor_us: t });
      return { taken: true, reason: null };
    };

    window.replayCursorKey = function (e) {
      var el = e.target;
      if (!el || el.type !== "range" || !/^(meter|xy|raster|scene|spatial)/.test(sliderKind(el))) return;
      var min = Number(el.min);
      var max = Number(el.max);
      var span = max - min;
      var small = Math.max(1, Math.round(span * 0.002));
      var large = Math.max(1, Math.round(span * 0.01));
      var value = Number(el.value);
      var next = value;
      if (e.key === "ArrowRight" || e.key === "ArrowUp") next = value + (e.shiftKey ? large : small);
      else if (e.key === "ArrowLeft" || e.key === "ArrowDown") next = value - (e.shiftKey ? large : small);
      else if (e.key === "PageUp") next = value + large;
      else if (e.key === "PageDown") next = value - large;
      else if (e.key === "Home") next = min;
      else if (e.key === "End") next = max;
      else return;
      e.preventDefault();
      e.stopPropagation();
      next = Math.min(max, Math.max(min, next));
      if (next === value) return;
      el.value = String(next);
      el.dispatchEvent(new Event("input", { bubbles: true }));
      el.dispatchEvent(new Event("change", { bubbles: true }));
    };
    function sliderKind(el) {
      var names = ["data-plorimeth-meter-cursor", "data-plorimeth-xy-cursor", "data-raster-cursor", "data-scene-cursor", "data-spatial-cursor"];
      for (var i = 0; i < names.length; i++) if (el.hasAttribute(names[i])) return names[i].replace(/^data-(plorimeth-)?/, "");
      return "";
    }
    if (!window.__plorimethWindowKeys) {
      window.__plorimethWindowKeys = true;
      window.addEventListener("keydown", function (e) {
        window.replayCursorKey(e);
      }, true);
      window.addEventListener("keydown", function (e) {
        if (e.key === "Escape" && doc.querySelector("[data-plorimeth-xy-prompt]")) {
          e.preventDefault();
          post("xyCancelPick", {});
        }
      });
    }

    readTheme();
    PAD_L = leftPad();
    plotW = Math.max(1, width - PAD_L);
    view.anchorX = PAD_L;
    new MutationObserver(function () {
      readTheme();
      draw(null, null);
    }).observe(doc.body, { attributes: true, attributeFilter: ["class"] });
    draw(null, null);
    if (window.ResizeObserver && wrap) {
      new ResizeObserver(function () {
        resize();
        scheduleReport();
      }).observe(wrap);
    } else report();
    armRatioQuery();
  }

  const helpers = modules.plorimethPaneHelpers || (modules.plorimethPaneHelpers = Object.create(null));
  helpers.plorimethPaneRuntime = plorimethPaneRuntime;
})(ReplayUI.modules);
