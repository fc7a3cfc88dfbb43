// What the host page offers the modules above it: the displays of the recording's views
// (`display`; the documents' text and first script are pane-documents.js, the two frames
// and the change of documents pane-frames.js), the message bridge both ways (`send` to the
// document, `handlePane` and `reportPane` from it) and the records of what a view's document
// showed but had not settled, for the next document of the view, the status line and
// the self-test channel (`problem`, `tell`), the bodies' base64 and digest, and the answers
// of the application's routes. The recording views, the archive views, the host controller
// (viewer.js) and the self-test driver (verify.js) reach the page through it, so that none
// calls up into another. The host page's module `hostServices`.
ReplayUI.define("hostServices", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const helpers = modules.plorimethPaneHelpers;
  const documents = modules.paneDocuments;
  const frames = modules.paneFrames;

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

  // `owner`: the views whose read failed (a recording view's group, or an error that names
  // it as `viewOwner`), whose failure the status line says until a later read of them is
  // drawn; any other failure stays said until the status line says something else.
  function problem(error, owner = error && error.viewOwner) {
    // A failure shows what the view has come to rather than a view still being made.
    const made = viewerState.writtenDocument;
    if (made && !made.swapped) {
      made.anew = false;
      frames.trySwap();
    }
    const text = errorText(error);
    setStatus(text, true, owner);
    tell("FAIL " + text);
  }

  // The status line; what it said before a failure is said again once the views whose read
  // failed have recovered (`clearViewFailure`).
  const statusLine = { calm: "", owner: null };
  function setStatus(text, failed = false, owner = null) {
    const status = $("status");
    if (!failed) statusLine.calm = text;
    statusLine.owner = failed ? owner || null : null;
    status.textContent = text;
    // Failure words beyond the lines the status shows are in its tooltip.
    status.title = failed ? text : "";
    status.classList.toggle("failed", failed);
  }

  function clearViewFailure(owner) {
    if (owner && statusLine.owner === owner) setStatus(statusLine.calm);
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

  // The views of the recording the last display was of.
  const displayed = { views: null };

  // `since`: when the person chose the view (the time of an event's `timeStamp`), where they
  // did; the web view can hand the page input given after the choice before the choice itself
  // (a notch before the key that chose the view, on a busy machine), and that input is the
  // chosen view's too.
  async function display(index, since) {
    const choice = viewerState.views[index];
    if (!choice) return;
    $("views").value = String(index);
    const shown = frames.shownView();
    const sameRecording = displayed.views === viewerState.views;
    displayed.views = viewerState.views;
    const view = viewKey(choice);
    // A view left for another of the recording takes with it what its document showed and had
    // not told (a notch not settled yet), as the steps would have been had they settled.
    if (sameRecording && shown && shown.view !== view) tellShown();
    // The records kept are of the open recording's views.
    if (!sameRecording) viewerState.keptViews.clear();
    const turn = ++viewerState.displayEpoch;
    viewerState.turn = turn;
    viewerState.respond = null;
    frames.choose(view, since === undefined ? undefined : performance.timeOrigin + since);
    let loaded = null;
    try {
      loaded = await choice.load(turn);
    } catch (error) {
      if (turn === viewerState.turn) answerAgain();
      throw error;
    }
    if (turn !== viewerState.turn || !loaded) return;
    viewerState.respond = loaded.handle;
    // A view shown anew (a recording opened, another view chosen) is shown once its document
    // stays: the first document of a view may be fitted to the window and written again, and
    // a picture replaced at once by another of the same view is a flicker. A new document of
    // the view shown is shown as soon as it listens.
    const anew = !(shown && shown.views === viewerState.views && shown.view === view);
    const progress = {
      turn,
      view,
      index,
      views: viewerState.views,
      respond: loaded.handle,
      owner: loaded.owner,
      failed: Boolean(loaded.failed),
      anew,
      listening: false,
      loaded: false,
      plot: false,
      reported: false,
      fits: false,
      swapped: false,
      record: () => keptPaneView(turn, view),
      onLoad: (doc) => {
        if (turn !== viewerState.turn) return;
        progress.loaded = true;
        progress.plot = plotShown(doc);
        // What the document is sent must wait for the document itself: sent earlier, it would
        // reach the one before. It tells whether the document's plot already has the size its
        // view asked for, so that its size report will not write it again.
        progress.fits = Boolean(loaded.shown && loaded.shown() === true);
        frames.trySwap();
      },
      onShown: () => {
        // A view read that failed is said until a later read of the view is drawn.
        if (!progress.failed) clearViewFailure(progress.owner);
        document.dispatchEvent(new CustomEvent("plorimeth-pane-shown", { detail: { turn } }));
      },
      onProblem: problem,
    };
    viewerState.writtenDocument = progress;
    frames.write(progress, documents.frameDocumentText(turn, view, loaded.html, choice.mode === undefined));
  }

  // A display that failed leaves the view as the document the person sees, where it is the
  // open recording's: the page stands for that document again, and its next post is taken.
  // Its turn is its own, older than the failed one (a load still on its way has another, so
  // its answer changes nothing). The person's steps given meanwhile go on there: what it held
  // for the view that failed to show is given to it, and it tells and posts, once, what it
  // showed and held while it was not current. The failure is said by whoever waited for the
  // display.
  function answerAgain() {
    const shown = frames.shownView();
    if (!shown || shown.views !== viewerState.views) return;
    viewerState.turn = shown.turn;
    viewerState.respond = shown.respond;
    viewerState.writtenDocument = shown.progress;
    $("views").value = String(shown.index);
    try {
      frames.failed();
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

  // True when the current document is the one shown and stays as it is until the user (or a
  // reply) changes the view: it has loaded (and was not fitted to the window again then), its
  // plot has reported its size without being rewritten for it, and no window resize is
  // waiting to be handled. A report that rewrites the document calls `display`, which moves
  // the page's `turn` on at once.
  function displaySettled() {
    const progress = viewerState.writtenDocument;
    return Boolean(
      progress &&
      progress.turn === viewerState.turn &&
      progress.swapped &&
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
    const made = viewerState.writtenDocument;
    if (action === "reportViewport" && made && made.turn === turn) {
      made.reported = true;
      frames.trySwap();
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
  // view keeps its own: each keeps one as it is shown, so a view's record is always its last
  // shown document's, and a step it had not told waits there for the view's next document.
  // A record of an older document than the one kept is not kept.
  function keepPaneView(turn, view, text) {
    const kept = viewerState.keptViews.get(view);
    if (!kept || kept.turn <= turn) viewerState.keptViews.set(view, { turn, text });
  }

  function keptPaneView(turn, view) {
    const kept = viewerState.keptViews.get(view);
    return kept && kept.turn < turn ? kept.text : null;
  }

  // Asks the document the person sees, while it is current, to tell what it has not told.
  function tellShown() {
    const shown = frames.shownView();
    const win = frames.shownWindow();
    if (!shown || !win || typeof win.plorimethTellNow !== "function" || !paneIsCurrent(shown.turn)) return;
    try {
      win.plorimethTellNow();
    } catch (error) {
      problem(error);
    }
  }

  function reportPane(turn, message) {
    if (turn === viewerState.turn) problem(message);
  }

  // Delivered synchronously in the window of the newest display's document, as a message
  // event of its realm.
  function send(message) {
    const win = frames.currentWindow();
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
    frameDocument: frames.currentDocument,
    paneDocuments: frames.bothDocuments,
    clearPane: frames.clear,
    paneBlurred: frames.blurred,
    panePointer: frames.pagePointer,
    paneKey: frames.pageKey,
    shownView: frames.shownView,
    onPaneLoad: frames.onEachLoad,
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
