// What the host page offers the modules above it: the pane frame and the documents written
// into it (`display`, shown once it stays; the documents' text and first script are
// pane-documents.js, the frame's cover pane-cover.js), the message bridge both ways (`send`
// to the document, `handlePane` and `reportPane` from it) and the hand-over of what a view's
// document showed but had not settled to the next document of the view, the status line and
// the self-test channel (`problem`, `tell`), the bodies' base64 and digest, and the answers
// of the application's routes. The recording views, the archive views, the host controller
// (viewer.js) and the self-test driver (verify.js) reach the page through it, so that none
// calls up into another. The host page's module `hostServices`.
ReplayUI.define("hostServices", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const helpers = modules.plorimethPaneHelpers;
  const documents = modules.paneDocuments;
  const cover = modules.paneCover;
  const frameDocument = documents.frameDocument;

  function $(id) {
    return document.getElementById(id);
  }

  // The page-to-application channel of the web view; the application prints every message in
  // self-test mode and ends on "PASS" or "FAIL ...".
  function tell(text) {
    if (!viewerState.inputs || viewerState.inputs.verify !== true) return;
    const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.plorimeth;
    if (channel) channel.postMessage(String(text));
  }

  function errorText(error) {
    return error && typeof error.message === "string" ? error.message : String(error);
  }

  function problem(error) {
    // A failure shows what the view has come to rather than a pane left blank.
    reveal();
    const text = errorText(error);
    setStatus(text, true);
    tell("FAIL " + text);
  }

  function setStatus(text, failed = false) {
    const status = $("status");
    status.textContent = text;
    // Failure words beyond the lines the status shows are in its tooltip.
    status.title = failed ? text : "";
    status.classList.toggle("failed", failed);
  }

  async function checkJson(response) {
    if (!response.ok) throw new Error(await response.text());
    return response.json();
  }

  async function checkBytes(response) {
    if (!response.ok) throw new Error(await response.text());
    return new Uint8Array(await response.arrayBuffer());
  }

  // Each view of the open recording has a number of its own, which its documents' records
  // (`keepPaneView`) are kept under.
  const viewKeys = new WeakMap();
  let viewCount = 0;
  function viewKey(choice) {
    if (!viewKeys.has(choice)) viewKeys.set(choice, ++viewCount);
    return viewKeys.get(choice);
  }

  // `since`: when the person chose the view (the time of an event's `timeStamp`), where they
  // did; the web view can hand the page input given after the choice before the choice itself
  // (a notch before the key that chose the view, on a busy machine), and that input is the
  // chosen view's too.
  async function display(index, since) {
    const choice = viewerState.views[index];
    if (!choice) return;
    $("views").value = String(index);
    const sameRecording = viewerState.shownViews === viewerState.views;
    // A view left for another of the recording takes with it what its document showed and had
    // not told (a notch not settled yet), as the steps would have been had they settled.
    if (sameRecording && viewerState.shownView !== index) tellShown();
    // The records kept are of the open recording's views.
    if (!sameRecording) viewerState.keptViews.clear();
    const view = viewKey(choice);
    const turn = ++viewerState.displayEpoch;
    viewerState.turn = turn;
    viewerState.respond = null;
    const unseen = Boolean(viewerState.shownDocument && viewerState.shownDocument.concealed);
    cover.chosen(turn, view, since, sameRecording, unseen);
    let loaded = null;
    try {
      loaded = await choice.load(turn);
    } catch (error) {
      if (turn === viewerState.turn) answerAgain(turn);
      throw error;
    }
    if (turn !== viewerState.turn || !loaded) return;
    // A field being typed in keeps its focus and its text: the next document waits until the
    // person leaves the field, whose value is then committed and taken on by that document.
    await fieldLeft();
    if (turn !== viewerState.turn) return;
    viewerState.respond = loaded.handle;
    const frame = $("pane");
    // A new document of the same view (after an action) opens where the user had scrolled to.
    const previous = frameDocument();
    const meta = previous && previous.querySelector('meta[name="view-epoch"]');
    const sameView = meta && viewerState.shownView === index && viewerState.shownViews === viewerState.views;
    const scroll = sameView && previous.scrollingElement ? previous.scrollingElement.scrollTop : 0;
    // A view shown anew (a recording opened, another view chosen) stays concealed until its
    // document stays: the first document of a view may be fitted to the window and written
    // again, and a picture that is drawn and then replaced by an empty one on the way to the
    // same picture is a flicker. Redraws of a shown view are shown as they come.
    const shownBefore = viewerState.shownDocument;
    const concealed = !sameView || Boolean(shownBefore && shownBefore.concealed);
    viewerState.shownView = index;
    viewerState.shownViews = viewerState.views;
    const progress = {
      turn,
      view,
      respond: loaded.handle,
      loaded: false,
      plot: false,
      reported: false,
      fits: false,
      concealed,
    };
    viewerState.shownDocument = progress;
    const onLoad = () => {
      frame.removeEventListener("load", onLoad);
      if (turn !== viewerState.turn) return;
      const doc = frameDocument();
      if (scroll > 0 && doc && doc.scrollingElement) doc.scrollingElement.scrollTop = scroll;
      progress.loaded = true;
      progress.plot = plotShown(doc);
      // What the document is sent must wait for the document itself: sent earlier, it would
      // reach the previous one. It tells whether the document's plot already has the size its
      // view asked for, so that its size report will not write it again.
      progress.fits = Boolean(loaded.shown && loaded.shown() === true);
      revealIfSettled();
    };
    frame.addEventListener("load", onLoad);
    cover.writing(turn, view);
    frame.srcdoc = documents.frameDocumentText(turn, view, loaded.html, choice.mode === undefined, concealed);
  }

  // True while a field of `doc` has the person's typing: it has the focus, and the frame has
  // the page's.
  function editing(doc) {
    const el = doc && doc.activeElement;
    return document.activeElement === $("pane") && documents.textField(el);
  }

  // Met at once when no field of the frame's document is being typed in, else once the person
  // has left it (or the frame has another document).
  function fieldLeft() {
    const frame = $("pane");
    const doc = frameDocument();
    if (!editing(doc)) return Promise.resolve();
    return new Promise((resolve) => {
      const done = () => {
        doc.removeEventListener("focusout", check, true);
        frame.removeEventListener("load", done);
        resolve();
      };
      // Looked at once the focus has moved on: from one field to the next, the person types on.
      const check = () =>
        setTimeout(() => {
          if (frameDocument() !== doc || !editing(doc)) done();
        }, 0);
      doc.addEventListener("focusout", check, true);
      frame.addEventListener("load", done);
    });
  }

  // A display that failed leaves the view as the document the frame holds (or is loading),
  // where it is the open recording's: the page stands for that document again, and its next
  // post is taken. Its turn is its own, older than the failed one (a load still on its way has
  // another, so its answer changes nothing). The person's steps given meanwhile go on there:
  // what the cover took for the failed display is given to that document, and the document
  // tells and posts, once, what it showed and held while it was not current. The failure is
  // said by whoever waited for the display.
  function answerAgain(failed) {
    const shown = viewerState.shownDocument;
    if (!shown || viewerState.shownViews !== viewerState.views) return;
    viewerState.turn = shown.turn;
    viewerState.respond = shown.respond;
    $("views").value = String(viewerState.shownView);
    // A document that has not yet taken its input takes this too, and its turn, as it starts.
    const events = cover.failedBack(failed, shown);
    if (events === null) return;
    const win = $("pane").contentWindow;
    const doc = frameDocument();
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    if (!meta || Number(meta.content) !== shown.turn || !win || typeof win.plorimethAgain !== "function") return;
    try {
      win.plorimethAgain(events);
    } catch (error) {
      problem(error);
    }
  }

  // Shows a concealed document once it stays: loaded, and its plot (if it shows one) either of
  // the size its view asked for or reported without being written again.
  function revealIfSettled() {
    const progress = viewerState.shownDocument;
    if (!progress || progress.turn !== viewerState.turn || !progress.loaded) return;
    if (progress.concealed && progress.plot && !progress.fits && !progress.reported) return;
    reveal();
  }

  // Shows the current display's document now, or as soon as it has loaded.
  function reveal() {
    const progress = viewerState.shownDocument;
    if (!progress) return;
    progress.concealed = false;
    // While a new document loads, the frame still holds the one before it, which stays as it is.
    const doc = frameDocument();
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    if (!meta || Number(meta.content) !== progress.turn || !doc.body) return;
    doc.body.removeAttribute("data-plorimeth-concealed");
    // What the cover took for the document, now that it is seen.
    const events = cover.seen(progress.turn, progress.view);
    if (events.length === 0) return;
    const win = $("pane").contentWindow;
    if (!win || typeof win.plorimethGive !== "function") return;
    try {
      win.plorimethGive(events);
    } catch (error) {
      problem(error);
    }
  }

  // Only a laid-out plot is observed and reported (plorimeth-pane-messages.js); a view whose
  // plot is hidden or absent never reports its size.
  function plotShown(doc) {
    const wrap = doc && doc.querySelector("[data-plorimeth-canvas-wrap]");
    return Boolean(wrap && wrap.getClientRects().length > 0);
  }

  // True when the current document stays as it is until the user (or a reply) changes the view:
  // it has loaded (and was not fitted to the window again then), its plot has reported its size
  // without being rewritten for it, and no window resize is waiting to be handled. A report that
  // rewrites the document calls `display`, which moves the page's `turn` on at once.
  function displaySettled() {
    const progress = viewerState.shownDocument;
    return Boolean(
      progress &&
      progress.turn === viewerState.turn &&
      progress.loaded &&
      (progress.reported || !progress.plot) &&
      viewerState.resizeTimer === null,
    );
  }

  function handlePane(turn, action, payload) {
    if (!paneIsCurrent(turn)) return;
    try {
      const result = viewerState.respond(action, payload);
      // An action that began the next display (a redraw, another view) has moved the turn on;
      // its failure is said unless a newer display has begun since.
      const began = viewerState.displayEpoch;
      if (result && typeof result.then === "function") {
        result.then(null, (error) => {
          if (viewerState.displayEpoch === turn || viewerState.displayEpoch === began) problem(error);
        });
      }
    } catch (error) {
      problem(error);
    }
    if (action === "reportViewport" && viewerState.shownDocument && viewerState.shownDocument.turn === turn) {
      viewerState.shownDocument.reported = true;
      revealIfSettled();
    }
  }

  // The one test of whether a document's posts are taken: while it is the current display's.
  // Once the host has begun the next document (which an action of its own may have asked
  // for), they would change a view it no longer stands for, and the document keeps what it
  // shows for the next one instead (plorimeth-pane-steps.js).
  function paneIsCurrent(turn) {
    return turn === viewerState.turn && viewerState.respond !== null;
  }

  // The latest record a document of a view kept (JSON text), until the next document of the
  // view keeps its own: each keeps one as it starts, so a view's record is always its last
  // shown document's, and a step it had not told waits there for the view's next document.
  function keepPaneView(turn, view, text) {
    viewerState.keptViews.set(view, { turn, text });
  }

  function keptPaneView(turn, view) {
    const kept = viewerState.keptViews.get(view);
    return kept && kept.turn < turn ? kept.text : null;
  }

  // Asks the document the frame holds, while it is current, to tell what it has not told.
  function tellShown() {
    const frame = $("pane");
    const doc = frameDocument();
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    const win = frame && frame.contentWindow;
    if (!meta || !win || typeof win.plorimethTellNow !== "function" || !paneIsCurrent(Number(meta.content))) return;
    try {
      win.plorimethTellNow();
    } catch (error) {
      problem(error);
    }
  }

  function reportPane(turn, message) {
    if (turn === viewerState.turn) problem(message);
  }

  // Delivered synchronously in the frame's window, as a message event of the frame's realm.
  function send(message) {
    const frame = $("pane");
    const win = frame && frame.contentWindow;
    if (!win) return;
    win.dispatchEvent(new win.MessageEvent("message", { data: message }));
  }

  // The page's base64 bodies decode as the pane documents' do.
  function unpack64(text) {
    return helpers.unpackBase64(text);
  }

  function pack64(bytes) {
    let binary = "";
    for (let at = 0; at < bytes.length; at += 8192) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    }
    return btoa(binary);
  }

  async function sha256Hex(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // The frame documents call these on their parent, the page's window (preambleScript).
  window.handlePane = handlePane;
  window.reportPane = reportPane;
  window.paneIsCurrent = paneIsCurrent;
  window.keepPaneView = keepPaneView;
  window.keptPaneView = keptPaneView;

  Object.assign(exports, {
    frameDocument,
    display,
    displaySettled,
    handlePane,
    send,
    tell,
    errorText,
    problem,
    setStatus,
    checkJson,
    checkBytes,
    unpack64,
    pack64,
    sha256Hex,
  });
});
