// Input: pointer, wheel and keyboard gestures on the plot and the minimap, the channel
// field editors, and the slider keys, turned into optimistic picture changes and settled
// actions for the host (through the steps part, plorimeth-pane-steps.js, which says what a
// step is applied to).
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneInput", function (exports) {
  "use strict";

  // Fills `input` with the functions the other parts call. Its source is embedded whole, so all
  // it uses comes in as arguments or is a pane helper.
  function plorimethPaneInput(input, state, stateFns, drawing, steps) {
    input.placeMinimap = placeMinimap;
    input.settleTimeSoon = settleTimeSoon;
    input.settleChannelsSoon = settleChannelsSoon;
    input.resumeMinimapDrag = resumeMinimapDrag;
    input.giveAfterRelease = giveAfterRelease;
    input.rebaseDrag = rebaseDrag;
    input.showChannelFields = showChannelFields;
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

    // Posts the window shown, unless it is the document's own window and the host holds it (a
    // pan back to where it started snaps back and posts nothing). A window the host was told
    // without a new document (plorimeth-pane-steps.js) is posted again, to be drawn.
    function settleTime() {
      // A drag in progress settles the window as it ends (and takes this with it): posted now,
      // it would bring the next document in the middle of the drag.
      if (dragging()) {
        state.settleAfterDrag = true;
        return;
      }
      state.settleAfterDrag = false;
      var w = stateFns.win();
      if (!(w.span > 0)) return;
      var own = { visibleStartUs: w.start, visibleEndUs: w.end };
      var told = state.told && state.told.from;
      var v = stateFns.visibleWindow();
      if (!v) return;
      v = keepWithin(v, own);
      if (stateFns.sameWindow(v, own)) {
        if (!stateFns.identity()) {
          state.view = { panPx: 0, scale: 1, anchorX: state.PAD_L };
          drawing.draw(null, null);
          steps.keep();
        }
        if (!told || stateFns.sameWindow(told, own)) return;
      }
      stateFns.post("setTimeViewport", { visible_start_us: v.visibleStartUs, visible_end_us: v.visibleEndUs });
    }

    // A window that leaves the recording is moved back in as the host will keep it, and the
    // picture with it, at once: a step given before the answer comes is given on what the host
    // will draw, as it would be after the answer (a drag in progress goes on from there).
    function keepWithin(v, own) {
      var b = state.C.timeBounds;
      if (!b) return v;
      var kept = plorimethClampReplayWindowUs(v.visibleStartUs, v.visibleEndUs, b.originUs, b.endUs);
      // The visible window never starts before 0; the picture may: it shows `kept` when kept's
      // ends are drawn at the plot's edges.
      var w = stateFns.win();
      var left = stateFns.timeX(kept.visibleStartUs, w);
      var right = stateFns.timeX(kept.visibleEndUs, w);
      if (Math.abs(left - state.PAD_L) < 0.5 && Math.abs(right - state.PAD_L - state.plotW) < 0.5) return kept;
      var view = plorimethRebaseViewTransform(kept, own, state.PAD_L, state.plotW);
      if (state.pan) state.pan.panPx += view.panPx - state.view.panPx;
      state.view = view;
      drawing.draw(null, null);
      return kept;
    }

    function postChannel(id, extra) {
      var l = state.local[id];
      var payload = { channel_id: id, gain: l.gain, offset: l.offset, auto: l.gain === 1 };
      if (extra) payload.silent = true;
      stateFns.post("setChannelDisplay", payload);
    }

    // Posts channel `id`, after any other channel changed since it was last posted (which only
    // steps taken on from the document before can leave): those go without a new document of
    // their own, as the last post brings one. A channel the host already holds as shown is
    // not posted again; when `id` is one, the last other channel brings the new document.
    function settleChannels(id) {
      var untold = steps.untoldChannels();
      var at = untold.indexOf(id);
      if (at >= 0) untold.push(untold.splice(at, 1)[0]);
      untold.forEach(function (other, i) {
        postChannel(other, i < untold.length - 1);
      });
    }

    function notch(x, up) {
      state.view = zoomStep(state.view, x, up);
      drawing.draw(null, null);
      steps.keep();
      settleTimeSoon();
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

    // A step on the plot leaves the channel field being typed in, whose value is committed as
    // it is left, as a click elsewhere would (the plot's press takes the focus from nothing).
    function leaveField() {
      var el = state.doc.activeElement;
      if (el && el.tagName === "INPUT" && el.type === "text") el.blur();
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
          steps.keep();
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
      giveAfterRelease();
      steps.keep();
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
      dragTo(e);
      drawing.draw(null, null);
      steps.keep();
    }

    // The pan or the offset of the drag in progress with the pointer at `e`.
    function dragTo(e) {
      var p = devicePoint(e);
      state.dragAt = { x: p.x, y: p.y, clientX: e.clientX, clientY: e.clientY };
      if (state.yDrag) {
        state.local[state.yDrag.id].offset = Math.min(
          4,
          Math.max(-4, state.yDrag.offset - (p.y - state.yDrag.y) / state.plotH),
        );
        showChannelFields();
      } else {
        state.view.panPx = state.pan.panPx + (p.x - state.pan.x);
      }
    }

    function dragEnd(e) {
      if (!dragging()) return;
      if (state.minimapDragging) {
        if (e && minimapMove) minimapMove(e);
        state.settleAfterDrag = false;
        minimapEnd();
      } else {
        // The drag ends where the press is let go: a move the document was not handed (one
        // the web view gave the document before, as it went) still counts.
        if (e && state.canvas) {
          dragTo(e);
          drawing.draw(null, null);
        }
        if (state.yDrag) {
          var id = state.yDrag.id;
          state.yDrag = null;
          settleChannels(id);
          if (state.settleAfterDrag) settleTime();
        } else {
          state.pan = null;
          if (state.canvas) state.canvas.style.cursor = "grab";
          settleTime();
        }
      }
      giveAfterRelease();
      steps.keep();
    }

    // The notches given after the release of a drag, once it has ended.
    function giveAfterRelease() {
      state.afterRelease.splice(0).forEach(function (n) {
        notch(n.x, n.up);
      });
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
          leaveField();
          if (p.x < state.PAD_L) {
            if (!state.activeId) return;
            state.yDrag = { id: state.activeId, y: p.y, offset: state.local[state.activeId].offset };
            state.canvas.style.cursor = "ns-resize";
          } else {
            if (!(stateFns.win().span > 0)) return;
            state.pan = { x: p.x, panPx: state.view.panPx };
            state.canvas.style.cursor = "grabbing";
          }
          state.dragAt = { x: p.x, y: p.y, clientX: e.clientX, clientY: e.clientY };
          capture(state.canvas, e);
          e.preventDefault();
          steps.keep();
        });
        state.canvas.addEventListener(
          "wheel",
          function (e) {
            var p = devicePoint(e);
            if (p.y > state.plotH) return;
            // Only a vertical turn is a notch. A sideways scroll has no vertical delta, and the
            // web view ends a scroll with an event of none (-0 after a notch in), sometimes
            // long after the notch: read by its sign it would be a notch out.
            if (!e.deltaY) return;
            var up = e.deltaY < 0;
            leaveField();
            if (p.x < state.PAD_L) {
              if (!state.activeId) return;
              e.preventDefault();
              var l = state.local[state.activeId];
              l.gain = Math.min(20, Math.max(0.1, up ? l.gain * 1.2 : l.gain / 1.2));
              showChannelFields();
              drawing.draw(null, null);
              steps.keep();
              settleChannelsSoon(state.activeId);
              return;
            }
            if (!(stateFns.win().span > 0)) return;
            e.preventDefault();
            // A notch given with no button down while this document still holds a drag came
            // after a release it has not been handed yet (a busy web view can hand the notch
            // first): it is given once the release comes, on the picture the drag left.
            if (dragging() && !e.buttons) {
              state.afterRelease.push({ x: p.x, up: up });
              steps.keep();
              return;
            }
            notch(p.x, up);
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

    // What the fields of channel `l` say.
    function fieldTexts(l) {
      return { gain: String(Math.round(l.gain * 100) / 100) + "x", offset: String(Math.round(l.offset * 100) / 100) };
    }

    // The active channel's fields and its reset say the gain and offset the document shows. A
    // gain step, an offset drag and the steps taken on from the document before change them
    // ahead of the host, whose document wrote the fields: a field pressed and left as it
    // stood must change nothing. A field being typed in keeps the person's text, unless `all`.
    function showChannelFields(all) {
      var l = state.local[state.activeId];
      if (!l) return;
      var texts = fieldTexts(l);
      var typing = state.doc.activeElement;
      var gainField = stateFns.q("data-plorimeth-channel-gain");
      var offsetField = stateFns.q("data-plorimeth-channel-offset");
      if (gainField && (all || gainField !== typing)) gainField.value = texts.gain;
      if (offsetField && (all || offsetField !== typing)) offsetField.value = texts.offset;
      var reset = stateFns.q("data-plorimeth-channel-reset");
      if (reset) reset.setAttribute("data-plorimeth-set", l.gain !== 1 || l.offset !== 0 ? "1" : "0");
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
        showChannelFields(true);
        drawing.draw(null, null);
        postChannel(id, true);
        steps.keep();
      };
      window.plorimethChannelFieldKey = function (e, id, field) {
        if (e.key === "Enter") {
          e.preventDefault();
          e.target.blur();
        } else if (e.key === "Escape") {
          e.preventDefault();
          e.target.value = fieldTexts(state.local[id])[field];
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

    function capture(element, e) {
      try {
        if (element.setPointerCapture) element.setPointerCapture(e.pointerId);
      } catch (_) {
        // A press given again may have been let go already; its drag ends with the release
        // given after it, or at the first move without it.
      }
    }

    // The drag in progress made again from where the pointer was last seen, on the plot as it
    // is laid out now (resized, or another document's), with the picture it shows: its
    // anchor is in device pixels of the plot it was begun on.
    function rebaseDrag() {
      var at = state.dragAt;
      if (!at || at.clientX === undefined || !state.canvas || !(state.pan || state.yDrag)) return;
      var p = devicePoint(at);
      state.dragAt = { x: p.x, y: p.y, clientX: at.clientX, clientY: at.clientY };
      if (state.pan) state.pan = { x: p.x, panPx: state.view.panPx };
      else state.yDrag = { id: state.yDrag.id, y: p.y, offset: state.local[state.yDrag.id].offset };
    }

    // A minimap drag taken on from the document before (plorimeth-pane-steps.js) goes on here
    // from the window taken on.
    function resumeMinimapDrag() {
      if (!minimapMove) return;
      state.minimapDragging = true;
      state.minimapPending = stateFns.visibleWindow();
      placeMinimap(state.minimapPending);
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
