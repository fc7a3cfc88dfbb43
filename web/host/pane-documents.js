// What a pane document is as the host page writes it into a frame: its text (the theme's style
// and the host's around the view's HTML) and its first script, the bridge to the host's
// handlers and the document's side of the change of documents (pane-frames.js); and what a
// control of a pane document is, by which a press or a field being typed in goes from one
// document to the next. The host page's module `paneDocuments`.
ReplayUI.define("paneDocuments", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;

  // What a control of a pane document is, whatever its place, as a key that names both what
  // it is and what it acts on: its first data attribute and that attribute's value (which name
  // the control: "data-plorimeth-full-capture", a channel's row by its id, a toggle by its
  // state), else its tag and text; and, where it acts on something other than the view
  // itself, that (`data-plorimeth-of`: a channel's gain, offset, reset, coupling, spectrum,
  // XY, meter and deselect controls name their channel, the XY pane's controls its pair, a
  // stream's slider its stream), else null. Channel 0's gain field and Level's are two
  // controls, so a press or a field carried to the next document reaches the control of the
  // same channel there, or none. Embedded by its source in each frame document, so it uses
  // only its arguments.
  function paneControlKey(target) {
    var el = target && target.closest && target.closest("button, input, select, textarea, [role=button], [onclick]");
    if (!el) return null;
    var of = el.getAttribute("data-plorimeth-of");
    for (var i = 0; i < el.attributes.length; i++) {
      var a = el.attributes[i];
      if (a.name.indexOf("data-") === 0 && a.name !== "data-plorimeth-of")
        return { tag: el.tagName, name: a.name, value: a.value, of: of };
    }
    return { tag: el.tagName, name: null, value: (el.textContent || "").trim(), of: of };
  }

  // The control of `doc` that `key` names, matched exactly, what it acts on too, or null: a
  // control the document does not have is none of its others. Embedded by its source, as
  // above.
  function paneControl(doc, key) {
    if (!key || !doc || !doc.body) return null;
    var all = doc.body.querySelectorAll(key.name ? key.tag + "[" + key.name + "]" : key.tag);
    for (var i = 0; i < all.length; i++) {
      var value = key.name ? all[i].getAttribute(key.name) : (all[i].textContent || "").trim();
      if (value === key.value && all[i].getAttribute("data-plorimeth-of") === (key.of || null)) return all[i];
    }
    return null;
  }

  // True for a field the person types text into. Embedded by its source, as above.
  function textField(el) {
    return Boolean(
      el && (el.tagName === "TEXTAREA" || (el.tagName === "INPUT" && /^(text|number|search|tel)$/.test(el.type))),
    );
  }

  // A key a text field takes, as what it does there, or null: a character, a move or a
  // deletion, all of it chosen, Enter or Escape. Its time is of the clock every document's
  // input times share. Embedded by its source, as above.
  function paneFieldKey(e) {
    var named = ["Backspace", "Delete", "Enter", "Escape", "ArrowLeft", "ArrowRight", "Home", "End"];
    var all = e.ctrlKey && !e.altKey && !e.metaKey && (e.key === "a" || e.key === "A");
    var character = e.key && e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey;
    if (!all && !character && named.indexOf(e.key) < 0) return null;
    return { key: e.key, all: all, at: performance.timeOrigin + e.timeStamp };
  }

  // Keys typed into `el` as the field would have taken them (`paneFieldKey`'s records). Enter
  // and Escape are given to the field's own handler, which leaves the field; the keys after
  // that would have gone elsewhere. Embedded by its source, as above.
  function paneTypeInto(el, keys) {
    for (var i = 0; i < keys.length && el.ownerDocument.activeElement === el; i++) {
      var k = keys[i];
      var start = el.selectionStart;
      var end = el.selectionEnd;
      var at = start === end ? start : null;
      var length = el.value.length;
      if (k.key === "Enter" || k.key === "Escape") {
        el.dispatchEvent(new KeyboardEvent("keydown", { key: k.key, bubbles: true, cancelable: true }));
        continue;
      }
      if (k.all) el.select();
      else if (k.key === "ArrowLeft" || k.key === "Home") {
        var left = k.key === "Home" ? 0 : at === null ? start : Math.max(0, at - 1);
        el.setSelectionRange(left, left);
      } else if (k.key === "ArrowRight" || k.key === "End") {
        var right = k.key === "End" ? length : at === null ? end : Math.min(length, at + 1);
        el.setSelectionRange(right, right);
      } else {
        if (k.key === "Backspace" && at !== null) start = Math.max(0, at - 1);
        if (k.key === "Delete" && at !== null) end = Math.min(length, at + 1);
        el.setRangeText(k.key.length === 1 ? k.key : "", start, end, "end");
        el.dispatchEvent(new Event("input", { bubbles: true }));
      }
    }
  }

  // The keyboard's side of a frame document's preamble (framePreamble, which embeds it by its
  // source): keys typed count as the person being busy, and keys that come ahead of the press
  // of a field they follow are typed there.
  function watchKeys(textField, fieldKey, typeInto) {
    // Keys the web view hands a document ahead of a press given before them (its keyboard and
    // its pointer are queued apart, and a busy one can hand on the keys first, by as long as
    // its pointer's queue takes to empty): those that came where no field had the focus are
    // the host's to hold (`paneKeyAhead`, with those handed to the page itself), across a
    // change of documents too. Given after a press of a field, they are typed into that field
    // once the press has put the focus there, in the order given, before any key after them;
    // those no such press takes are given back where they came (`plorimethKeyBack`).
    var claim = null;
    var givingBack = false;
    // The keys that are down, and when a key last went down or up.
    var keysDown = {};
    var keyAt = -Infinity;
    var unfocused = function (t) {
      return t === document || t === document.documentElement || t === document.body;
    };
    window.plorimethKeyBack = function (key) {
      givingBack = true;
      try {
        document.body.dispatchEvent(new KeyboardEvent("keydown", { key: key, bubbles: true, cancelable: true }));
      } finally {
        givingBack = false;
      }
    };
    // Runs once the press of the field is over (its focus moved there), at the latest as the
    // next key reaches the field itself or the next press is given: a busy page may run the
    // keys and presses the person gave next before any timer.
    var typeClaimed = function () {
      if (claim === null) return;
      var field = document.activeElement;
      var since = claim;
      claim = null;
      var keys = parent.paneKeysAhead(since);
      if (textField(field)) typeInto(field, keys);
    };
    // Keys handed to the page itself after the press of a field here has put the focus there.
    window.plorimethTypeAhead = function (keys) {
      if (textField(document.activeElement)) typeInto(document.activeElement, keys);
    };
    // The focus gone from this document or the window (a Tab out of the pane, a press on the
    // page or elsewhere): a key that is down has its release go there, and no key after it
    // comes here, so none counts as typing here any more.
    var focusGone = function () {
      keysDown = {};
      keyAt = -Infinity;
    };
    window.addEventListener("blur", function (e) {
      if (e.target === window) focusGone();
    });
    ["keydown", "keyup"].forEach(function (type) {
      window.addEventListener(
        type,
        function (e) {
          keyAt = performance.now();
          if (type === "keydown") keysDown[e.code || e.key] = true;
          else delete keysDown[e.code || e.key];
          if (type !== "keydown" || givingBack) return;
          var k = fieldKey(e);
          if (k && claim !== null && textField(e.target) && e.target === document.activeElement) typeClaimed();
          if (!k || (claim === null && !unfocused(e.target))) return;
          e.preventDefault();
          e.stopImmediatePropagation();
          parent.paneKeyAhead(k, true);
        },
        true,
      );
    });
    return {
      // A press: the keys claimed by the press of a field before it go there first. A press of
      // a field: the keys given after it, wherever they came, go there, and it counts as
      // typing (the web view may not have handed the page its keys yet).
      pressed: function (e) {
        typeClaimed();
        if (!textField(e.target)) return;
        keyAt = performance.now();
        claim = performance.timeOrigin + e.timeStamp;
        parent.paneClaimKeys(claim);
        setTimeout(typeClaimed, 0);
      },
      // How long until the keyboard has been still for `quiet` ms.
      typing: function (quiet) {
        var left = Object.keys(keysDown).length > 0 ? quiet : quiet - (performance.now() - keyAt);
        return Math.max(0, left);
      },
      lost: focusGone,
    };
  }

  // An input event as it can be given again in another document of the same size: the
  // frames lie over each other, so its place in the frame is its place there too.
  function givenEvent(e) {
    var init = { bubbles: true, cancelable: true };
    var keys = ["clientX", "clientY", "screenX", "screenY", "button", "buttons", "ctrlKey", "shiftKey", "altKey"];
    keys = keys.concat(
      e.type === "wheel"
        ? ["deltaX", "deltaY", "deltaZ", "deltaMode"]
        : ["pointerId", "pointerType", "isPrimary", "width", "height", "pressure"],
    );
    keys.forEach(function (k) {
      init[k] = e[k];
    });
    // Each document's event times count from its own start; the host compares them with
    // times of its own, so they are given as times of the clock both share.
    return { type: e.type, init: init, at: performance.timeOrigin + e.timeStamp };
  }

  // The field or control the person was in, in the document before, taken on here (see
  // plorimethTakeOn): a field with its text and caret.
  function takeFocus(findControl, handoff) {
    var f = handoff.field;
    var el = f && findControl(document, f.key);
    if (el && !el.disabled) {
      el.value = f.value;
      el.focus();
      try {
        el.setSelectionRange(f.start, f.end, f.direction || "none");
      } catch (_) {
        // A field without a caret of its own (a number field) keeps the one it has.
      }
      return;
    }
    var other = handoff.focus && findControl(document, handoff.focus);
    if (other) other.focus();
    else if (handoff.focused) window.focus();
  }

  // The first script of each frame document, run before the rest of it is read: the bridge to
  // the host's handlers (its actions, its failures), and the document's side of the change of
  // documents, under the rule of the person's steps (plorimeth-pane-steps.js). A document is
  // made in the frame nobody sees, where no input reaches it ("made"); becomes the one the
  // person sees and acts on, taking on what they were doing in the one before ("shown",
  // `plorimethTakeOn`); and hands that on in turn as it is swapped out ("gone",
  // `plorimethHandOff`). Embedded by its source, so it uses only its arguments and the
  // frame's own globals.
  function framePreamble(turn, view, parts) {
    var { controlKey, findControl, textField, fieldKey, typeInto, watchKeys, given, takeFocus } = parts;
    var phase = "made";
    // Another view chosen while this document is shown: the pointer's steps given on it are
    // that view's, held here (in order, each with when it was given) until the host hands them
    // to that view's document, or back to this one when the choice fails.
    var holding = false;
    var held = [];
    var heldPress = false;
    // The press that is down on this document; the keyboard's side (frameKeys).
    var down = null;
    var keys = watchKeys(textField, fieldKey, typeInto);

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

    var onPlot = function (t) {
      return Boolean(t && t.closest && t.closest("[data-plorimeth-canvas],[data-plorimeth-minimap]"));
    };
    var pressed = function (e) {
      parent.panePointerSeen(performance.timeOrigin + e.timeStamp);
      down = { key: controlKey(e.target), plot: onPlot(e.target) };
      keys.pressed(e);
      if (!holding || textField(e.target)) return;
      // Held for the chosen view: this document neither takes the press nor gives its
      // controls the focus or selects for it.
      e.stopImmediatePropagation();
      e.preventDefault();
      heldPress = true;
      held.push(given(e));
    };
    var pointerStep = function (e) {
      var type = e.type;
      parent.panePointerSeen(performance.timeOrigin + e.timeStamp);
      if (type !== "pointermove") {
        var mine = down;
        down = null;
        // A release (or a cancel) this document saw no press of: the rest of a press
        // carried on here from the document before (pane-frames.js).
        if (!mine) parent.paneCarried(turn, type);
        else parent.panePressEnded(turn);
      }
      if (!heldPress) return;
      e.stopImmediatePropagation();
      if (type === "pointermove") {
        // Of a run of moves only the last is given again: only it is kept.
        if (held.length && held[held.length - 1].type === "pointermove") held.pop();
        held.push(given(e));
        return;
      }
      heldPress = false;
      var press = given(e);
      held.push(press);
      // A press of a control is a press of the same control of the view's document.
      if (type === "pointerup" && mine && mine.key && !mine.plot)
        held.push({ type: "click", init: {}, at: press.at, control: mine.key });
    };
    window.addEventListener("pointerdown", pressed, true);
    ["pointermove", "pointerup", "pointercancel"].forEach(function (type) {
      window.addEventListener(type, pointerStep, true);
    });
    // What the person does on a document while another view is chosen is held: the wheel, and
    // the click that follows a held press. Keys go where the focus is.
    window.addEventListener(
      "wheel",
      function (e) {
        if (!holding) return;
        e.stopImmediatePropagation();
        e.preventDefault();
        held.push(given(e));
      },
      { capture: true, passive: false },
    );
    ["click", "dblclick"].forEach(function (type) {
      window.addEventListener(
        type,
        function (e) {
          if (!holding || !e.detail) return;
          e.stopImmediatePropagation();
          e.preventDefault();
        },
        true,
      );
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

    // A press given to this document from elsewhere (held on the document before, or the rest
    // of one carried here), of the control `key` names exactly: a field takes the focus, any
    // other control is clicked; a control this document does not have is not pressed.
    var pressControl = function (key) {
      var el = findControl(document, key);
      if (!el || el.disabled) return;
      if (textField(el) || el.tagName === "SELECT") el.focus();
      else el.click();
    };
    window.plorimethPressControl = pressControl;
    var give = function (events, part) {
      if (typeof window[part] === "function") window[part](events);
      else
        events.forEach(function (e) {
          if (e.type === "click" && e.control) pressControl(e.control);
        });
    };

    // The host asks, as a view is chosen: whether this document now holds the pointer's steps
    // for another view (`hold`), or takes them itself. What was held before `since` (the time
    // the view was chosen, of the shared clock) was the view chosen before's, and goes back to
    // the host for it; what came after is the view chosen now's: held on, or given here.
    window.plorimethHold = function (hold, since) {
      var before = held.filter(function (e) {
        return since === null || e.at <= since;
      });
      var after = held.filter(function (e) {
        return since !== null && e.at > since;
      });
      holding = hold;
      held = hold ? after : [];
      if (!hold && after.length) give(after, "plorimethGiveAgain");
      return before;
    };
    // The display chosen after this document failed: it is current again, and what was held
    // meanwhile is the person's steps here, after the failure.
    window.plorimethAgain = function () {
      var events = held;
      holding = false;
      held = [];
      heldPress = false;
      give(events, "plorimethTakeAgain");
    };
    // What the person is doing here that holds the next document back: a press that is down,
    // and keys being typed (or a field just pressed), as the time until the keyboard has been
    // still for `quiet` ms (a key the web view has not handed the page yet would be lost as
    // the focus moves to the next document). A field being typed in that the next document
    // does not have (`has`: another channel's, after a press of a channel's row) holds it as
    // typing does for as long as the field has the focus: there the keys the web view hands
    // on late would find no field at all, where in a field that goes on they still land.
    window.plorimethBusy = function (quiet, has) {
      var active = document.activeElement;
      var inField = textField(active) && parent.document.activeElement === window.frameElement;
      var key = inField ? controlKey(active) : null;
      return { pointer: down !== null, keys: key && !has(key) ? quiet : keys.typing(quiet) };
    };
    // The window's focus lost: the press and the keys may never be seen let go, and are over.
    window.plorimethPressLost = function () {
      down = null;
      keys.lost();
    };

    // This document swapped out for the next one (pane-frames.js): what the person is doing
    // here, for that one to take on. A field being typed in goes on in the same field there,
    // with its text and caret; where the next document has no such field, it is left, and so
    // committed, as leaving a field commits it. `has` says whether the next document has a
    // control. With `carry`, a press still down goes on there.
    window.plorimethHandOff = function (has, carry) {
      var out = { events: held, field: null, focus: null, focused: false, press: null };
      held = [];
      holding = false;
      heldPress = false;
      var active = document.activeElement;
      out.focused = parent.document.activeElement === window.frameElement;
      if (out.focused && active && active !== document.body) {
        var key = controlKey(active);
        if (textField(active) && key && has(key))
          out.field = {
            key: key,
            value: active.value,
            start: active.selectionStart,
            end: active.selectionEnd,
            direction: active.selectionDirection,
          };
        else if (textField(active)) active.blur();
        else if (key && has(key)) out.focus = key;
      }
      if (carry && down) out.press = { key: down.key, plot: down.plot };
      if (typeof window.plorimethKeepSteps === "function") window.plorimethKeepSteps();
      phase = "gone";
      return out;
    };

    // This document now the one the person sees: it takes on what they were doing in the one
    // before (`handoff`, see above, with the view's record and the steps held for it).
    window.plorimethTakeOn = function (handoff) {
      phase = "shown";
      var record = handoff.record ? JSON.parse(handoff.record) : null;
      if (typeof window.plorimethTakeSteps === "function") window.plorimethTakeSteps(record, handoff.events);
      else give(handoff.events, "");
      takeFocus(findControl, handoff);
    };

    // What the document's own script (plorimeth-pane-steps.js) asks of the host.
    window.plorimethHandover = {
      current: function () {
        return phase !== "gone" && parent.paneIsCurrent(turn);
      },
      // The record of what the document shows beyond what the host holds, kept for the next
      // document of the view: only by the document the person sees.
      keep: function (record) {
        if (phase === "shown") parent.keepPaneView(turn, view, JSON.stringify(record));
      },
    };
    // Read whole, its own script run: it can be shown.
    document.addEventListener("DOMContentLoaded", function () {
      parent.paneListening(turn);
    });
    window.onerror = function (message) {
      parent.reportPane(turn, String(message));
    };
    window.addEventListener("unhandledrejection", function (e) {
      var r = e.reason;
      parent.reportPane(turn, r && r.message ? String(r.message) : String(r));
    });
  }

  function preambleScript(turn, view) {
    return (
      "(" +
      framePreamble.toString() +
      ")(" +
      JSON.stringify(turn) +
      "," +
      JSON.stringify(view) +
      ",{" +
      Object.entries({
        controlKey: paneControlKey,
        findControl: paneControl,
        textField,
        fieldKey: paneFieldKey,
        typeInto: paneTypeInto,
        watchKeys,
        given: givenEvent,
        takeFocus,
      })
        .map(([name, fn]) => name + ":" + fn.toString())
        .join(",") +
      "}" +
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
  ].join("\n");

  function frameDocumentText(turn, view, html, archive) {
    const classes = [viewerState.theme === "light" ? "sx-force-light" : "", archive ? "stream-archive" : ""]
      .filter(Boolean)
      .join(" ");
    return (
      '<!doctype html><html><head><meta charset="utf-8">' +
      // First, so that the bridge is there before any of the document's own scripts run.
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
      '">' +
      html +
      "</body></html>"
    );
  }

  // An empty document, but one whose colour scheme follows the theme: a frame document of
  // another scheme than the page would paint an opaque canvas over the pane's background.
  function emptyDocumentText() {
    return (
      "<!doctype html><html><head><style>:root { color-scheme: dark; } :root:has(> body.sx-force-light) { color-scheme: light; }" +
      " html, body { background: transparent; }</style></head><body" +
      (viewerState.theme === "light" ? ' class="sx-force-light"' : "") +
      "></body></html>"
    );
  }

  Object.assign(exports, {
    paneControlKey,
    paneControl,
    textField,
    paneFieldKey,
    frameDocumentText,
    emptyDocumentText,
  });
});
