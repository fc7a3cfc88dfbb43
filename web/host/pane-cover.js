// The frame's cover: what takes the person's input over the frame while it changes documents
// or holds a view the person has left, and gives it to the document of the view it was given
// for. The host's services (host-services.js) raise it and hand what it took to the documents.
// The host page's module `paneCover`.
ReplayUI.define("paneCover", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const documents = modules.paneDocuments;
  const frameDocument = documents.frameDocument;

  function $(id) {
    return document.getElementById(id);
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
  // A field's text and look are kept too, for the field put in its place when it is pressed.
  function controlsOf(doc) {
    if (!doc || !doc.body) return [];
    const fields = documents.textField;
    return Array.from(doc.body.querySelectorAll("button, input, select, textarea, [role=button], [onclick]"), (el) => ({
      box: el.getBoundingClientRect(),
      key: documents.paneControlKey(el),
      field: fields(el) ? { value: el.value, look: lookOf(el) } : null,
    })).filter((c) => c.box.width > 0 && c.box.height > 0);
  }

  function lookOf(el) {
    const style = el.ownerDocument.defaultView.getComputedStyle(el);
    const look = {};
    for (const key of ["font", "padding", "border", "borderRadius", "color", "backgroundColor", "textAlign"])
      look[key] = style[key];
    return look;
  }

  // The control the person pressed at a point of the cover: the innermost one there (a
  // channel's swatch inside its row).
  function controlAt(x, y) {
    let found = null;
    for (const c of gap.controls) {
      const b = c.box;
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) found = c;
    }
    return found;
  }

  // A field pressed on the cover, and what the person types into it before the document whose
  // field it is takes the press: the web view hands the keys to the page, where no field has
  // the focus, and they would be lost. A field of the page's own in its place (`#pane-field`)
  // takes them meanwhile, and the document takes its text, where its caret was, and whether it
  // was left (by Enter or a press elsewhere: committed) or given up (Escape) with the press
  // (framePreamble, `plorimethPressControl`). Each press of a field has a number of its own;
  // what was typed for one whose document has not taken it yet is kept under it.
  const typing = { count: 0, live: 0, taking: false, kept: new Map() };

  function typedField() {
    return $("pane-field");
  }

  function typeInPlace(control) {
    const field = typedField();
    if (!field) return 0;
    if (!typing.count) {
      field.addEventListener("keydown", (e) => {
        if (e.key !== "Enter" && e.key !== "Escape") return;
        e.preventDefault();
        leaveTyped(e.key === "Escape");
      });
      field.addEventListener("blur", () => {
        if (!typing.taking) leaveTyped(false);
      });
    }
    leaveTyped(false);
    const frame = $("pane");
    const r = frame.getBoundingClientRect();
    const b = control.box;
    Object.assign(field.style, control.field.look, {
      left: r.left + frame.clientLeft + b.left + "px",
      top: r.top + frame.clientTop + b.top + "px",
      width: b.width + "px",
      height: b.height + "px",
    });
    field.value = control.field.value;
    field.hidden = false;
    typing.live = ++typing.count;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
    return typing.live;
  }

  function snapshot(field) {
    return { value: field.value, start: field.selectionStart, end: field.selectionEnd };
  }

  // The field in place left: what it holds is kept for its press, committed unless given up.
  function leaveTyped(escaped) {
    const field = typedField();
    if (!typing.live || !field) return;
    typing.kept.set(typing.live, escaped ? { escaped: true } : { ...snapshot(field), left: true });
    typing.live = 0;
    hideTyped(field);
  }

  function hideTyped(field) {
    typing.taking = true;
    field.blur();
    field.hidden = true;
    typing.taking = false;
  }

  // What was typed for press `id`, taken by the document that presses its field; a field still
  // being typed in goes, and the person types on in the document's own.
  function takePaneTyping(id) {
    const field = typedField();
    if (id === typing.live && field) {
      typing.live = 0;
      const now = { ...snapshot(field), left: false };
      hideTyped(field);
      return now;
    }
    const kept = typing.kept.get(id) || null;
    typing.kept.delete(id);
    return kept;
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
    if (e.type === "pointerdown") {
      // A press elsewhere leaves the field typed in, as it would leave the field itself.
      leaveTyped(false);
      const control = controlAt(init.clientX, init.clientY);
      gap.press = { key: control ? control.key : null, control, ...of };
    }
    if (e.type === "pointerup" && gap.press) {
      const { control, ...press } = gap.press;
      if (press.key) {
        const typed = control && control.field ? typeInPlace(control) : 0;
        gap.events.push({
          type: "click",
          init: { clientX: init.clientX, clientY: init.clientY },
          ...press,
          control: typed ? { ...press.key, typing: typed } : press.key,
        });
      }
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

  // Another view chosen, document `turn` of view `view` asked for: from here on the person's
  // steps are its. While the frame holds another view's document, the cover takes them for
  // this one; back on the view the frame holds, they go to its document again, which keeps
  // them for the next. Input taken after `since` (when the view was chosen, where that is
  // known) is this view's too: the web view can hand the page input given after a choice
  // before the choice itself (a notch before the key that chose the view, on a busy machine).
  function chosen(turn, view, since, sameRecording, unseen) {
    // The input held is of the open recording's views.
    if (!sameRecording) {
      gap.events = [];
      gap.press = null;
      leaveTyped(true);
      typing.kept.clear();
    }
    if (since !== undefined) {
      for (const g of gap.events) if (g.at > since) Object.assign(g, { turn, view });
      if (gap.press && gap.press.at > since) Object.assign(gap.press, { turn, view });
    }
    const frameView = sameRecording && written ? written.view : null;
    if (view !== frameView) coverFrame(turn, view);
    else if (written.turn <= gap.taken && !unseen) uncover();
    else {
      gap.waitFor = written.turn;
      gap.view = view;
    }
  }

  // Document `turn` of view `view` written into the frame: the cover holds what comes until
  // its first script takes it.
  function writing(turn, view) {
    coverFrame(turn, view);
    written = { turn, view };
  }

  // The display of turn `failed` failed, and the page stands for the shown document again
  // (`shown`, its turn and view): what the cover took for the failed display is the shown
  // view's, and the cover waits for that document. What it has for the document now, if that
  // document has taken its input before (else it takes this too as it starts), or null.
  function failedBack(failed, shown) {
    const ours = { turn: shown.turn, view: shown.view };
    for (const g of gap.events) if (g.turn === failed) Object.assign(g, ours);
    if (gap.press && gap.press.turn === failed) Object.assign(gap.press, ours);
    if (gap.waitFor === failed) Object.assign(gap, { waitFor: shown.turn, view: shown.view });
    return shown.turn > gap.taken ? null : takePaneGap(shown.turn, shown.view);
  }

  // What the cover took for document `turn` of view `view`, once it is seen (a concealed
  // document does not take it as it starts).
  function seen(turn, view) {
    return turn > gap.taken ? [] : takePaneGap(turn, view);
  }

  // The frame documents call these on their parent, the page's window (framePreamble).
  window.takePaneGap = takePaneGap;
  window.carryPanePress = carryPanePress;
  window.takePaneTyping = takePaneTyping;
  window.releasePanePress = releasePanePress;

  Object.assign(exports, { chosen, writing, failedBack, seen });
});
