// The pane's two frames, and the change of documents between them: the one hand-over of what
// the person is doing from the document they see to the next one. The host's services
// (host-services.js) write each display's document here and say which view is chosen; the
// documents' first script (pane-documents.js) is the other side. The host page's module
// `paneFrames`.
ReplayUI.define("paneFrames", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const documents = modules.paneDocuments;

  // The frame the person sees is always the one with the id "pane"; the next document is made
  // in the other ("pane-next"), which lies under it at its size, laid out and drawn, where no
  // input reaches it (inert). A document is shown by swapping the two in one task, once it
  // listens: no input can meet a frame between documents, as it could while one frame went
  // from one document to the next. In that task the document shown hands the next one what
  // the person is doing there (`swap`); the frame left is then emptied.
  const frames = { shown: null, next: null };
  function frameElements() {
    if (!frames.shown) {
      frames.shown = document.getElementById("pane");
      frames.next = document.getElementById("pane-next");
    }
    return frames;
  }

  // The document the person sees: its turn, its view (a number of the open recording's
  // views), its place in the list, the list it belongs to, what answers its actions, and its
  // display's progress (host-services.js). Null while the frame shows no view.
  let shown = null;
  // The progress of the document being made in the other frame, once it is written, until it
  // is shown or another takes its place.
  let making = null;
  // The pointer's steps given on the shown document while another view was chosen, by the
  // view they are for, until a document of that view takes them; and the view the shown
  // document holds them for now.
  const heldFor = new Map();
  let holdingFor = null;
  // A swap waiting for the press that is down on the shown document, and a press carried on
  // to the document shown while it was still held.
  let waiting = null;
  let carried = null;

  // A press held this long no longer holds the next document back: it goes on in that one.
  const PRESS_WAIT_MS = 1000;

  function windowOf(frame) {
    try {
      return frame.contentWindow;
    } catch (_) {
      return null;
    }
  }

  function documentOf(frame) {
    try {
      return frame.contentDocument;
    } catch (_) {
      return null;
    }
  }

  // Calls a function the first script of a frame's document set up, if it is there.
  function callIn(frame, name, ...args) {
    const win = windowOf(frame);
    if (!win || typeof win[name] !== "function") return undefined;
    return win[name](...args);
  }

  function shownWindow() {
    return shown ? windowOf(frameElements().shown) : null;
  }

  // The document of the newest display, where its scripts and the host's reads meet it: the
  // one being made once it is written, else the one shown.
  function currentDocument() {
    const f = frameElements();
    return documentOf(making ? f.next : f.shown);
  }

  function currentWindow() {
    const f = frameElements();
    return windowOf(making ? f.next : f.shown);
  }

  function shownDocument() {
    return documentOf(frameElements().shown);
  }

  function bothDocuments() {
    const f = frameElements();
    return [documentOf(f.shown), documentOf(f.next)];
  }

  function shownView() {
    return shown;
  }

  // Another display begun, of view `view`: from here on the pointer's steps on the shown
  // document are that view's, when it is another than the shown one's, and the shown
  // document's own when it is the same. Input given after `since` (when the person chose the
  // view, of the clock the documents' input times share, where that is known) is the view
  // chosen now's: the web view can hand the page input given after a choice before the
  // choice itself (a notch before the key that chose the view, on a busy machine).
  function choose(view, since) {
    if (!shown) return;
    const hold = view !== shown.view;
    const before = callIn(frameElements().shown, "plorimethHold", hold, since ?? null) || [];
    if (before.length && holdingFor !== null) keepHeld(holdingFor, before);
    holdingFor = hold ? view : null;
  }

  function keepHeld(view, events) {
    heldFor.set(view, [...(heldFor.get(view) || []), ...events]);
  }

  // Writes the document of display `progress` into the frame nobody sees; `text` is its
  // source. A document being made there before is left for it.
  function write(progress, text) {
    const f = frameElements();
    endCarry();
    endWait();
    making = progress;
    const frame = f.next;
    // Loaded in either frame: a document listens, and may be shown, before it has loaded.
    const onLoad = () => {
      frame.removeEventListener("load", onLoad);
      const doc = documentOf(frame);
      if (Number(documentMeta(doc)) === progress.turn) progress.onLoad(doc);
    };
    frame.addEventListener("load", onLoad);
    frame.srcdoc = text;
  }

  // The first script of a document read whole (`DOMContentLoaded`): it listens.
  function listening(turn) {
    if (making && making.turn === turn) {
      making.listening = true;
      trySwap();
    }
  }

  // Shows the document being made once it may be: it listens, its display is the newest, and
  // a view shown anew (another view, a recording opened) has settled, so that the person does
  // not see a first document that the fit to the window replaces at once. A press that is
  // down on the shown document holds the swap until it ends, for at most PRESS_WAIT_MS.
  function trySwap() {
    const p = making;
    if (!p || p.turn !== viewerState.turn || !p.listening) return;
    if (p.anew && !(p.loaded && (!p.plot || p.fits || p.reported))) return;
    if (shown && callIn(frameElements().shown, "plorimethPressDown")) {
      if (!waiting) waiting = { timer: setTimeout(() => ((waiting = null), swap(true)), PRESS_WAIT_MS) };
      return;
    }
    endWait();
    swap(false);
  }

  function endWait() {
    if (!waiting) return;
    clearTimeout(waiting.timer);
    waiting = null;
  }

  // A press on the shown document ended (let go, cancelled): the swap it held comes once the
  // release's own click has been handled there.
  function pressEnded(turn) {
    if (!waiting || !shown || shown.turn !== turn) return;
    endWait();
    setTimeout(trySwap, 0);
  }

  // The one hand-over, in one task: the document shown hands the next one the steps it has
  // not told (its view's record), the steps held for the next one's view, the field being
  // typed in with its text and caret, the focus, and, with `carry`, the press still down; the
  // frames swap; the next document takes all that on; the frame left is emptied.
  function swap(carry) {
    const p = making;
    if (!p || p.turn !== viewerState.turn) return;
    const f = frameElements();
    const from = f.shown;
    const to = f.next;
    const toDocument = documentOf(to);
    const has = (key) => Boolean(documents.paneControl(toDocument, key));
    const fromDocument = documentOf(from);
    const sameView = Boolean(shown && shown.view === p.view && shown.views === p.views);
    const scroll =
      sameView && fromDocument && fromDocument.scrollingElement ? fromDocument.scrollingElement.scrollTop : 0;
    let handoff = null;
    if (shown) {
      try {
        handoff = callIn(from, "plorimethHandOff", has, carry) || null;
      } catch (error) {
        p.onProblem(error);
      }
    }
    const held = [...(heldFor.get(p.view) || []), ...(handoff && holdingFor === p.view ? handoff.events : [])];
    heldFor.delete(p.view);
    holdingFor = null;
    f.shown = to;
    f.next = from;
    to.id = "pane";
    from.id = "pane-next";
    to.inert = false;
    from.inert = true;
    to.removeAttribute("aria-hidden");
    from.setAttribute("aria-hidden", "true");
    making = null;
    shown = { turn: p.turn, view: p.view, views: p.views, index: p.index, respond: p.respond, progress: p };
    p.swapped = true;
    if (scroll > 0 && toDocument && toDocument.scrollingElement) toDocument.scrollingElement.scrollTop = scroll;
    try {
      callIn(to, "plorimethTakeOn", {
        record: p.record(),
        events: held,
        field: handoff && handoff.field,
        focus: handoff && handoff.focus,
        focused: Boolean(handoff && handoff.focused),
      });
    } catch (error) {
      p.onProblem(error);
    }
    if (handoff && handoff.press) carried = { ...handoff.press, from: from, to: to };
    else empty(from);
    p.onShown();
  }

  // The rest of a press carried on to the shown document, reported by the document it began
  // on (its moves and its release, which the web view goes on handing that frame) or by the
  // shown one (a release it saw no press of): a drag goes on and ends on the shown document's
  // plot, a press of a control is a press of the same control there, or of none.
  function carriedInput(turn, type, init) {
    if (!carried) return;
    const fromTurn = Number(documentMeta(documentOf(carried.from)));
    const toTurn = Number(documentMeta(documentOf(carried.to)));
    if (turn === fromTurn && type === "pointermove") {
      if (carried.plot) dispatchPointer(carried.to, type, init);
      return;
    }
    if (turn === fromTurn && type === "pointerup") {
      if (carried.plot) dispatchPointer(carried.to, type, init);
      else if (carried.key) callIn(carried.to, "plorimethPressControl", carried.key);
    } else if (turn === toTurn && type === "released") {
      // The web view handed the release to the shown frame: a drag there ends by itself.
      if (!carried.plot && carried.key) callIn(carried.to, "plorimethPressControl", carried.key);
    } else if (turn !== fromTurn) return;
    endCarry();
  }

  function documentMeta(doc) {
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return meta ? meta.content : null;
  }

  function dispatchPointer(frame, type, init) {
    const win = windowOf(frame);
    const doc = documentOf(frame);
    if (!win || !doc) return;
    const target = doc.elementFromPoint(init.clientX, init.clientY) || doc;
    target.dispatchEvent(new win.PointerEvent(type, init));
  }

  // A carried press is over (let go, cancelled, the window's focus lost, or the frame it began
  // in needed for the next document): the frame it began in is emptied.
  function endCarry() {
    if (!carried) return;
    const from = carried.from;
    carried = null;
    if (from === frameElements().next) empty(from);
  }

  function empty(frame) {
    frame.srcdoc = documents.emptyDocumentText();
  }

  // The display after the shown document failed: the shown document is current again (the
  // host gives the page's turn back to it), and the pointer's steps held on it for the view
  // that failed to show are its own, given after the failure. A document being made for a
  // display before the failed one is left.
  function failed() {
    endWait();
    if (making) {
      making = null;
      if (!carried) empty(frameElements().next);
    }
    holdingFor = null;
    if (shown) callIn(frameElements().shown, "plorimethAgain");
    return shown;
  }

  // Both frames emptied: no view shown, nothing held (another recording is opened).
  function clear() {
    const f = frameElements();
    endWait();
    endCarry();
    making = null;
    shown = null;
    holdingFor = null;
    heldFor.clear();
    empty(f.shown);
    empty(f.next);
  }

  // The window's focus lost (viewer.js listens): a press that is down may never be seen let
  // go.
  function blurred() {
    endCarry();
    if (waiting) {
      endWait();
      trySwap();
    }
  }

  // The frame documents call these on their parent, the page's window (framePreamble).
  window.paneListening = listening;
  window.panePressEnded = pressEnded;
  window.paneCarried = carriedInput;

  Object.assign(exports, {
    choose,
    write,
    trySwap,
    failed,
    clear,
    blurred,
    currentDocument,
    currentWindow,
    shownDocument,
    shownWindow,
    shownView,
    bothDocuments,
  });
});
