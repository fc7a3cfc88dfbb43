// Input: pointer, wheel and keyboard gestures on the plot and the minimap, the channel
// field editors, and the slider keys, turned into optimistic picture changes and settled
// actions for the host; and the steps the document before took on, which it had shown but
// not settled.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneInput", function (exports) {
  "use strict";

  // Fills `input` with the functions the other parts call. Its source is embedded whole, so all
  // it uses comes in as arguments or is a pane helper.
  function plorimethPaneInput(input, state, stateFns, drawing) {
    input.placeMinimap = placeMinimap;
    input.resume = resume;
    // The minimap's window element, and the move of its drag (the window to the pointer's
    // place on the minimap), once the minimap listens.
    var minimapWindow = null;
    var minimapMove = null;

    function placeMinimap(target) {
      if (!minimapWindow || !state.C.minimapExtent) return;
      var g = target
        ? plorimethMinimapWindowGeometry(state.C.minimapExtent, target.visibleStartUs, target.visibleEndUs)
        : null;
      minimapWindow.style.left = (g ? g.left * 100 : 0).toFixed(3) + "%";
      minimapWindow.style.width = (g ? g.width * 100 : 100).toFixed(3) + "%";
    }

    // ---------------------------------------------------------------------------------
    // Gestures on the main canvas.
    function devicePoint(e) {
      var rect = state.canvas.getBoundingClientRect();
      return {
        x: ((e.clientX - rect.left) * state.width) / Math.max(1, rect.width),
        y: ((e.clientY - rect.top) * state.height) / Math.max(1, rect.height),
      };
    }

    function settleTime() {
      var w = stateFns.win();
      if (!(w.span > 0) || stateFns.identity()) return;
      var v = stateFns.visibleWindow();
      if (!v) return;
      if (v.visibleStartUs === w.start && v.visibleEndUs === w.end) {
        state.view = { panPx: 0, scale: 1, anchorX: state.PAD_L };
        drawing.draw(null, null);
        stateFns.keep();
        return;
      }
      stateFns.post("setTimeViewport", { visible_start_us: v.visibleStartUs, visible_end_us: v.visibleEndUs });
    }

    function postChannel(id, extra) {
      var l = state.local[id];
      var payload = { channel_id: id, gain: l.gain, offset: l.offset, auto: l.gain === 1 };
      if (extra) payload.silent = true;
      stateFns.post("setChannelDisplay", payload);
    }

    // Posts channel `id`, after any other channel changed since it was last posted (which only
    // steps taken on from the document before can leave): those go without a new document of
    // their own, as the last post brings one.
    function settleChannels(id) {
      for (var other in state.local) {
        var l = state.local[other];
        var t = state.told.channels[other];
        if (other !== id && t && (l.gain !== t.gain || l.offset !== t.offset)) postChannel(other, true);
      }
      postChannel(id, false);
    }

    // Wheel steps settle 200 ms after the last one.
    function settleTimeSoon() {
      clearTimeout(state.zoomTimer);
      state.zoomTimer = setTimeout(function () {
        state.zoomTimer = null;
        settleTime();
      }, 200);
    }

    function settleChannelsSoon(id) {
      clearTimeout(state.gainTimer);
      state.gainTimer = setTimeout(function () {
        state.gainTimer = null;
        settleChannels(id);
      }, 200);
    }

    function sliderKind(el) {
      var names = [
        "data-plorimeth-meter-cursor",
        "data-plorimeth-xy-cursor",
        "data-raster-cursor",
        "data-scene-cursor",
        "data-spatial-cursor",
      ];
      for (var i = 0; i < names.length; i++)
        if (el.hasAttribute(names[i])) return names[i].replace(/^data-(plorimeth-)?/, "");
      return "";
    }

    // ---------------------------------------------------------------------------------
    // Minimap.
    function listenToMinimap() {
      var minimap = stateFns.q("data-plorimeth-minimap");
      minimapWindow = stateFns.q("data-plorimeth-minimap-window");
      if (minimap && state.C.minimapExtent) {
        minimapMove = function (e) {
          var rect = minimap.getBoundingClientRect();
          var w = stateFns.win();
          var current = stateFns.visibleWindow() || { visibleStartUs: w.start, visibleEndUs: w.end };
          var t = minimapTarget(
            (e.clientX - rect.left) / Math.max(1, rect.width),
            state.C.minimapExtent,
            current.visibleEndUs - current.visibleStartUs,
          );
          state.minimapPending = { visibleStartUs: t.startUs, visibleEndUs: t.endUs };
          var g = plorimethMinimapWindowGeometry(state.C.minimapExtent, t.startUs, t.endUs);
          if (g && minimapWindow) {
            minimapWindow.style.left = (g.left * 100).toFixed(3) + "%";
            minimapWindow.style.width = (g.width * 100).toFixed(3) + "%";
          }
          if (w.span > 0) {
            var span = t.endUs - t.startUs;
            state.view.scale = w.span / span;
            state.view.anchorX = state.PAD_L;
            state.view.panPx = (-(t.startUs - w.start) / w.span) * state.plotW * state.view.scale;
            drawing.draw(null, null);
          }
          stateFns.keep();
        };
        minimap.addEventListener("pointerdown", function (e) {
          state.minimapDragging = true;
          capture(minimap, e);
          minimapMove(e);
          e.preventDefault();
        });
        minimap.addEventListener("pointercancel", minimapEnd);
      }
    }

    function minimapEnd() {
      if (!state.minimapDragging) return;
      state.minimapDragging = false;
      if (state.minimapPending)
        stateFns.post("setTimeViewport", {
          visible_start_us: state.minimapPending.visibleStartUs,
          visible_end_us: state.minimapPending.visibleEndUs,
        });
      stateFns.keep();
    }

    // ---------------------------------------------------------------------------------
    // Drags. Their moves and their end are taken from the whole document: a drag taken on from
    // the document before has no pointer capture here, and goes on wherever the pointer is.
    function dragging() {
      return state.minimapDragging || Boolean(state.yDrag) || Boolean(state.pan);
    }

    function dragMove(e) {
      if (!dragging()) return;
      // A press let go where this document did not see it (outside the frame, or before it
      // listened) ends the drag at the first move without it.
      if (!e.buttons) {
        dragEnd(null);
        return;
      }
      if (state.minimapDragging) {
        if (minimapMove) minimapMove(e);
        return;
      }
      var p = devicePoint(e);
      state.dragAt = p;
      if (state.yDrag) {
        state.local[state.yDrag.id].offset = Math.min(
          4,
          Math.max(-4, state.yDrag.offset - (p.y - state.yDrag.y) / state.plotH),
        );
      } else {
        state.view.panPx = state.pan.panPx + (p.x - state.pan.x);
      }
      drawing.draw(null, null);
      stateFns.keep();
    }

    function dragEnd(e) {
      if (!dragging()) return;
      if (state.minimapDragging) {
        if (e && minimapMove) minimapMove(e);
        minimapEnd();
      } else if (state.yDrag) {
        var id = state.yDrag.id;
        state.yDrag = null;
        settleChannels(id);
      } else if (state.pan) {
        state.pan = null;
        if (state.canvas) state.canvas.style.cursor = "grab";
        settleTime();
      }
      stateFns.keep();
    }

    function listenToDrags() {
      window.addEventListener("pointermove", dragMove);
      window.addEventListener("pointerup", dragEnd);
    }

    // Pointer, wheel and double-click gestures on the plot.
    function listenToCanvas() {
      if (state.canvas) {
        state.canvas.addEventListener("pointermove", function (e) {
          var p = devicePoint(e);
          state.hover = p;
          // A drag moves with the document's listener (dragMove).
          if (dragging()) return;
          state.canvas.style.cursor =
            p.y <= state.plotH && p.x >= state.PAD_L
              ? "grab"
              : p.y <= state.plotH && state.activeId
                ? "ns-resize"
                : "default";
          drawing.draw(p.x, p.y);
        });
        state.canvas.addEventListener("pointerdown", function (e) {
          var p = devicePoint(e);
          if (p.y > state.plotH) return;
          if (p.x < state.PAD_L) {
            if (!state.activeId) return;
            state.yDrag = { id: state.activeId, y: p.y, offset: state.local[state.activeId].offset };
            state.canvas.style.cursor = "ns-resize";
          } else {
            if (!(stateFns.win().span > 0)) return;
            state.pan = { x: p.x, panPx: state.view.panPx };
            state.canvas.style.cursor = "grabbing";
          }
          state.dragAt = p;
          capture(state.canvas, e);
          e.preventDefault();
          stateFns.keep();
        });
        state.canvas.addEventListener(
          "wheel",
          function (e) {
            var p = devicePoint(e);
            if (p.y > state.plotH) return;
            var up = e.deltaY < 0;
            if (p.x < state.PAD_L) {
              if (!state.activeId) return;
              e.preventDefault();
              var l = state.local[state.activeId];
              l.gain = Math.min(20, Math.max(0.1, up ? l.gain * 1.2 : l.gain / 1.2));
              drawing.draw(null, null);
              stateFns.keep();
              settleChannelsSoon(state.activeId);
              return;
            }
            if (!(stateFns.win().span > 0)) return;
            e.preventDefault();
            state.view = zoomStep(state.view, p.x, up);
            drawing.draw(null, null);
            stateFns.keep();
            settleTimeSoon();
          },
          { passive: false },
        );
        state.canvas.addEventListener("pointerleave", function (e) {
          if (
            state.detailBox &&
            !state.detailBox.hidden &&
            e.relatedTarget &&
            state.detailBox.contains(e.relatedTarget)
          )
            state.detailHeld = true;
          state.hover = null;
          state.canvas.style.cursor = "default";
          drawing.draw(null, null);
        });
        if (state.detailBox) {
          state.detailBox.addEventListener("pointerleave", function (e) {
            state.detailHeld = false;
            if (!(e.relatedTarget && state.canvas.contains(e.relatedTarget))) state.detailBox.hidden = true;
          });
        }
        state.canvas.addEventListener("dblclick", function (e) {
          if (state.C.mode !== "replay") return;
          var p = devicePoint(e);
          var w = stateFns.win();
          if (p.y > state.plotH || p.x < state.PAD_L || !(w.span > 0)) return;
          var base = (p.x - state.view.anchorX - state.view.panPx) / state.view.scale + state.view.anchorX;
          var t = w.start + ((base - state.PAD_L) / state.plotW) * w.span;
          var probe = segmentProbe(segmentCards(state.annotations, w.start, w.end).segments, t);
          if (probe.gap) return;
          stateFns.post("measurePoint", { t_us: t, real_us: probe.realUs });
        });
      }
    }

    // Active channel fields: a typed value is stored without a new document (silent).
    function listenToChannelFields() {
      var editCancelled = false;
      window.plorimethCommitChannelField = function (id) {
        if (editCancelled) {
          editCancelled = false;
          return;
        }
        var l = state.local[id];
        if (!l) return;
        var gainField = stateFns.q("data-plorimeth-channel-gain");
        var offsetField = stateFns.q("data-plorimeth-channel-offset");
        var next = commitChannelFields(gainField ? gainField.value : "", offsetField ? offsetField.value : "", l);
        l.gain = next.gain;
        l.offset = next.offset;
        if (gainField) gainField.value = String(Math.round(l.gain * 100) / 100) + "x";
        if (offsetField) offsetField.value = String(Math.round(l.offset * 100) / 100);
        var reset = stateFns.q("data-plorimeth-channel-reset");
        if (reset) reset.setAttribute("data-plorimeth-set", l.gain !== 1 || l.offset !== 0 ? "1" : "0");
        drawing.draw(null, null);
        postChannel(id, true);
        stateFns.keep();
      };
      window.plorimethChannelFieldKey = function (e, id, field) {
        if (e.key === "Enter") {
          e.preventDefault();
          e.target.blur();
        } else if (e.key === "Escape") {
          e.preventDefault();
          var l = state.local[id];
          e.target.value =
            field === "gain" ? String(Math.round(l.gain * 100) / 100) + "x" : String(Math.round(l.offset * 100) / 100);
          editCancelled = true;
          e.target.blur();
        }
      };
    }

    // The slider keys, and Escape out of the XY axis choice.
    function listenToKeys() {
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
      if (!window.__plorimethWindowKeys) {
        window.__plorimethWindowKeys = true;
        window.addEventListener(
          "keydown",
          function (e) {
            window.replayCursorKey(e);
          },
          true,
        );
        window.addEventListener("keydown", function (e) {
          if (e.key === "Escape" && state.doc.querySelector("[data-plorimeth-xy-prompt]")) {
            e.preventDefault();
            stateFns.post("xyCancelPick", {});
          }
        });
      }
    }

    // ---------------------------------------------------------------------------------
    // What the document before showed and had not settled (plorimeth-pane-state.js, `keep`):
    // taken on once the plot's geometry is known and before the first draw, so that the user
    // goes on from the picture they were looking at; and then kept as this document's own,
    // which replaces the record of the one before.
    function resume() {
      var kept = state.handover && state.handover.kept;
      if (kept) takeOver(kept);
      if (kept && kept.queued) {
        state.queued = kept.queued.slice();
        postQueued();
      }
      if (state.handover && state.handover.early) giveAgain(state.handover.early());
      stateFns.keep();
    }

    // The actions the document before could not post (plorimeth-pane-state.js, `send`), posted
    // in order until the host takes one that asks for another document, each on the window
    // shown when it was given (`shown`; after an action whose window the host picked, `base`,
    // the same steps made on the window it picked): when that is not this document's window
    // (steps given before it that the host was not told of), that window is settled first,
    // once, and the action waits for the document that answers it. The steps given after the
    // last of them stay as they are shown, made on what it answers when it picks the window.
    function postQueued() {
      while (state.queued.length > 0) {
        var a = state.queued[0];
        var w = stateFns.win();
        var here = w.span > 0 ? { visibleStartUs: w.start, visibleEndUs: w.end } : null;
        var given = a.shown && here && a.base ? onWindow(a.shown, a.base, here) : a.shown;
        if (!a.settled && given && here && !stateFns.sameWindow(given, here)) {
          clearTimeout(state.zoomTimer);
          state.zoomTimer = null;
          var settling = {
            action: "setTimeViewport",
            payload: { visible_start_us: given.visibleStartUs, visible_end_us: given.visibleEndUs },
            shown: given,
          };
          if (stateFns.postQueued(settling)) a.settled = true;
          return;
        }
        if (!stateFns.postQueued({ action: a.action, payload: a.payload, shown: given })) return;
        state.queued.shift();
        if (stateFns.picksWindow(a.action))
          state.queued.forEach(function (b) {
            b.base = a.shown;
            b.settled = false;
          });
      }
    }

    // Window `x`, given as a step from window `from`, made as the same step from window `on`.
    function onWindow(x, from, on) {
      if (stateFns.sameWindow(from, on)) return { visibleStartUs: x.visibleStartUs, visibleEndUs: x.visibleEndUs };
      var fromSpan = from.visibleEndUs - from.visibleStartUs;
      var span = on.visibleEndUs - on.visibleStartUs;
      var start = Math.round(on.visibleStartUs + ((x.visibleStartUs - from.visibleStartUs) / fromSpan) * span);
      var end = Math.round(on.visibleStartUs + ((x.visibleEndUs - from.visibleStartUs) / fromSpan) * span);
      return { visibleStartUs: start, visibleEndUs: Math.max(start + 1, end) };
    }

    // The input that came on the plot before this script listened (held by the frame's first
    // script, host-services.js), given again in order: the notches and presses on the plot
    // (input that came before the plot was read goes to what is at its place now), and of the
    // moves only the last of each run, and only those of a drag.
    function giveAgain(events) {
      var onPlot = function (el) {
        return el && el.closest && el.closest("[data-plorimeth-canvas],[data-plorimeth-minimap]");
      };
      events.forEach(function (e, i) {
        var next = events[i + 1];
        if (e.type === "pointermove" && (!dragging() || (next && next.type === "pointermove"))) return;
        if (e.type === "pointerup" && !dragging()) return;
        var target = onPlot(e.target) ? e.target : state.doc.elementFromPoint(e.clientX, e.clientY);
        if ((e.type === "wheel" || e.type === "pointerdown") && !onPlot(target)) return;
        (target || state.doc).dispatchEvent(new e.constructor(e.type, e));
      });
    }

    function capture(element, e) {
      try {
        if (element.setPointerCapture) element.setPointerCapture(e.pointerId);
      } catch (_) {
        // A press given again may have been let go already; its drag ends with the release
        // given after it, or at the first move without it.
      }
    }

    function takeOver(kept) {
      var w = stateFns.win();
      var r = kept.window;
      if (r && w.span > 0)
        state.view = plorimethRebaseViewTransform(
          carriedWindow(r, w),
          { visibleStartUs: w.start, visibleEndUs: w.end },
          state.PAD_L,
          state.plotW,
        );
      var channels = (kept.channels || []).filter(function (c) {
        return state.local[c.id];
      });
      channels.forEach(function (c) {
        // The steps since the channel was last posted, made on what this document was given.
        var l = state.local[c.id];
        var t = state.told.channels[c.id];
        l.gain = t.gain === c.fromGain ? c.gain : Math.min(20, Math.max(0.1, t.gain * (c.gain / c.fromGain)));
        l.offset =
          t.offset === c.fromOffset ? c.offset : Math.min(4, Math.max(-4, t.offset + (c.offset - c.fromOffset)));
      });
      var d = kept.drag;
      if (d && d.kind === "pan" && state.canvas && w.span > 0) {
        state.dragAt = { x: d.x, y: d.y };
        state.pan = { x: d.x, panPx: state.view.panPx };
        state.canvas.style.cursor = "grabbing";
      } else if (d && d.kind === "offset" && state.canvas && state.local[d.id]) {
        state.dragAt = { x: d.x, y: d.y };
        state.yDrag = { id: d.id, y: d.y, offset: state.local[d.id].offset };
      } else if (d && d.kind === "minimap" && minimapMove) {
        state.minimapDragging = true;
        state.minimapPending = stateFns.visibleWindow();
        placeMinimap(state.minimapPending);
      }
      // What no drag will settle settles as a wheel step would.
      if (r && !state.pan && !state.minimapDragging) settleTimeSoon();
      if (channels.length && !state.yDrag) settleChannelsSoon(channels[channels.length - 1].id);
    }

    // The window the document before showed: the same window when the host was told of the
    // one it stepped from (this document's, unless the host moved it into the recording),
    // else the same steps made on the window the host picked.
    function carriedWindow(r, w) {
      var on =
        r.toldStartUs === null
          ? { visibleStartUs: w.start, visibleEndUs: w.end }
          : { visibleStartUs: r.toldStartUs, visibleEndUs: r.toldEndUs };
      return onWindow(
        { visibleStartUs: r.startUs, visibleEndUs: r.endUs },
        { visibleStartUs: r.fromStartUs, visibleEndUs: r.fromEndUs },
        on,
      );
    }

    // Set up once every part has filled its object.
    return function start() {
      listenToMinimap();
      listenToCanvas();
      listenToDrags();
      listenToChannelFields();
      listenToKeys();
    };
  }

  exports.part = plorimethPaneInput;
});
