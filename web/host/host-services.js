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

  // What a control of a pane document is, whatever its place: the first data attribute of the
  // control (which names it: "data-plorimeth-full-capture", a channel's row by its id), else
  // its text. A press carried from one document to the next goes to the control that is
  // the same there, which may stand elsewhere (a row gone, a plot refitted). Embedded by its
  // source in each frame document, so it uses only its arguments.
  function paneControlKey(target) {
    var el = target && target.closest && target.closest("button, input, select, textarea, [role=button], [onclick]");
    if (!el) return null;
    for (var i = 0; i < el.attributes.length; i++) {
      var a = el.attributes[i];
      if (a.name.indexOf("data-") === 0) return { tag: el.tagName, name: a.name, value: a.value };
    }
    return { tag: el.tagName, name: null, value: (el.textContent || "").trim() };
  }

  // The control of `doc` that is the one `key` names: the one of the same name and value, else
  // the only one of that name (a toggle whose attribute says its state), else none.
  function paneControl(doc, key) {
    if (!key || !doc || !doc.body) return null;
    var all = doc.body.querySelectorAll(key.name ? key.tag + "[" + key.name + "]" : key.tag);
    var named = [];
    for (var i = 0; i < all.length; i++) {
      var value = key.name ? all[i].getAttribute(key.name) : (all[i].textContent || "").trim();
      if (value === key.value) return all[i];
      named.push(all[i]);
    }
    return key.name && named.length === 1 ? named[0] : null;
  }

  // The first script of each frame document, run before the rest of it is read: the bridge to
  // the host's handlers (its actions, its failures) and, for a view's next document, the
  // hand-over from the one before (plorimeth-pane-steps.js, `keep`). Embedded by its source,
  // so it uses only its arguments and the frame's own globals.
  function framePreamble(turn, view, concealed, controlKey, findControl) {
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
    // A press given to this document from elsewhere (the frame's cover, the document before),
    // on the control it was given on: a field takes the focus, any other control is clicked;
    // a control this document does not have is not pressed.
    window.plorimethPressControl = function (key) {
      var el = findControl(document, key);
      if (!el || el.disabled) return;
      if (/^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName) && el.type !== "button" && el.type !== "checkbox") el.focus();
      else el.click();
    };
    var toEvent = function (g) {
      var Kind = g.type === "wheel" ? WheelEvent : g.type === "click" ? MouseEvent : PointerEvent;
      var e = new Kind(g.type, g.init);
      e.plorimethControl = g.control || null;
      return e;
    };
    // Input on the plot that comes while the rest of the document is read, before its own
    // script listens, is held for that script to take, so that a notch or the end of a drag
    // given then is not lost (and a notch does not scroll the document meanwhile). Before the
    // plot is read, what is under the pointer is not known yet: that input is held too, and
    // given to what is there once it is (plorimeth-pane-steps.js). It follows the input given
    // on the frame's cover for this view (`coverFrame`), which a concealed document takes
    // once it is shown instead (`plorimethGive`).
    var early = parent.takePaneGap(turn, view, concealed).map(toEvent);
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
    // A press let go here that began elsewhere (on the document before, which went while the
    // button was down, or on the frame's cover) is a press of the control it began on, if this
    // document has it; one begun here is the web view's own click. A press held as this
    // document goes is carried on to the next.
    var downHere = null;
    window.addEventListener(
      "pointerdown",
      function (e) {
        downHere = { key: controlKey(e.target) };
        // A press carried from before and let go where no document saw it is over.
        parent.releasePanePress(null);
      },
      true,
    );
    window.addEventListener(
      "pointerup",
      function () {
        if (downHere) {
          downHere = null;
          return;
        }
        var key = parent.releasePanePress(view);
        if (!key) return;
        if (early !== null) early.push(toEvent({ type: "click", init: {}, control: key }));
        else window.plorimethPressControl(key);
      },
      true,
    );
    window.addEventListener("pagehide", function () {
      if (downHere && downHere.key) parent.carryPanePress(view, downHere.key);
    });
    // Two presses in quick turn are two presses: the second's press selects no text (a word,
    // the whole pane), in a field only.
    window.addEventListener(
      "mousedown",
      function (e) {
        var t = e.target;
        if (e.detail > 1 && !(t && t.closest && t.closest("input, textarea"))) e.preventDefault();
      },
      true,
    );
    var giveEarly = function (events) {
      events.forEach(function (e) {
        if (e.type === "click" && e.plorimethControl) window.plorimethPressControl(e.plorimethControl);
      });
    };
    // A document without the plot's script (which takes what was held before then) holds
    // nothing once it has been read; the presses the cover took go to their controls.
    document.addEventListener("DOMContentLoaded", function () {
      stop();
      if (early === null) return;
      var taken = early;
      early = null;
      giveEarly(taken);
    });
    // Input given on the cover for this view while this document was concealed, given once
    // it is shown; before its own script listens, it is held with the rest.
    var give = function (gaps, part) {
      var events = gaps.map(toEvent);
      if (early !== null) early.push.apply(early, events);
      else if (typeof window[part] === "function") window[part](events);
      else giveEarly(events);
    };
    window.plorimethGive = function (gaps) {
      give(gaps, "plorimethGiveAgain");
    };
    // Input given on the cover for this view while a display after this document was made and
    // failed, given now that this document is current again; and with it, or alone, the
    // document's turn to tell and post what it holds (plorimeth-pane-steps.js, `again`). Before
    // its own script listens, the script finds itself current as it starts.
    window.plorimethAgain = function (gaps) {
      give(gaps, "plorimethTakeAgain");
    };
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
        var taken = early || [];
        early = null;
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

  // The frame between two of its documents, and between two views, under the rule of the
  // person's steps (stated once, in plorimeth-pane-steps.js). From when the next
  // document is asked for until its first script listens, input over the frame reaches
  // neither: the document before has left, and the web view hands it to the new one, still
  // empty. And from when another view is chosen until its document listens, the document the
  // frame holds is of a view the person has left. A cover over the frame takes that input
  // meanwhile, each step for the view chosen when it was given, and the first script of that
  // view's next document takes it from the cover (`takePaneGap`, framePreamble) before what
  // comes after it: the plot's input, and the presses, which go to the control pressed. A
  // display that fails gives what was taken for it to the document shown again, where the
  // person goes on (`answerAgain`).
  const gap = {
    // The turn of the document the cover waits for, and its view; the input taken, each with
    // the turn and the view it was given for; a press begun on the cover (or carried from a
    // document that went while it was held) and not let go yet.
    waitFor: null,
    view: null,
    events: [],
    press: null,
    // The latest turn whose document has taken its input.
    taken: 0,
    // Where the controls of the document under the cover were when it went up: what the
    // person saw and pressed.
    controls: [],
    listening: false,
  };
  // The turn and view of the document last written into the frame.
  let written = null;

  function coverFrame(turn, view) {
    const frame = $("pane");
    const cover = $("pane-cover");
    if (!cover) return;
    if (!gap.listening) {
      gap.listening = true;
      ["wheel", "pointerdown", "pointermove", "pointerup", "mousedown", "click"].forEach((type) =>
        cover.addEventListener(type, holdGapInput, { passive: false }),
      );
      // A document without the first script (the empty one the page clears the frame with)
      // never takes it: the cover goes once it has loaded.
      frame.addEventListener("load", () => {
        const doc = frameDocument();
        if (!(doc && doc.querySelector('meta[name="view-epoch"]'))) uncover();
      });
    }
    if (cover.hidden) gap.controls = controlsOf(frameDocument());
    const r = frame.getBoundingClientRect();
    Object.assign(cover.style, {
      left: r.left + "px",
      top: r.top + "px",
      width: r.width + "px",
      height: r.height + "px",
    });
    cover.hidden = false;
    gap.waitFor = turn;
    gap.view = view;
  }

  // The controls of a pane document and where they stand, in the frame's coordinates.
  function controlsOf(doc) {
    if (!doc || !doc.body) return [];
    return Array.from(doc.body.querySelectorAll("button, input, select, textarea, [role=button], [onclick]"), (el) => ({
      box: el.getBoundingClientRect(),
      key: paneControlKey(el),
    })).filter((c) => c.box.width > 0 && c.box.height > 0);
  }

  // The control the person pressed at a point of the cover: the innermost one there (a
  // channel's swatch inside its row).
  function controlAt(x, y) {
    let found = null;
    for (const c of gap.controls) {
      const b = c.box;
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) found = c;
    }
    return found ? found.key : null;
  }

  // Input on the cover, in the frame's own coordinates, for the next document of the view it
  // was given for. A press is held until it is let go, then given as a press of its control.
  function holdGapInput(e) {
    // Nothing on the cover is selected, and the web view scrolls nothing for it.
    if (e.type === "wheel" || e.type === "mousedown" || e.type === "pointerdown") e.preventDefault();
    if (e.type === "mousedown" || e.type === "click") return;
    const frame = $("pane");
    const r = frame.getBoundingClientRect();
    const init = { bubbles: true, cancelable: true };
    for (const key of ["screenX", "screenY", "button", "buttons", "ctrlKey", "shiftKey", "altKey", "metaKey"])
      init[key] = e[key];
    init.clientX = e.clientX - r.left - frame.clientLeft;
    init.clientY = e.clientY - r.top - frame.clientTop;
    if (e.type === "wheel") {
      for (const key of ["deltaX", "deltaY", "deltaZ", "deltaMode"]) init[key] = e[key];
    } else {
      for (const key of ["pointerId", "pointerType", "isPrimary", "width", "height", "pressure"]) init[key] = e[key];
    }
    const of = { turn: gap.waitFor, view: gap.view, at: e.timeStamp };
    gap.events.push({ type: e.type, init, ...of });
    if (e.type === "pointerdown") gap.press = { key: controlAt(init.clientX, init.clientY), ...of };
    if (e.type === "pointerup" && gap.press) {
      if (gap.press.key)
        gap.events.push({
          type: "click",
          init: { clientX: init.clientX, clientY: init.clientY },
          control: gap.press.key,
          ...gap.press,
        });
      gap.press = null;
    }
  }

  // What the cover took for document `turn` of view `view`; the cover goes once the document
  // it waits for has it (a document asked for later is read after this one). A concealed
  // document takes it once it is shown (`reveal`): the person can see nothing to give steps
  // on before then, and the cover stays.
  function takePaneGap(turn, view, concealed = false) {
    gap.taken = Math.max(gap.taken, turn);
    if (concealed) {
      // Under the cover now is a document nobody sees, with no control to press.
      gap.controls = [];
      return [];
    }
    const taken = gap.events.filter((g) => g.view === view && g.turn <= turn);
    gap.events = gap.events.filter((g) => !(g.view === view && g.turn <= turn));
    if (gap.waitFor === null || turn >= gap.waitFor) uncover();
    return taken;
  }

  function uncover() {
    gap.waitFor = null;
    const cover = $("pane-cover");
    if (cover) cover.hidden = true;
  }

  // A press held on a document of view `view` as the document went: let go on the next one
  // (framePreamble), or on the cover, it is a press of its control there.
  function carryPanePress(view, key) {
    gap.press = { key, view, turn: viewerState.turn };
  }

  function releasePanePress(view) {
    const press = gap.press;
    gap.press = null;
    return press && press.view === view ? press.key : null;
  }

  function preambleScript(turn, view, concealed) {
    return (
      "(" +
      framePreamble.toString() +
      ")(" +
      JSON.stringify(turn) +
      "," +
      JSON.stringify(view) +
      "," +
      JSON.stringify(Boolean(concealed)) +
      "," +
      paneControlKey.toString() +
      "," +
      paneControl.toString() +
      ");"
    );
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
      preambleScript(turn, view, concealed) +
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
    // The records kept, and the input held, are of the open recording's views.
    if (!sameRecording) {
      viewerState.keptViews.clear();
      gap.events = [];
      gap.press = null;
    }
    const view = viewKey(choice);
    const turn = ++viewerState.displayEpoch;
    viewerState.turn = turn;
    viewerState.respond = null;
    // From here on the person's steps are the chosen view's. While the frame holds another
    // view's document, the cover takes them for this one; back on the view the frame holds,
    // they go to its document again, which keeps them for the next.
    if (since !== undefined) {
      for (const g of gap.events) if (g.at > since) Object.assign(g, { turn, view });
      if (gap.press && gap.press.at > since) Object.assign(gap.press, { turn, view });
    }
    const frameView = sameRecording && written ? written.view : null;
    const unseen = viewerState.shownDocument && viewerState.shownDocument.concealed;
    if (view !== frameView) coverFrame(turn, view);
    else if (written.turn <= gap.taken && !unseen) uncover();
    else {
      gap.waitFor = written.turn;
      gap.view = view;
    }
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
    coverFrame(turn, view);
    written = { turn, view };
    frame.srcdoc = frameDocumentText(turn, view, loaded.html, choice.mode === undefined, concealed);
  }

  // True while a field of `doc` has the person's typing: it has the focus, and the frame has
  // the page's.
  function editing(doc) {
    const el = doc && doc.activeElement;
    if (!el || document.activeElement !== $("pane")) return false;
    return el.tagName === "TEXTAREA" || (el.tagName === "INPUT" && /^(text|number|search|tel)$/.test(el.type));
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
    const ours = { turn: shown.turn, view: shown.view };
    for (const g of gap.events) if (g.turn === failed) Object.assign(g, ours);
    if (gap.press && gap.press.turn === failed) Object.assign(gap.press, ours);
    // The cover waits for the shown document; one that has not yet taken its input takes
    // this too, and its turn, as it starts.
    if (gap.waitFor === failed) Object.assign(gap, { waitFor: shown.turn, view: shown.view });
    if (shown.turn > gap.taken) return;
    const events = takePaneGap(shown.turn, shown.view);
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
    if (progress.turn > gap.taken) return;
    const events = takePaneGap(progress.turn, progress.view);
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
  window.takePaneGap = takePaneGap;
  window.carryPanePress = carryPanePress;
  window.releasePanePress = releasePanePress;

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
