// The person's steps and what the host has been told of them: the one owner of what a pane
// document shows beyond what the host holds, of what it posts, and of the hand-over of both
// to the next document of its view.
//
// The rule every part of the page keeps, here, in the documents' first script
// (pane-documents.js) and in the host's frames (pane-frames.js):
// - A step (a notch, a drag, a gain step or a typed value, a press) is made on the picture the
//   person saw when they gave it, and reaches the documents of the view it belongs to only.
// - The document the person sees is the one they act on until the next one is shown: the next
//   document is made in a second frame, out of their reach, and swapped in within one task
//   once it listens, taking on in that task what they are doing: the steps not yet told, a
//   field being typed in (its text and caret, so that the next key goes on there), the focus,
//   and a press that is down, which holds the swap until it ends (for about a second at most,
//   then goes on in the next document as a press of the same control, or of none). No input
//   ever meets a frame between documents.
// - From when another view is chosen until its document is shown, the document shown is of a
//   view the person has left, and the pointer's steps given on it (a notch, a drag, a press)
//   are the chosen view's: that document does not take them, and the chosen view's document
//   takes them as it is shown, each where it was given. The keys go where the focus is: a
//   field being typed in goes on in the same field of the next document, or is left, and so
//   committed, where that one has none. A view chosen back while its document is still the
//   one shown takes the steps given on it at once, as its own.
// - A view left is told what it had not told, and never takes a step given after it was left;
//   a step given while a choice that then failed was made goes to the view shown again, as it
//   would had it come after the failure. The turn of a document, the generation of displays,
//   only grows: a late answer never stands for a newer one.
//
// A step applies to the view the person saw when they gave it. A notch zooms about the time
// under the pointer in the picture drawn at that moment, a drag moves that picture, a gain
// notch or an offset drag changes a channel as it is drawn: each changes the picture at once
// (the view transform, a channel's local gain and offset), whether or not the answer to an
// earlier step has come, and the picture is told to the host when the step settles. A press
// (a button, a channel's row, a slider, a point to measure) is posted in the order given, once
// the host holds the view it was given on (what of that view was not yet told is told first,
// without a new document); the steps after a press whose window the host picks (the full
// recording, a jump) are made on the window it answers, as they would be had they come after
// its answer. A view left for another takes what it has not told with it.
//
// A document is current while the host takes its posts (`current`, the host's
// `paneIsCurrent`): until the host begins the next document of its view, which one of its own
// posts may ask for. While it is the one shown it keeps, at every change, what it shows beyond
// what the host holds and the presses it has not posted (`keep`); the next document of its
// view takes them on as it is shown (`takeOn`), draws its answer under the same steps, and
// tells them in turn.
// A part of the pane runtime (plorimeth-pane-runtime.js): it runs inside the pane document
// only, where the pane surface embeds its source.
ReplayUI.define("plorimethPaneSteps", function (exports) {
  "use strict";

  // Fills `steps` with the functions the other parts call. Its source is embedded whole, so all
  // it uses comes in as arguments or is a pane helper.
  function plorimethPaneSteps(steps, state, stateFns, input, drawing) {
    stateFns.post = post;
    steps.post = post;
    steps.press = press;
    steps.keep = keep;
    steps.current = current;
    steps.untoldChannels = untoldChannels;
    // What the host holds of the view (`state.told`), set up with the document (start, below):
    // `from`, the window of the view the person saw when the host was last told of one (the
    // window it was told, or the one a press whose window it picks was given on: the steps
    // shown since are made from it), and `channels`, each channel's gain and offset. And
    // `state.queue`: the presses not yet posted, in order, each with the view it was given on.

    // The document's own steps: its window, a channel's gain and offset, its size. One the host
    // cannot take is not queued: what it would have said is what the document shows, which
    // the next document takes on and settles; its size the next document reports itself.
    var OWN_STEPS = ["setTimeViewport", "setChannelDisplay", "reportViewport"];

    // The actions answered with a window the host picks (recording-actions.js).
    var HOST_WINDOWS = ["fit", "fullCapture", "navJumpNext", "navJumpPrev", "panLeft", "panRight", "zoomIn", "zoomOut"];

    // The one test of whether the host takes this document's posts.
    function current() {
      return Boolean(state.hostApi) && (!state.handover || state.handover.current());
    }

    // The one place a message goes to the host.
    function deliver(action, payload) {
      state.hostApi.postMessage({
        command: "plorimethAction",
        action: action,
        request_token: state.C.requestToken,
        presentation_origin: window.presentationOrigin === undefined ? null : window.presentationOrigin,
        payload: payload,
      });
    }

    // A step of the document's own code: posted while the document is current (true), else
    // left to what the document shows. Anything else it posts is a press.
    function post(action, payload) {
      if (OWN_STEPS.indexOf(action) < 0) return press(action, payload);
      var posted = current();
      if (posted) {
        deliver(action, payload);
        if (action === "setTimeViewport")
          state.told.from = { visibleStartUs: payload.visible_start_us, visibleEndUs: payload.visible_end_us };
        else if (action === "setChannelDisplay" && state.told.channels[payload.channel_id]) {
          state.told.channels[payload.channel_id] = { gain: payload.gain, offset: payload.offset };
        }
      }
      keep();
      return posted;
    }

    // A press: queued with the view it was given on, and posted in turn (`drain`). True when it
    // was posted at once.
    function press(action, payload) {
      if (!state.hostApi) return false;
      var last = state.queue[state.queue.length - 1];
      // Of a slider moved while no post is taken, only where it ended counts.
      if (last && last.action === action && /Cursor$/.test(action)) state.queue.pop();
      state.queue.push({ action: action, payload: payload, shown: stateFns.visibleWindow(), channels: localNow() });
      var waiting = state.queue.length;
      drain();
      keep();
      return state.queue.length < waiting;
    }

    // Posts the queued presses in order while the document is current, each once the host
    // holds the view it was given on: what of it the host was not told (a notch not settled
    // yet, a gain step) is told first without a new document, so the press's own document
    // draws it. The drain never adds to the queue, and a post not taken leaves it as it was.
    function drain() {
      while (state.queue.length > 0 && current()) {
        var a = state.queue[0];
        tellSilently(a.shown, a.channels);
        state.queue.shift();
        deliver(a.action, a.payload);
        if (HOST_WINDOWS.indexOf(a.action) >= 0 && a.shown) state.told.from = a.shown;
      }
    }

    // Tells the host, without a new document, a window and channels it does not hold.
    function tellSilently(shown, channels) {
      for (var id in channels) {
        var t = state.told.channels[id];
        var c = channels[id];
        if (t && (t.gain !== c.gain || t.offset !== c.offset)) {
          deliver("setChannelDisplay", {
            channel_id: id,
            gain: c.gain,
            offset: c.offset,
            auto: c.gain === 1,
            silent: true,
          });
          state.told.channels[id] = { gain: c.gain, offset: c.offset };
        }
      }
      if (shown && state.told.from && !stateFns.sameWindow(shown, state.told.from)) {
        deliver("setTimeViewport", {
          visible_start_us: shown.visibleStartUs,
          visible_end_us: shown.visibleEndUs,
          silent: true,
        });
        state.told.from = shown;
      }
    }

    // What the document shows and has not told, told now without a new document: the host asks
    // as it leaves the view for another, so that the steps go with the view.
    function tellNow() {
      if (!current()) return;
      tellSilently(stateFns.visibleWindow(), localNow());
      keep();
    }

    // The window the host drew this document for, or null.
    function ownWindow() {
      var w = stateFns.win();
      return w.span > 0 ? { visibleStartUs: w.start, visibleEndUs: w.end } : null;
    }

    function localNow() {
      var channels = {};
      for (var id in state.local) channels[id] = { gain: state.local[id].gain, offset: state.local[id].offset };
      return channels;
    }

    // The channels whose gain or offset the document shows other than the host holds.
    function untoldChannels() {
      var ids = [];
      for (var id in state.local) {
        var l = state.local[id];
        var t = state.told.channels[id];
        if (t && (l.gain !== t.gain || l.offset !== t.offset)) ids.push(id);
      }
      return ids;
    }

    // What the document shows beyond what the host holds, for the next document of the view:
    // the window shown and the one it was last told from, the channels as shown and as told,
    // the drag in progress, and the presses not yet posted.
    function keep() {
      if (!state.handover) return;
      var drag = null;
      if (state.minimapDragging) drag = { kind: "minimap" };
      else if (state.yDrag) drag = { kind: "offset", id: state.yDrag.id, at: state.dragAt };
      else if (state.pan) drag = { kind: "pan", at: state.dragAt };
      if (drag) drag.afterRelease = state.afterRelease;
      state.handover.keep({
        from: state.told.from,
        shown: stateFns.visibleWindow(),
        told: state.told.channels,
        local: localNow(),
        drag: drag,
        queue: state.queue,
      });
    }

    // This document shown (the documents' first script, `plorimethTakeOn`): what the view's
    // document before kept (`kept`), so that the person goes on from the picture they were
    // looking at: its steps since the view was last told, made on this document's window (the
    // same window when the host drew what it was told); its drag goes on here; its presses are
    // posted in turn. Then the pointer's steps held for this view while another document was
    // shown are given here, and what this document now shows is kept as its view's record.
    function takeOn(kept, events) {
      if (kept) takeOver(kept);
      drain();
      if (state.queue.length === 0 && kept) settleTaken();
      if (events && events.length) giveAgain(events);
      drawing.draw(null, null);
      keep();
    }

    function takeOver(kept) {
      var here = ownWindow();
      var onHere = function (x) {
        return x && kept.from && here ? onWindow(x, kept.from, here) : x;
      };
      var shown = onHere(kept.shown);
      if (shown && here) state.view = plorimethRebaseViewTransform(shown, here, state.PAD_L, state.plotW);
      var carry = function (values) {
        var out = {};
        for (var id in values) {
          var t = state.told.channels[id];
          var was = kept.told && kept.told[id];
          if (!t || !was) continue;
          out[id] = carryChannel(values[id], was, t);
        }
        return out;
      };
      var local = carry(kept.local);
      for (var id in local) state.local[id] = local[id];
      input.showChannelFields();
      state.queue = (kept.queue || []).map(function (a) {
        return { action: a.action, payload: a.payload, shown: onHere(a.shown), channels: carry(a.channels) };
      });
      var d = kept.drag;
      if (d && d.kind === "pan" && state.canvas && here) {
        state.dragAt = d.at;
        state.pan = { x: d.at.x, panPx: state.view.panPx };
        state.canvas.style.cursor = "grabbing";
        input.rebaseDrag();
      } else if (d && d.kind === "offset" && state.canvas && state.local[d.id]) {
        state.dragAt = d.at;
        state.yDrag = { id: d.id, y: d.at.y, offset: state.local[d.id].offset };
        input.rebaseDrag();
      } else if (d && d.kind === "minimap") {
        input.resumeMinimapDrag();
      }
      // The notches given after the drag's release wait for it, or are given now where no
      // drag goes on here.
      if (d && d.afterRelease) state.afterRelease = d.afterRelease.slice();
      if (!state.pan && !state.yDrag && !state.minimapDragging) input.giveAfterRelease();
    }

    // What the document before showed and no drag will settle settles as a wheel step would.
    function settleTaken() {
      if (!stateFns.identity() && !state.pan && !state.minimapDragging) input.settleTimeSoon();
      var ids = untoldChannels();
      if (ids.length && !state.yDrag) input.settleChannelsSoon(ids[ids.length - 1]);
    }

    // A channel's gain and offset, shown as `v` when the host held `was`, carried to what the
    // host holds now: the same when it holds the same, else the same steps made on it.
    function carryChannel(v, was, now) {
      return {
        gain: was.gain === now.gain ? v.gain : Math.min(20, Math.max(0.1, now.gain * (v.gain / was.gain))),
        offset: was.offset === now.offset ? v.offset : Math.min(4, Math.max(-4, now.offset + (v.offset - was.offset))),
      };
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

    // The turn the host gives back when a display after this document failed (the document is
    // current again, host-services.js): the presses queued are posted, what it shows and has
    // not told is settled as a step of its own would be, once, and the pointer's steps it held
    // for the view that failed to show are given here, as the person's steps after the failure.
    function again(events) {
      drain();
      if (state.queue.length === 0) settleTaken();
      giveAgain(events);
      keep();
    }

    // Input given on another document of the same size (held there for this view), given here
    // in order, each where it was given: the notches and presses on the plot, of the moves only
    // the last of each run, and only those of a drag; and the presses of controls, each of the
    // same control here, or of none.
    function giveAgain(events) {
      var onPlot = function (el) {
        return el && el.closest && el.closest("[data-plorimeth-canvas],[data-plorimeth-minimap]");
      };
      var dragging = function () {
        return state.minimapDragging || Boolean(state.yDrag) || Boolean(state.pan);
      };
      events.forEach(function (e, i) {
        var next = events[i + 1];
        if (e.type === "click") {
          if (e.control) window.plorimethPressControl(e.control);
          return;
        }
        if (e.type === "pointermove" && (!dragging() || (next && next.type === "pointermove"))) return;
        if ((e.type === "pointerup" || e.type === "pointercancel") && !dragging()) return;
        var target = state.doc.elementFromPoint(e.init.clientX, e.init.clientY);
        if ((e.type === "wheel" || e.type === "pointerdown") && !onPlot(target)) return;
        var Kind = e.type === "wheel" ? WheelEvent : PointerEvent;
        (target || state.doc).dispatchEvent(new Kind(e.type, e.init));
      });
    }

    // Set up once every part has filled its object.
    return function start() {
      var own = ownWindow();
      state.told = { from: own, channels: localNow() };
      state.queue = [];
      // The document's buttons and sliders press through this.
      window.plorimethPost = function (action, payload) {
        return press(action, payload || {});
      };
      window.plorimethTellNow = tellNow;
      window.plorimethTakeSteps = takeOn;
      window.plorimethTakeAgain = again;
      window.plorimethGiveAgain = function (events) {
        giveAgain(events);
        keep();
      };
      window.plorimethKeepSteps = keep;
    };
  }

  exports.part = plorimethPaneSteps;
});
