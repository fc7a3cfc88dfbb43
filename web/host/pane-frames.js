// The pane's two frames, and the change of documents between them: the one hand-over of what
// the person is doing from the document they see to the next one. The host's services
// (host-services.js) write each display's document here and say which view is chosen; the
// documents' first script (pane-documents.js) is the other side. The host page's module
// `paneFrames`.
ReplayUI.define("paneFrames", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const documents = modules.paneDocuments;

  // The frame the person sees is the one with the id "pane". Each display's document is made
  // in a frame of its own ("pane-next"), which lies under the shown one at its size, laid out
  // and drawn, where no input reaches it (inert), and is shown by swapping the two in one
  // task, once it listens: no input can meet a frame between documents, as it could while one
  // frame went from one document to the next. In that task the document shown hands the next
  // one what the person is doing there (`swap`); the frame left is then removed, and with it
  // its document. (A frame of its own for each document: a web view may drop a document
  // written into a frame whose last one has not come in yet.)
  function shownFrame() {
    return document.getElementById("pane");
  }
  let next = null;

  // The document the person sees: its turn, its view (a number of the open recording's
  // views), its place in the list, the list it belongs to, what answers its actions, and its
  // display's progress (host-services.js). Null while the frame shows no view.
  let shown = null;
  // The progress of the document being made in the next frame, once it is written, until it
  // is shown or another takes its place.
  let making = null;
  // The pointer's steps given on the shown document while another view was chosen, by the
  // view they are for, until a document of that view takes them; and the view the shown
  // document holds them for now.
  const heldFor = new Map();
  let holdingFor = null;
  // A swap waiting for the press that is down on the shown document, and a press carried on
  // to the document shown while it was still down.
  let waiting = null;
  let carried = null;
  // Called with each frame's document as it loads (viewer.js: the theme).
  const loadListeners = [];

  // A press held, or typing, this long no longer holds the next document back: it goes on in
  // that one.
  const PRESS_WAIT_MS = 1000;
  // Typing holds the next document back until the keyboard has been still this long.
  const TYPING_QUIET_MS = 250;

  function windowOf(frame) {
    try {
      return frame ? frame.contentWindow : null;
    } catch (_) {
      return null;
    }
  }

  function documentOf(frame) {
    try {
      return frame ? frame.contentDocument : null;
    } catch (_) {
      return null;
    }
  }

  // Whether `doc` has the control a key names (paneControlKey, pane-documents.js).
  const controlsOf = (doc) => (key) => Boolean(documents.paneControl(doc, key));

  function turnOf(doc) {
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return meta ? Number(meta.content) : 0;
  }

  // Calls a function the first script of a frame's document set up, if it is there.
  function callIn(frame, name, ...args) {
    const win = windowOf(frame);
    if (!win || typeof win[name] !== "function") return undefined;
    return win[name](...args);
  }

  function shownWindow() {
    return shown ? windowOf(shownFrame()) : null;
  }

  // The document of the newest display, where its scripts and the host's reads meet it: the
  // one being made once it is written, else the one shown.
  function currentDocument() {
    return documentOf(making ? next : shownFrame());
  }

  function currentWindow() {
    return windowOf(making ? next : shownFrame());
  }

  function shownDocument() {
    return documentOf(shownFrame());
  }

  function bothDocuments() {
    return [documentOf(shownFrame()), documentOf(next)];
  }

  function shownView() {
    return shown;
  }

  function onEachLoad(listener) {
    loadListeners.push(listener);
    shownFrame().addEventListener("load", () => listener(documentOf(shownFrame())));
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
    const before = callIn(shownFrame(), "plorimethHold", hold, since ?? null) || [];
    if (before.length && holdingFor !== null) keepHeld(holdingFor, before);
    holdingFor = hold ? view : null;
  }

  function keepHeld(view, events) {
    heldFor.set(view, [...(heldFor.get(view) || []), ...events]);
  }

  // Writes the document of display `progress` into a new frame under the shown one; `text`
  // is its source. A document being made before it goes with its frame.
  function write(progress, text) {
    endWait();
    if (next) next.remove();
    const frame = document.createElement("iframe");
    frame.id = "pane-next";
    frame.title = shownFrame().title;
    frame.inert = true;
    frame.setAttribute("aria-hidden", "true");
    // Loaded: a document listens, and may be shown, before it has loaded.
    frame.addEventListener("load", () => {
      const doc = documentOf(frame);
      for (const listener of loadListeners) listener(doc);
      if (turnOf(doc) === progress.turn) progress.onLoad(doc);
    });
    frame.srcdoc = text;
    shownFrame().after(frame);
    next = frame;
    making = progress;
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
  // down on the shown document holds the swap until it ends, and typing until the keyboard is
  // still (the web view can lose a key it had not handed the page yet as the focus moves to
  // the next document): either for at most PRESS_WAIT_MS.
  function trySwap() {
    const p = making;
    if (!p || p.turn !== viewerState.turn || !p.listening) return;
    if (p.anew && !(p.loaded && (!p.plot || p.fits || p.reported))) return;
    const busy = shown ? callIn(shownFrame(), "plorimethBusy", TYPING_QUIET_MS, controlsOf(documentOf(next))) : null;
    // Keys on the page itself count as typing too: a key of the view list that the web view
    // has not handed the page yet may choose another view again.
    if (busy) busy.keys = Math.max(busy.keys, TYPING_QUIET_MS - (performance.now() - pageKeyAt));
    if (busy && (busy.pointer || busy.keys > 0)) {
      if (!waiting) waiting = { until: performance.now() + PRESS_WAIT_MS, timer: null };
      const left = waiting.until - performance.now();
      if (left > 0) {
        clearTimeout(waiting.timer);
        waiting.timer = setTimeout(trySwap, busy.pointer ? left : Math.min(left, busy.keys));
        return;
      }
    }
    endWait();
    swap(Boolean(busy && busy.pointer));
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
    clearTimeout(waiting.timer);
    waiting.timer = setTimeout(trySwap, 0);
  }

  // The one hand-over, in one task: the document shown hands the next one the steps it has
  // not told (its view's record), the steps held for the next one's view, the field being
  // typed in with its text and caret, the focus, and, with `carry`, the press still down; the
  // frames swap; the next document takes all that on; the frame left goes.
  function swap(carry) {
    const p = making;
    if (!p || p.turn !== viewerState.turn) return;
    const from = shownFrame();
    const to = next;
    const toDocument = documentOf(to);
    const has = controlsOf(toDocument);
    const fromDocument = documentOf(from);
    const sameView = Boolean(shown && shown.view === p.view && shown.views === p.views);
    const scrolled = sameView && fromDocument && fromDocument.scrollingElement;
    const scroll = scrolled ? fromDocument.scrollingElement.scrollTop : 0;
    let handoff = null;
    if (shown) {
      try {
        handoff = callIn(from, "plorimethHandOff", has, carry) || null;
      } catch (error) {
        p.onProblem(error);
      }
    }
    const events = handoff ? handoff.events : [];
    if (events.length && holdingFor !== null && holdingFor !== p.view) keepHeld(holdingFor, events);
    const held = [...(heldFor.get(p.view) || []), ...(holdingFor === p.view ? events : [])];
    heldFor.delete(p.view);
    holdingFor = null;
    from.id = "";
    to.id = "pane";
    to.inert = false;
    to.removeAttribute("aria-hidden");
    to.setAttribute("data-shown", "");
    next = null;
    making = null;
    shown = { turn: p.turn, view: p.view, views: p.views, index: p.index, respond: p.respond, progress: p };
    p.swapped = true;
    if (scroll > 0 && toDocument && toDocument.scrollingElement) toDocument.scrollingElement.scrollTop = scroll;
    from.remove();
    carried = handoff && handoff.press ? { ...handoff.press, turn: p.turn } : null;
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
    p.onShown();
  }

  // The rest of a press carried on to the shown document, after the frame it began in went
  // with its document. The web view hands it to the shown document (a release or a cancel it
  // saw no press of, `carriedInput`), or to the page over the shown frame (`pagePointer`): a
  // drag taken on there goes on and ends there, a press of a control is a press of the same
  // control there, or of none.
  function carriedInput(turn, type) {
    if (carried && carried.turn === turn) endCarried(type);
  }

  function endCarried(type) {
    const press = carried;
    carried = null;
    if (type === "pointerup" && !press.plot && press.key) callIn(shownFrame(), "plorimethPressControl", press.key);
  }

  function pagePointer(e) {
    pointerSeen(performance.timeOrigin + e.timeStamp);
    if (!carried || carried.turn !== (shown && shown.turn)) return;
    if (carried.plot) {
      const frame = shownFrame();
      const win = windowOf(frame);
      const doc = documentOf(frame);
      const r = frame.getBoundingClientRect();
      const init = { bubbles: true, cancelable: true };
      for (const k of ["screenX", "screenY", "button", "buttons", "pointerId", "pointerType", "isPrimary"])
        init[k] = e[k];
      init.clientX = e.clientX - r.left - frame.clientLeft;
      init.clientY = e.clientY - r.top - frame.clientTop;
      const target = doc && (doc.elementFromPoint(init.clientX, init.clientY) || doc);
      if (win && target) target.dispatchEvent(new win.PointerEvent(e.type, init));
    }
    if (e.type !== "pointermove") endCarried(e.type);
  }

  // The display after the shown document failed: the shown document is current again (the
  // host gives the page's turn back to it), and the pointer's steps held on it for the view
  // that failed to show are its own, given after the failure. A document being made for a
  // display before the failed one goes.
  function failed() {
    endWait();
    if (next) next.remove();
    next = null;
    making = null;
    holdingFor = null;
    if (shown) callIn(shownFrame(), "plorimethAgain");
    return shown;
  }

  // The frames emptied: no view shown, nothing held (another recording is opened).
  function clear() {
    endWait();
    carried = null;
    if (next) next.remove();
    next = null;
    making = null;
    shown = null;
    holdingFor = null;
    heldFor.clear();
    // Keys held for a press of a field of the recording shown are no other's.
    keysAhead = [];
    claimed.pending = false;
    shownFrame().srcdoc = documents.emptyDocumentText();
  }

  // Keys a field would take, given where nothing had the focus (the page itself, or a frame
  // document's body): they may have been given after a press of a field of the shown document
  // that the web view hands it later, by as long as its pointer's queue takes to empty
  // (pane-documents.js). Held here, across a change of documents, until such a press takes
  // them (`takeKeysAhead`), or until no press can: the pointer has been handed over past them
  // and no press of a field waits to take its keys, or nothing of the pointer has come for a
  // moment, or at the latest after KEY_AHEAD_LIMIT_MS. A key a document's body was given is
  // then given back to the shown one's; one the page was given did nothing here anyway. Any
  // key on the page holds the next document back as typing does (`trySwap`).
  const KEY_AHEAD_QUIET_MS = 300;
  const KEY_AHEAD_LIMIT_MS = 3000;
  let keysAhead = [];
  let keysTimer = null;
  let pageKeyAt = -Infinity;
  const pointer = { at: -Infinity, seen: -Infinity };
  // The last press of a field of the shown document, whether its keys are still to be taken,
  // and until when the keys handed to the page after it go to that field as they come (the
  // web view goes on handing the page the keys of a run it began there).
  const claimed = { at: null, pending: false, until: 0 };
  function pageKey(e) {
    pageKeyAt = performance.now();
    if (e.type !== "keydown") return;
    const t = e.target;
    const k = (t === document.body || t === document.documentElement) && documents.paneFieldKey(e);
    if (!k) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (claimed.at !== null && k.at > claimed.at && performance.now() < claimed.until) {
      callIn(shownFrame(), "plorimethTypeAhead", [k]);
      return;
    }
    keyAhead(k, false);
  }

  function keyAhead(k, fromPane) {
    keysAhead.push({ ...k, received: performance.now(), fromPane });
    letKeysGo();
  }

  // A pointer event of the shown document's or the page's, with its time of the shared clock.
  function pointerSeen(at) {
    pointer.at = Math.max(pointer.at, at);
    pointer.seen = performance.now();
    if (keysAhead.length) letKeysGo();
  }

  function letKeysGo() {
    clearTimeout(keysTimer);
    keysTimer = null;
    const now = performance.now();
    const gone = [];
    keysAhead = keysAhead.filter((k) => {
      const passed = pointer.at > k.at && !claimed.pending;
      const quiet = now - k.received >= KEY_AHEAD_QUIET_MS && now - pointer.seen >= KEY_AHEAD_QUIET_MS;
      if (!passed && !quiet && now - k.received < KEY_AHEAD_LIMIT_MS) return true;
      gone.push(k);
      return false;
    });
    for (const k of gone) if (k.fromPane && shown) callIn(shownFrame(), "plorimethKeyBack", k.key);
    if (keysAhead.length) keysTimer = setTimeout(letKeysGo, 50);
  }

  function claimKeys(at) {
    claimed.at = at;
    claimed.pending = true;
    claimed.until = performance.now() + 300;
  }

  function takeKeysAhead(since) {
    claimed.pending = false;
    const taken = keysAhead.filter((k) => k.at > since).sort((a, b) => a.at - b.at);
    keysAhead = keysAhead.filter((k) => k.at <= since);
    return taken.map(({ key, all, at }) => ({ key, all, at }));
  }

  // The window's focus lost (viewer.js listens): a press that is down may never be seen let
  // go.
  function blurred() {
    carried = null;
    if (shown) callIn(shownFrame(), "plorimethPressLost");
    if (waiting) trySwap();
  }

  // The frame documents call these on their parent, the page's window (framePreamble).
  window.paneListening = listening;
  window.panePressEnded = pressEnded;
  window.paneCarried = carriedInput;
  window.paneKeysAhead = takeKeysAhead;
  window.paneKeyAhead = keyAhead;
  window.paneClaimKeys = claimKeys;
  window.panePointerSeen = pointerSeen;

  Object.assign(exports, {
    choose,
    write,
    trySwap,
    failed,
    clear,
    blurred,
    pagePointer,
    pageKey,
    onEachLoad,
    currentDocument,
    currentWindow,
    shownDocument,
    shownWindow,
    shownView,
    bothDocuments,
  });
});
