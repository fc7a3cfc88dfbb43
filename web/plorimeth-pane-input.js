// Input: pointer, wheel and keyboard gestures on the plot and the minimap, the channel
// field editors, and the slider keys, turned into optimistic picture changes and settled
// actions for the host.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneInput", function (exports) {
  "use strict";

  // Holds the part's functions; its source is embedded whole.
  function plorimethPaneInput(shared) {
    shared.placeMinimap = placeMinimap;
    shared.devicePoint = devicePoint;
    shared.settleTime = settleTime;
    shared.postChannel = postChannel;
    shared.sliderKind = sliderKind;

    function placeMinimap(target) {
      if (!shared.minimapWindow || !shared.C.minimapExtent) return;
      var g = target
        ? plorimethMinimapWindowGeometry(shared.C.minimapExtent, target.visibleStartUs, target.visibleEndUs)
        : null;
      shared.minimapWindow.style.left = (g ? g.left * 100 : 0).toFixed(3) + "%";
      shared.minimapWindow.style.width = (g ? g.width * 100 : 100).toFixed(3) + "%";
    }

    // ---------------------------------------------------------------------------------
    // Gestures on the main canvas.
    function devicePoint(e) {
      var rect = shared.canvas.getBoundingClientRect();
      return {
        x: ((e.clientX - rect.left) * shared.width) / Math.max(1, rect.width),
        y: ((e.clientY - rect.top) * shared.height) / Math.max(1, rect.height),
      };
    }

    function settleTime() {
      var w = shared.win();
      if (!(w.span > 0) || shared.identity()) return;
      var v = shared.visibleWindow();
      if (!v) return;
      if (v.visibleStartUs === w.start && v.visibleEndUs === w.end) {
        shared.view = { panPx: 0, scale: 1, anchorX: shared.PAD_L };
        shared.draw(null, null);
        return;
      }
      shared.post("setTimeViewport", { visible_start_us: v.visibleStartUs, visible_end_us: v.visibleEndUs });
    }

    function postChannel(id, extra) {
      var l = shared.local[id];
      var payload = { channel_id: id, gain: l.gain, offset: l.offset, auto: l.gain === 1 };
      if (extra) payload.silent = true;
      shared.post("setChannelDisplay", payload);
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
      shared.minimap = shared.q("data-plorimeth-minimap");
      shared.minimapWindow = shared.q("data-plorimeth-minimap-window");
      if (shared.minimap && shared.C.minimapExtent) {
        shared.minimapMove = function (e) {
          var rect = shared.minimap.getBoundingClientRect();
          var w = shared.win();
          var current = shared.visibleWindow() || { visibleStartUs: w.start, visibleEndUs: w.end };
          var t = minimapTarget(
            (e.clientX - rect.left) / Math.max(1, rect.width),
            shared.C.minimapExtent,
            current.visibleEndUs - current.visibleStartUs,
          );
          shared.minimapPending = { visibleStartUs: t.startUs, visibleEndUs: t.endUs };
          var g = plorimethMinimapWindowGeometry(shared.C.minimapExtent, t.startUs, t.endUs);
          if (g && shared.minimapWindow) {
            shared.minimapWindow.style.left = (g.left * 100).toFixed(3) + "%";
            shared.minimapWindow.style.width = (g.width * 100).toFixed(3) + "%";
          }
          if (w.span > 0) {
            var span = t.endUs - t.startUs;
            shared.view.scale = w.span / span;
            shared.view.anchorX = shared.PAD_L;
            shared.view.panPx = (-(t.startUs - w.start) / w.span) * shared.plotW * shared.view.scale;
            shared.draw(null, null);
          }
        };
        shared.minimapEnd = function () {
          if (!shared.minimapDragging) return;
          shared.minimapDragging = false;
          if (shared.minimapPending)
            shared.post("setTimeViewport", {
              visible_start_us: shared.minimapPending.visibleStartUs,
              visible_end_us: shared.minimapPending.visibleEndUs,
            });
        };
        shared.minimap.addEventListener("pointerdown", function (e) {
          shared.minimapDragging = true;
          if (shared.minimap.setPointerCapture) shared.minimap.setPointerCapture(e.pointerId);
          shared.minimapMove(e);
          e.preventDefault();
        });
        shared.minimap.addEventListener("pointermove", function (e) {
          if (shared.minimapDragging) shared.minimapMove(e);
        });
        shared.minimap.addEventListener("pointerup", function (e) {
          if (shared.minimapDragging) shared.minimapMove(e);
          shared.minimapEnd();
        });
        shared.minimap.addEventListener("pointercancel", shared.minimapEnd);
      }
    }

    // Pointer, wheel and double-click gestures on the plot.
    function listenToCanvas() {
      if (shared.canvas) {
        shared.canvas.addEventListener("pointermove", function (e) {
          var p = shared.devicePoint(e);
          shared.hover = p;
          if (shared.yDrag) {
            shared.local[shared.yDrag.id].offset = Math.min(
              4,
              Math.max(-4, shared.yDrag.offset - (p.y - shared.yDrag.y) / shared.plotH),
            );
            shared.draw(null, null);
          } else if (shared.pan) {
            shared.view.panPx = shared.pan.panPx + (p.x - shared.pan.x);
            shared.draw(null, null);
          } else {
            shared.canvas.style.cursor =
              p.y <= shared.plotH && p.x >= shared.PAD_L
                ? "grab"
                : p.y <= shared.plotH && shared.activeId
                  ? "ns-resize"
                  : "default";
            shared.draw(p.x, p.y);
          }
        });
        shared.canvas.addEventListener("pointerdown", function (e) {
          var p = shared.devicePoint(e);
          if (p.y > shared.plotH) return;
          if (p.x < shared.PAD_L) {
            if (!shared.activeId) return;
            shared.yDrag = { id: shared.activeId, y: p.y, offset: shared.local[shared.activeId].offset };
            shared.canvas.style.cursor = "ns-resize";
          } else {
            if (!(shared.win().span > 0)) return;
            shared.pan = { x: p.x, panPx: shared.view.panPx };
            shared.canvas.style.cursor = "grabbing";
          }
          if (shared.canvas.setPointerCapture) shared.canvas.setPointerCapture(e.pointerId);
          e.preventDefault();
        });
        window.addEventListener("pointerup", function () {
          if (shared.yDrag) {
            var id = shared.yDrag.id;
            shared.yDrag = null;
            shared.postChannel(id, false);
          } else if (shared.pan) {
            shared.pan = null;
            shared.canvas.style.cursor = "grab";
            shared.settleTime();
          }
        });
        shared.canvas.addEventListener(
          "wheel",
          function (e) {
            var p = shared.devicePoint(e);
            if (p.y > shared.plotH) return;
            var up = e.deltaY < 0;
            if (p.x < shared.PAD_L) {
              if (!shared.activeId) return;
              e.preventDefault();
              var l = shared.local[shared.activeId];
              l.gain = Math.min(20, Math.max(0.1, up ? l.gain * 1.2 : l.gain / 1.2));
              shared.draw(null, null);
              var id = shared.activeId;
              clearTimeout(shared.gainTimer);
              shared.gainTimer = setTimeout(function () {
                shared.gainTimer = null;
                shared.postChannel(id, false);
              }, 200);
              return;
            }
            if (!(shared.win().span > 0)) return;
            e.preventDefault();
            shared.view = zoomStep(shared.view, p.x, up);
            shared.draw(null, null);
            clearTimeout(shared.zoomTimer);
            shared.zoomTimer = setTimeout(function () {
              shared.zoomTimer = null;
              shared.settleTime();
            }, 200);
          },
          { passive: false },
        );
        shared.canvas.addEventListener("pointerleave", function (e) {
          if (
            shared.detailBox &&
            !shared.detailBox.hidden &&
            e.relatedTarget &&
            shared.detailBox.contains(e.relatedTarget)
          )
            shared.detailHeld = true;
          shared.hover = null;
          shared.canvas.style.cursor = "default";
          shared.draw(null, null);
        });
        if (shared.detailBox) {
          shared.detailBox.addEventListener("pointerleave", function (e) {
            shared.detailHeld = false;
            if (!(e.relatedTarget && shared.canvas.contains(e.relatedTarget))) shared.detailBox.hidden = true;
          });
        }
        shared.canvas.addEventListener("dblclick", function (e) {
          if (shared.C.mode !== "replay") return;
          var p = shared.devicePoint(e);
          var w = shared.win();
          if (p.y > shared.plotH || p.x < shared.PAD_L || !(w.span > 0)) return;
          var base = (p.x - shared.view.anchorX - shared.view.panPx) / shared.view.scale + shared.view.anchorX;
          var t = w.start + ((base - shared.PAD_L) / shared.plotW) * w.span;
          var probe = segmentProbe(segmentCards(shared.annotations, w.start, w.end).segments, t);
          if (probe.gap) return;
          shared.post("measurePoint", { t_us: t, real_us: probe.realUs });
        });
      }
    }

    // Active channel fields: a typed value is stored without a new document (silent).
    function listenToChannelFields() {
      shared.editCancelled = false;
      window.plorimethCommitChannelField = function (id) {
        if (shared.editCancelled) {
          shared.editCancelled = false;
          return;
        }
        var l = shared.local[id];
        if (!l) return;
        var gainField = shared.q("data-plorimeth-channel-gain");
        var offsetField = shared.q("data-plorimeth-channel-offset");
        var next = commitChannelFields(gainField ? gainField.value : "", offsetField ? offsetField.value : "", l);
        l.gain = next.gain;
        l.offset = next.offset;
        if (gainField) gainField.value = String(Math.round(l.gain * 100) / 100) + "x";
        if (offsetField) offsetField.value = String(Math.round(l.offset * 100) / 100);
        var reset = shared.q("data-plorimeth-channel-reset");
        if (reset) reset.setAttribute("data-plorimeth-set", l.gain !== 1 || l.offset !== 0 ? "1" : "0");
        shared.draw(null, null);
        shared.postChannel(id, true);
      };
      window.plorimethChannelFieldKey = function (e, id, field) {
        if (e.key === "Enter") {
          e.preventDefault();
          e.target.blur();
        } else if (e.key === "Escape") {
          e.preventDefault();
          var l = shared.local[id];
          e.target.value =
            field === "gain" ? String(Math.round(l.gain * 100) / 100) + "x" : String(Math.round(l.offset * 100) / 100);
          shared.editCancelled = true;
          e.target.blur();
        }
      };
    }

    // The slider keys, and Escape out of the XY axis choice.
    function listenToKeys() {
      window.replayCursorKey = function (e) {
        var el = e.target;
        if (!el || el.type !== "range" || !/^(meter|xy|raster|scene|spatial)/.test(shared.sliderKind(el))) return;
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
          if (e.key === "Escape" && shared.doc.querySelector("[data-plorimeth-xy-prompt]")) {
            e.preventDefault();
            shared.post("xyCancelPick", {});
          }
        });
      }
    }

    // Set up once every part has put its functions on `shared`.
    return function start() {
      listenToMinimap();
      listenToCanvas();
      listenToChannelFields();
      listenToKeys();
    };
  }

  exports.part = plorimethPaneInput;
});
