// What the host page offers the modules above it: the pane frame and the documents written
// into it (`display`, shown once it stays), the message bridge both ways (`send` to the
// document, `handlePane` and `reportPane` from it) and the hand-over of what a view's document
// showed but had not settled to the next document of the view, the status line and the self-test channel
// (`problem`, `tell`), the bodies' base64 and digest, and the answers of the application's
// routes. The recording views, the archive views, the host controller (viewer.js) and the
// self-test driver (verify.js) reach the page through it, so that none calls up into another.
// The host page's module `hostServices`.
ReplayUI.define("hostServices", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const helpers = modules.plorimethPaneHelpers;

  function $(id) {
    return document.getElementById(id);
  }

  function frameDocument() {
    const frame = $("pane");
    try {
      return frame && frame.contentDocument;
    } catch (_) {
      return null;
    }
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

  // The first script of each frame document, run before the rest of it is read: the bridge to
  // the host's handlers (its actions, its failures) and, for a view's next document, the
  // hand-over from the one before (plorimeth-pane-steps.js, `keep`). Embedded by its source,
  // so it uses only its argument and the frame's own globals.
  function framePreamble(turn, view) {
    window.presentationGestures = {};
    window.presentationParts = {};
    window._hostApi = {
      postMessage: function (m) {
        if (m && m.command === "plorimethAction") parent.handlePane(turn, m.action, m.payload);
      },
    };
    window.plorimethPost = function (action, payload) {
      parent.handlePane(turn, action, payload);
    };
    // Input on the plot that comes while the rest of the document is read, before its own
    // script listens, is held for that script to take, so that a notch or the end of a drag
    // given then is not lost (and a notch does not scroll the document meanwhile). Before the
    // plot is read, what is under the pointer is not known yet: that input is held too, and
    // given to what is there once it is (plorimeth-pane-steps.js). It follows the input given
    // on the frame's cover since the document was asked for (`coverFrame`).
    var early = parent.takePaneGap(turn).map(function (g) {
      var Kind = g.type === "wheel" ? WheelEvent : g.type === "click" ? MouseEvent : PointerEvent;
      return new Kind(g.type, g.init);
    });
    var types = ["wheel", "pointerdown", "pointermove", "pointerup"];
    var hold = function (e) {
      var t = e.target;
      var onPlot = t && t.closest && t.closest("[data-plorimeth-canvas],[data-plorimeth-minimap]");
      var unread = !document.body || t === document || t === document.documentElement || t === document.body;
      if ((e.type === "wheel" || e.type === "pointerdown") && !onPlot && !unread) return;
      if (e.type === "wheel") e.preventDefault();
      early.push(e);
    };
    var stop = function () {
      types.forEach(function (type) {
        window.removeEventListener(type, hold, true);
      });
    };
    types.forEach(function (type) {
      window.addEventListener(type, hold, { capture: true, passive: false });
    });
    // A document without the plot's script (which takes what was held before then) holds
    // nothing once it has been read; the clicks the cover took go to what is at their place.
    document.addEventListener("DOMContentLoaded", function () {
      stop();
      early.splice(0).forEach(function (e) {
        var at = e.type === "click" && document.elementFromPoint(e.clientX, e.clientY);
        if (at) at.dispatchEvent(new MouseEvent("click", e));
      });
    });
    var kept = parent.keptPaneView(turn, view);
    window.plorimethHandover = {
      current: function () {
        return parent.paneIsCurrent(turn);
      },
      keep: function (record) {
        parent.keepPaneView(turn, view, JSON.stringify(record));
      },
      kept: kept === null ? null : JSON.parse(kept),
      early: function () {
        stop();
        var taken = early;
        early = [];
        return taken;
      },
    };
    window.onerror = function (message) {
      parent.reportPane(turn, String(message));
    };
    window.addEventListener("unhandledrejection", function (e) {
      var r = e.reason;
      parent.reportPane(turn, r && r.message ? String(r.message) : String(r));
    });
  }

  // The frame between two of its documents. From when the next document is asked for until
  // its first script listens, input over the frame reaches neither: the document before has
  // left, and the web view hands it to the new one, still empty. A cover over the frame takes
  // that input meanwhile, and the new document's first script takes it from the cover
  // (`takePaneGap`, framePreamble) before what comes after it: the plot's input, and a click
  // (a button pressed then), which goes to what is at its place in the new document.
  const gap = { turn: 0, events: [], listening: false };

  function coverFrame(turn) {
    const frame = $("pane");
    const cover = $("pane-cover");
    if (!cover) return;
    if (!gap.listening) {
      gap.listening = true;
      ["wheel", "pointerdown", "pointermove", "pointerup", "click"].forEach((type) =>
        cover.addEventListener(type, holdGapInput, { passive: false }),
      );
      // A document without the first script (the empty one the page clears the frame with)
      // never takes it: the cover goes once it has loaded.
      frame.addEventListener("load", () => {
        const doc = frameDocument();
        const meta = doc && doc.querySelector('meta[name="view-epoch"]');
        if (!meta || Number(meta.content) >= gap.turn) uncover();
      });
    }
    const r = frame.getBoundingClientRect();
    Object.assign(cover.style, {
      left: r.left + "px",
      top: r.top + "px",
      width: r.width + "px",
      height: r.height + "px",
    });
    cover.hidden = false;
    gap.turn = turn;
  }

  // Input on the cover, in the frame's own coordinates, for the next document.
  function holdGapInput(e) {
    if (e.type === "wheel") e.preventDefault();
    const frame = $("pane");
    const r = frame.getBoundingClientRect();
    const init = { bubbles: true, cancelable: true };
    for (const key of ["screenX", "screenY", "button", "buttons", "ctrlKey", "shiftKey", "altKey", "metaKey"])
      init[key] = e[key];
    init.clientX = e.clientX - r.left - frame.clientLeft;
    init.clientY = e.clientY - r.top - frame.clientTop;
    if (e.type === "wheel") {
      for (const key of ["deltaX", "deltaY", "deltaZ", "deltaMode"]) init[key] = e[key];
    } else if (e.type !== "click") {
      for (const key of ["pointerId", "pointerType", "isPrimary", "width", "height", "pressure"]) init[key] = e[key];
    }
    gap.events.push({ type: e.type, init });
  }

  // What the cover took, for the first script of document `turn`; the cover goes once the
  // latest document asked for has it (a document asked for later is read after this one).
  function takePaneGap(turn) {
    const taken = gap.events;
    gap.events = [];
    if (turn >= gap.turn) uncover();
    return taken;
  }

  function uncover() {
    const cover = $("pane-cover");
    if (cover) cover.hidden = true;
  }

  function preambleScript(turn, view) {
    return "(" + framePreamble.toString() + ")(" + JSON.stringify(turn) + "," + JSON.stringify(view) + ");";
  }

  // Each view of the open recording has a number of its own, which its documents' records
  // (`keepPaneView`) are kept under.
  const viewKeys = new WeakMap();
  let viewCount = 0;
  function viewKey(choice) {
    if (!viewKeys.has(choice)) viewKeys.set(choice, ++viewCount);
    return viewKeys.get(choice);
  }

  const FRAME_HOST_CSS = [
    ":root { color-scheme: dark; }",
    ":root:has(> body.sx-force-light) { color-scheme: light; }",
    'body { font: 14px "Segoe UI", sans-serif; margin: 8px; color: var(--sx-text); background: var(--sx-bg); }',
    "input { accent-color: var(--sx-accent-border); }",
    "body.stream-archive:not(.sx-force-light) { --sx-plot-bg: #17212b; --sx-plot-frame: #55687a; --sx-cool-dim: #bed1df; --sx-lcd-text: #fff; --sx-plot-text: #fff; --sx-text: #fff; --sx-bg: #171e26; }",
    "[data-plorimeth-library-toggle], [data-plorimeth-replay-save-group] { display: none !important; }",
    "body[data-plorimeth-concealed] { visibility: hidden; background: transparent; }",
  ].join("\n");

  // `concealed`: the document is laid out and drawn but not shown until the host reveals it.
  function frameDocumentText(turn, view, html, archive, concealed) {
    const classes = [viewerState.theme === "light" ? "sx-force-light" : "", archive ? "stream-archive" : ""]
      .filter(Boolean)
      .join(" ");
    return (
      '<!doctype html><html><head><meta charset="utf-8">' +
      // First, so that it holds the input that comes while the rest is read (framePreamble).
      "<script>" +
      preambleScript(turn, view) +
      "</script>" +
      '<meta name="view-epoch" content="' +
      turn +
      '">' +
      // The style text is ours; "</" cannot occur in it, so it cannot end the element early.
      "<style>" +
      ReplayUI.theme +
      "\n" +
      FRAME_HOST_CSS +
      "</style></head>" +
      '<body class="' +
      classes +
      '"' +
      (concealed ? " data-plorimeth-concealed" : "") +
      ">" +
      html +
      "</body></html>"
    );
  }

  async function display(index) {
    const choice = viewerState.views[index];
    if (!choice) return;
    $("views").value = String(index);
    const sameRecording = viewerState.shownViews === viewerState.views;
    // A view left for another of the recording takes with it what its document showed and had
    // not told (a notch not settled yet), as the steps would have been had they settled.
    if (sameRecording && viewerState.shownView !== index) tellShown();
    // The records kept are of the open recording's views.
    if (!sameRecording) viewerState.keptViews.clear();
    const turn = ++viewerState.displayEpoch;
    viewerState.respond = null;
    let loaded = null;
    try {
      loaded = await choice.load(turn);
    } catch (error) {
      if (turn === viewerState.displayEpoch) answerAgain();
      throw error;
    }
    if (turn !== viewerState.displayEpoch || !loaded) return;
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
      if (turn !== viewerState.displayEpoch) return;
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
    coverFrame(turn);
    frame.srcdoc = frameDocumentText(turn, viewKey(choice), loaded.html, choice.mode === undefined, concealed);
  }

  // A display that failed leaves the view as the document the frame holds (or is loading),
  // where it is the open recording's: that document is the current display again, and its
  // next post is taken (a failed display has no answer left to come, so its turn can be given
  // again). The failure is said by whoever waited for the display.
  function answerAgain() {
    const shown = viewerState.shownDocument;
    if (!shown || viewerState.shownViews !== viewerState.views) return;
    viewerState.displayEpoch = shown.turn;
    viewerState.respond = shown.respond;
    $("views").value = String(viewerState.shownView);
  }

  // Shows a concealed document once it stays: loaded, and its plot (if it shows one) either of
  // the size its view asked for or reported without being written again.
  function revealIfSettled() {
    const progress = viewerState.shownDocument;
    if (!progress || progress.turn !== viewerState.displayEpoch || !progress.loaded) return;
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
    if (meta && Number(meta.content) === progress.turn && doc.body)
      doc.body.removeAttribute("data-plorimeth-concealed");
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
  // rewrites the document calls `display`, which moves `displayEpoch` on at once.
  function displaySettled() {
    const progress = viewerState.shownDocument;
    return Boolean(
      progress &&
      progress.turn === viewerState.displayEpoch &&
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
    return turn === viewerState.displayEpoch && viewerState.respond !== null;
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
    if (turn === viewerState.displayEpoch) problem(message);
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
  window.takePaneGap = takePaneGap;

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
