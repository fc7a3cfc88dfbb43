// Host controller of the page: theme, opening recordings (file picker, command-line inputs,
// Library), Save, the Library dialog with deletion, the view list, the frame documents and
// their message bridge, start-up and failure reporting. The views of stream archives are in
// archive-views.js, the page's state in viewer-state.js. The host page's module `viewer`.
ReplayUI.define("viewer", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const recordings = modules.recordingViews;
  const archives = modules.archiveViews;
  const helpers = modules.plorimethPaneHelpers;
  // Defined by the page's last script verify.js; looked up when used.
  const selfTest = () => modules.selfTest;

  const THEME_STORAGE_KEY = "plorimeth-replay.theme";

  viewerState.theme = storedTheme();

  function $(id) {
    return document.getElementById(id);
  }

  function storedTheme() {
    try {
      return localStorage.getItem(THEME_STORAGE_KEY) === "light" ? "light" : "dark";
    } catch (_) {
      return "dark";
    }
  }

  function frameDocument() {
    const frame = $("pane");
    try {
      return frame && frame.contentDocument;
    } catch (_) {
      return null;
    }
  }

  function applyTheme() {
    const offer = viewerState.theme === "light" ? "Switch to dark theme" : "Switch to light theme";
    const button = $("theme");
    button.title = offer;
    button.setAttribute("aria-label", offer);
    document.documentElement.setAttribute("data-theme", viewerState.theme);
    syncPaneTheme();
  }

  function syncPaneTheme() {
    const doc = frameDocument();
    if (!doc || !doc.body) return;
    doc.body.classList.toggle("sx-force-light", viewerState.theme === "light");
  }

  function toggleTheme() {
    viewerState.theme = viewerState.theme === "light" ? "dark" : "light";
    try {
      localStorage.setItem(THEME_STORAGE_KEY, viewerState.theme);
    } catch (_) {
      // The choice still applies to this run.
    }
    applyTheme();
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

  function setSave(enabled, label) {
    const button = $("save");
    button.disabled = !enabled;
    button.textContent = label;
  }

  function libraryRoute(id) {
    return "/library/" + encodeURIComponent(id);
  }

  async function checkBytes(response) {
    if (!response.ok) throw new Error(await response.text());
    return new Uint8Array(await response.arrayBuffer());
  }

  function normalizeInputs(value) {
    const record = value && typeof value === "object" ? value : {};
    return {
      names: Array.isArray(record.names) ? record.names.map((name) => String(name)) : [],
      testStage: typeof record.testStage === "string" ? record.testStage : "",
      verify: record.verify === true,
    };
  }

  function isArchiveName(name) {
    return /\.zip$/i.test(name);
  }

  // The date line of a Library row: a text that starts with an ISO date is shown in the user's
  // locale; any other text as it stands; anything else not at all.
  function recordedAtText(value) {
    if (typeof value !== "string" || value.trim() === "") return "";
    const text = value.trim();
    if (/^\d{4}-\d{2}-\d{2}/.test(text)) {
      const time = Date.parse(text);
      if (Number.isFinite(time)) return new Date(time).toLocaleString();
    }
    return text;
  }

  // An empty document, but one whose colour scheme follows the theme: a frame document of
  // another scheme than the page would paint an opaque canvas over the pane's background.
  function clearFrame() {
    $("pane").srcdoc =
      "<!doctype html><html><head><style>:root { color-scheme: dark; } :root:has(> body.sx-force-light) { color-scheme: light; }" +
      " html, body { background: transparent; }</style></head><body" +
      (viewerState.theme === "light" ? ' class="sx-force-light"' : "") +
      "></body></html>";
  }

  // Forgets the shown recording: its views, its document, what Save would store. Every open
  // starts here, and every failed open ends here, so a failure leaves the same page whatever
  // went wrong: no views, an empty frame, Save disabled, and the failure in the status line.
  function forgetRecording() {
    viewerState.displayEpoch++;
    viewerState.respond = null;
    viewerState.views = [];
    const list = $("views");
    list.hidden = true;
    list.replaceChildren();
    clearFrame();
    viewerState.currentPackage = null;
    viewerState.currentLibraryId = null;
    setSave(false, "Save");
  }

  async function openRecording(loader, name) {
    const turn = ++viewerState.epoch;
    forgetRecording();
    setStatus("Opening " + name + "…");
    try {
      const loaded = await loader();
      if (turn !== viewerState.epoch) return;
      const native = loaded.savedId != null || !isArchiveName(name);
      const answer = await recordings.checkJson(
        await fetch(native ? "/replay/open" : "/open", { method: "POST", body: loaded.blob }),
      );
      if (turn !== viewerState.epoch) return;
      const choices = native ? await recordings.offlineViews(answer) : await archives.archiveViews(answer);
      if (turn !== viewerState.epoch) return;
      if (choices.length === 0) throw new Error(name + " contains no supported Spatial or Raster view.");
      viewerState.views = choices;
      const list = $("views");
      choices.forEach((choice, index) => list.append(new Option(choice.label, String(index))));
      list.hidden = choices.length < 2 || (native && !choices[0].multiple);
      setStatus(name);
      await display(0);
      if (turn !== viewerState.epoch) return;
      if (loaded.savedId != null) {
        viewerState.currentLibraryId = loaded.savedId;
        setSave(false, "Saved");
      } else if (loaded.blob && (native || isWorkflowRecording(answer))) {
        viewerState.currentPackage = loaded.blob;
        setSave(true, "Save");
      }
    } catch (error) {
      if (turn === viewerState.epoch) forgetRecording();
      throw openFailure(name, error);
    }
  }

  // What the ZIP reader answers for bytes that are not a whole archive. Alone, its words do not
  // tell a user that the file itself is at fault.
  const DAMAGED_ARCHIVE_TEXTS = [
    "Not a zip archive",
    "Zip archive inconsistent",
    "Premature end of file",
    "CRC error",
    "Compression error",
  ];

  // A file the user may not read. The application names the cause ("Permission denied"); the web
  // view, reading a file chosen in the picker, only says that the read failed (its
  // "NotReadableError"), which for a file just chosen means a file its user may not read. Both
  // routes say it the same way.
  const UNREADABLE_TEXT = "the file cannot be read (permission denied)";

  function unreadable(error, text) {
    return (error && error.name === "NotReadableError") || /^Permission denied\b/.test(text);
  }

  // The message of a failed open names the file.
  function openFailure(name, error) {
    let text = errorText(error);
    if (unreadable(error, text)) text = UNREADABLE_TEXT;
    else if (DAMAGED_ARCHIVE_TEXTS.some((known) => text.startsWith(known)))
      text = "the file is truncated or damaged (" + text + ")";
    return new Error(name === "" || text.includes(name) ? text : "Could not open " + name + ": " + text);
  }

  function isWorkflowRecording(answer) {
    const metadata = answer && answer["recording.json"];
    return Boolean(metadata && metadata.format === "workflow.recording");
  }

  function openSample(index) {
    const name = viewerState.inputs.names[index] ?? "";
    return openRecording(async () => ({ blob: await checkBytes(await fetch("/sample/" + index)) }), name);
  }

  // Requests carry bytes, never the File or Blob itself: the web view cannot hand a Blob body
  // over to the application.
  async function bodyBytes(data) {
    return data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
  }

  async function readFile(file) {
    return { blob: await bodyBytes(file) };
  }

  // What choosing a file in the picker does.
  function openPicked(file) {
    $("examples").selectedIndex = -1;
    return openRecording(() => readFile(file), file.name);
  }

  function openSaved(record) {
    return openRecording(
      async () => ({ blob: await checkBytes(await fetch(libraryRoute(record.id))), savedId: record.id }),
      record.name,
    );
  }

  async function save() {
    const button = $("save");
    if (!viewerState.currentPackage || button.disabled || viewerState.saving) return;
    const turn = viewerState.epoch;
    viewerState.saving = true;
    setSave(false, "Saving…");
    try {
      const response = await fetch("/library", { method: "POST", body: await bodyBytes(viewerState.currentPackage) });
      if (!response.ok) throw new Error(await response.text());
      const answer = await response.json();
      if (turn !== viewerState.epoch) return;
      viewerState.currentPackage = null;
      viewerState.currentLibraryId = answer.id;
      setSave(false, "Saved");
      setStatus($("status").textContent + " · Saved to Library");
    } catch (error) {
      if (turn !== viewerState.epoch) return;
      setSave(true, "Save");
      problem(error);
    } finally {
      viewerState.saving = false;
    }
  }

  async function openLibrary() {
    const turn = ++viewerState.libraryTurn;
    const entries = $("entries");
    entries.textContent = "Loading…";
    const dialog = $("library-dialog");
    if (!dialog.open) dialog.showModal();
    try {
      const list = await recordings.checkJson(await fetch("/library"));
      if (turn !== viewerState.libraryTurn) return;
      const records = Array.isArray(list) ? list : [];
      entries.replaceChildren(...records.map(libraryRow));
      if (records.length === 0) entries.textContent = "No saved recordings.";
    } catch (error) {
      if (turn === viewerState.libraryTurn) entries.textContent = errorText(error);
    }
  }

  function libraryRow(record) {
    const name = String(record.name ?? record.id);
    const row = document.createElement("div");
    row.className = "library-row";

    const open = document.createElement("button");
    open.type = "button";
    open.className = "recording-link";
    const label = document.createElement("span");
    label.className = "recording-name";
    label.textContent = name;
    label.title = name;
    open.append(label);
    const when = recordedAtText(record.recordedAt);
    if (when) {
      const date = document.createElement("span");
      date.className = "recording-date";
      date.textContent = when;
      open.append(date);
    }
    open.addEventListener("click", () => {
      $("library-dialog").close();
      $("examples").selectedIndex = -1;
      openSaved({ id: record.id, name }).catch(problem);
    });

    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "delete-button";
    remove.textContent = "Delete";
    remove.setAttribute("aria-label", "Delete " + name);
    remove.addEventListener("click", () => {
      viewerState.deletion = { record: { ...record, name }, row };
      $("delete-name").textContent = name;
      $("delete-error").hidden = true;
      $("delete-dialog").showModal();
    });

    row.append(open, remove);
    return row;
  }

  async function confirmDeletion() {
    const confirm = $("delete-confirm");
    if (!viewerState.deletion || confirm.disabled) return;
    const { record, row } = viewerState.deletion;
    const cancel = $("delete-cancel");
    const failure = $("delete-error");
    viewerState.deleting = true;
    confirm.disabled = true;
    cancel.disabled = true;
    failure.hidden = true;
    try {
      await recordings.checkJson(await fetch(libraryRoute(record.id), { method: "DELETE" }));
      if (viewerState.currentLibraryId === record.id) {
        // The shown view stays on screen; only the Library copy is gone.
        viewerState.currentLibraryId = null;
        setSave(false, "Save");
        setStatus(record.name + " · Removed from Library");
      }
      row.remove();
      const entries = $("entries");
      const remaining = entries.querySelector(".recording-link");
      if (!remaining) entries.textContent = "No saved recordings.";
      viewerState.deleting = false;
      $("delete-dialog").close();
      (remaining || $("library-dialog").querySelector("button")).focus();
    } catch (error) {
      failure.textContent = errorText(error);
      failure.hidden = false;
    } finally {
      viewerState.deleting = false;
      confirm.disabled = false;
      cancel.disabled = false;
    }
  }

  function preambleScript(turn) {
    return (
      "(function () {\n" +
      "  var turn = " +
      JSON.stringify(turn) +
      ";\n" +
      "  window.presentationGestures = {};\n" +
      "  window.presentationParts = {};\n" +
      '  window._hostApi = { postMessage: function (m) { if (m && m.command === "plorimethAction") parent.handlePane(turn, m.action, m.payload); } };\n' +
      "  window.plorimethPost = function (action, payload) { parent.handlePane(turn, action, payload); };\n" +
      "  window.onerror = function (message) { parent.reportPane(turn, String(message)); };\n" +
      '  window.addEventListener("unhandledrejection", function (e) { var r = e.reason; parent.reportPane(turn, r && r.message ? String(r.message) : String(r)); });\n' +
      "})();"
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
  function frameDocumentText(turn, html, archive, concealed) {
    const classes = [viewerState.theme === "light" ? "sx-force-light" : "", archive ? "stream-archive" : ""]
      .filter(Boolean)
      .join(" ");
    return (
      '<!doctype html><html><head><meta charset="utf-8">' +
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
      "><script>" +
      preambleScript(turn) +
      "</script>" +
      html +
      "</body></html>"
    );
  }

  async function display(index) {
    const choice = viewerState.views[index];
    if (!choice) return;
    $("views").value = String(index);
    const turn = ++viewerState.displayEpoch;
    viewerState.respond = null;
    const loaded = await choice.load(turn);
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
    const progress = { turn, loaded: false, plot: false, reported: false, fits: false, concealed };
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
    frame.srcdoc = frameDocumentText(turn, loaded.html, choice.mode === undefined, concealed);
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
    if (turn !== viewerState.displayEpoch || !viewerState.respond) return;
    try {
      const result = viewerState.respond(action, payload);
      if (result && typeof result.then === "function") {
        result.then(null, (error) => {
          if (turn === viewerState.displayEpoch) problem(error);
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

  // ------------------------------------------------------------------------------------------

  function wirePage() {
    $("theme").addEventListener("click", toggleTheme);
    $("open").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", () => {
      const input = $("file");
      const file = input.files && input.files[0];
      if (!file) return;
      // Cleared so that choosing the same file again opens it again.
      input.value = "";
      openPicked(file).catch(problem);
    });
    $("save").addEventListener("click", () => {
      save();
    });
    $("library").addEventListener("click", () => {
      openLibrary();
    });
    $("views").addEventListener("change", () => {
      display(Number($("views").value)).catch(problem);
    });
    $("examples").addEventListener("change", () => {
      openSample(Number($("examples").value)).catch(problem);
    });
    $("delete-confirm").addEventListener("click", () => {
      confirmDeletion();
    });
    $("delete-cancel").addEventListener("click", () => $("delete-dialog").close());
    const confirmDialog = $("delete-dialog");
    confirmDialog.addEventListener("cancel", (event) => {
      if (viewerState.deleting) event.preventDefault();
    });
    confirmDialog.addEventListener("close", () => {
      // Some engines close a dialog on a repeated Escape even when its cancel was refused.
      if (viewerState.deleting) confirmDialog.showModal();
      else viewerState.deletion = null;
    });
    $("pane").addEventListener("load", syncPaneTheme);
    window.addEventListener("resize", () => {
      clearTimeout(viewerState.resizeTimer);
      viewerState.resizeTimer = setTimeout(() => {
        viewerState.resizeTimer = null;
        handlePane(viewerState.displayEpoch, "windowResized", {});
      }, 200);
    });
    window.addEventListener("unhandledrejection", (event) => problem(event.reason));
    applyTheme();
    clearFrame();
  }

  async function start() {
    wirePage();
    const response = await fetch("/inputs");
    viewerState.inputs = normalizeInputs(await response.json());
    if (viewerState.inputs.verify) return selfTest().verify();
    const examples = $("examples");
    viewerState.inputs.names.forEach((name, index) => examples.append(new Option(name, String(index))));
    examples.hidden = viewerState.inputs.names.length < 2;
    if (viewerState.inputs.names.length > 0) await openSample(0);
  }

  // The frame documents call these on their parent, the page's window (preambleScript).
  window.handlePane = handlePane;
  window.reportPane = reportPane;

  Object.assign(exports, {
    display,
    displaySettled,
    handlePane,
    send,
    problem,
    tell,
    frameDocument,
    unpack64,
    pack64,
    sha256Hex,
    checkBytes,
    libraryRoute,
    openSample,
    openPicked,
    openSaved,
    normalizeInputs,
    recordedAtText,
    start,
  });
});
