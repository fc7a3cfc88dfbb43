// What a pane document is as the host page writes it into the frame: its text (the theme's
// style and the host's around the view's HTML) and its first script, the bridge to the host's
// handlers, which holds the input that comes before the document's own script listens; and
// what a control of a pane document is, by which a press goes from one document to the next.
// The host page's module `paneDocuments`.
ReplayUI.define("paneDocuments", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;

  // The document the frame holds, or null.
  function frameDocument() {
    const frame = document.getElementById("pane");
    try {
      return frame && frame.contentDocument;
    } catch (_) {
      return null;
    }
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

  // True for a field the person types text into.
  function textField(el) {
    return Boolean(
      el && (el.tagName === "TEXTAREA" || (el.tagName === "INPUT" && /^(text|number|search|tel)$/.test(el.type))),
    );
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
    // a control this document does not have is not pressed. A field pressed on the cover takes
    // what the person typed in its place meanwhile (`takePaneTyping`): the text and the caret,
    // to type on; or, left already, the text committed as the field commits when it is left;
    // given up (Escape), nothing.
    window.plorimethPressControl = function (key) {
      var typed = key.typing ? parent.takePaneTyping(key.typing) : null;
      var el = findControl(document, key);
      if (!el || el.disabled) return;
      if (!/^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName) || el.type === "button" || el.type === "checkbox") {
        el.click();
        return;
      }
      if (typed && typed.escaped) return;
      el.focus();
      if (!typed) return;
      el.value = typed.value;
      if (!typed.left) {
        try {
          el.setSelectionRange(typed.start, typed.end);
        } catch (_) {
          // A field without a caret of its own (a number field) keeps the one it has.
        }
        return;
      }
      if (document.activeElement === el) el.blur();
      else el.dispatchEvent(new FocusEvent("blur"));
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

  Object.assign(exports, { frameDocument, paneControlKey, textField, frameDocumentText });
});
