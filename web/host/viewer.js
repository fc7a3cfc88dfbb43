// Host controller of the page: theme, opening recordings (file picker, command-line inputs,
// Library), Save, the Library dialog with deletion, the view list and start-up. The frame
// documents, their message bridge and failure reporting are the host's services
// (host-services.js), the views of stream archives are in archive-views.js, the page's state
// in viewer-state.js. The host page's module `viewer`.
ReplayUI.define("viewer", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const services = modules.hostServices;
  const recordings = modules.recordingViews;
  const archives = modules.archiveViews;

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

  function applyTheme() {
    const offer = viewerState.theme === "light" ? "Switch to dark theme" : "Switch to light theme";
    const button = $("theme");
    button.title = offer;
    button.setAttribute("aria-label", offer);
    document.documentElement.setAttribute("data-theme", viewerState.theme);
    syncPaneTheme();
  }

  // Both frames' documents: the one shown, and the next one being made.
  function syncPaneTheme() {
    for (const doc of services.paneDocuments()) {
      if (doc && doc.body) doc.body.classList.toggle("sx-force-light", viewerState.theme === "light");
    }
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

  function setSave(enabled, label) {
    const button = $("save");
    button.disabled = !enabled;
    button.textContent = label;
  }

  function libraryRoute(id) {
    return "/library/" + encodeURIComponent(id);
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

  // Forgets the shown recording: its views, its document, what Save would store. Every open
  // starts here, and every failed open ends here, so a failure leaves the same page whatever
  // went wrong: no views, an empty frame, Save disabled, and the failure in the status line.
  function forgetRecording() {
    viewerState.turn = ++viewerState.displayEpoch;
    viewerState.respond = null;
    viewerState.views = [];
    const list = $("views");
    list.hidden = true;
    list.replaceChildren();
    services.clearPane();
    viewerState.currentPackage = null;
    viewerState.currentLibraryId = null;
    setSave(false, "Save");
  }

  async function openRecording(loader, name) {
    const turn = ++viewerState.epoch;
    forgetRecording();
    services.setStatus("Opening " + name + "…");
    try {
      const loaded = await loader();
      if (turn !== viewerState.epoch) return;
      const native = loaded.savedId != null || !isArchiveName(name);
      const answer = await services.checkJson(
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
      services.setStatus(name);
      await services.display(0);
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

  // What the ZIP reader answers for bytes that start as an archive but are not a whole one (the
  // application names a file that is empty or holds no archive at all itself). Alone, its words
  // do not tell a user that the file itself is at fault.
  const DAMAGED_ARCHIVE_TEXTS = [
    "Not a zip archive",
    "Zip archive inconsistent",
    "Premature end of file",
    "CRC error",
    "Compression error",
  ];

  // Why the file the user gave could not be read, said the same way whether the application
  // read it (an input: the system's text) or the web view did (a chosen file: a DOMException).
  // The web view names no cause for a read that failed: a file its user may not read and a
  // file that changed after it was chosen both fail as "NotReadableError", so only the
  // application's "Permission denied" is named as such.
  const MISSING_TEXT = "No such file or directory";
  const UNREADABLE_TEXT = "the file could not be read";
  const FORBIDDEN_TEXT = "the file cannot be read (permission denied)";

  function fileReadText(error) {
    const text = services.errorText(error);
    if (error && error.name === "NotFoundError") return MISSING_TEXT;
    if (error && error.name === "NotReadableError") return UNREADABLE_TEXT;
    if (/^Permission denied\b/.test(text)) return FORBIDDEN_TEXT;
    return text;
  }

  // Reads the bytes of the file the user gave; a failure says why in the words above. Only these
  // reads are the file's own: a failure after them (the session's folder, the Library) is not
  // the file's, whatever the system calls it.
  async function fileBytes(read) {
    try {
      return await read();
    } catch (error) {
      throw new Error(fileReadText(error));
    }
  }

  // The message of a failed open names the file.
  function openFailure(name, error) {
    let text = services.errorText(error);
    if (DAMAGED_ARCHIVE_TEXTS.some((known) => text.startsWith(known)))
      text = "the file is truncated or damaged (" + text + ")";
    return new Error(name === "" || text.includes(name) ? text : "Could not open " + name + ": " + text);
  }

  function isWorkflowRecording(answer) {
    const metadata = answer && answer["recording.json"];
    return Boolean(metadata && metadata.format === "workflow.recording");
  }

  function openSample(index) {
    const name = viewerState.inputs.names[index] ?? "";
    return openRecording(
      async () => ({ blob: await fileBytes(async () => services.checkBytes(await fetch("/sample/" + index))) }),
      name,
    );
  }

  // Requests carry bytes, never the File or Blob itself: the web view cannot hand a Blob body
  // over to the application.
  async function bodyBytes(data) {
    return data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data;
  }

  async function readFile(file) {
    return { blob: await fileBytes(() => bodyBytes(file)) };
  }

  // What choosing a file in the picker does.
  function openPicked(file) {
    $("examples").selectedIndex = -1;
    return openRecording(() => readFile(file), file.name);
  }

  function openSaved(record) {
    return openRecording(
      async () => ({ blob: await services.checkBytes(await fetch(libraryRoute(record.id))), savedId: record.id }),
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
      services.setStatus($("status").textContent + " · Saved to Library");
    } catch (error) {
      if (turn !== viewerState.epoch) return;
      setSave(true, "Save");
      services.problem(error);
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
      const list = await services.checkJson(await fetch("/library"));
      if (turn !== viewerState.libraryTurn) return;
      const records = Array.isArray(list) ? list : [];
      entries.replaceChildren(...records.map(libraryRow));
      if (records.length === 0) entries.textContent = "No saved recordings.";
    } catch (error) {
      if (turn === viewerState.libraryTurn) entries.textContent = services.errorText(error);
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
      openSaved({ id: record.id, name }).catch(services.problem);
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
      await services.checkJson(await fetch(libraryRoute(record.id), { method: "DELETE" }));
      if (viewerState.currentLibraryId === record.id) {
        // The shown view stays on screen; only the Library copy is gone.
        viewerState.currentLibraryId = null;
        setSave(false, "Save");
        services.setStatus(record.name + " · Removed from Library");
      }
      row.remove();
      const entries = $("entries");
      const remaining = entries.querySelector(".recording-link");
      if (!remaining) entries.textContent = "No saved recordings.";
      viewerState.deleting = false;
      $("delete-dialog").close();
      (remaining || $("library-dialog").querySelector("button")).focus();
    } catch (error) {
      failure.textContent = services.errorText(error);
      failure.hidden = false;
    } finally {
      viewerState.deleting = false;
      confirm.disabled = false;
      cancel.disabled = false;
    }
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
      openPicked(file).catch(services.problem);
    });
    $("save").addEventListener("click", () => {
      save();
    });
    $("library").addEventListener("click", () => {
      openLibrary();
    });
    // A view chosen with the keyboard was chosen when its key went down; one chosen from the
    // list's menu, when the choice came. The list makes its choice in the task of the key's
    // own keydown, so the key's time counts only until that task ends: a key that chose
    // nothing (a Tab, whose keyup lands elsewhere) leaves nothing for a later choice.
    let keyAt = null;
    $("views").addEventListener("keydown", (event) => {
      keyAt = event.timeStamp;
      setTimeout(() => {
        keyAt = null;
      }, 0);
    });
    $("views").addEventListener("change", (event) => {
      const since = keyAt !== null && keyAt <= event.timeStamp ? keyAt : event.timeStamp;
      keyAt = null;
      services.display(Number($("views").value), since).catch(services.problem);
    });
    $("examples").addEventListener("change", () => {
      openSample(Number($("examples").value)).catch(services.problem);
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
    services.onPaneLoad(syncPaneTheme);
    window.addEventListener("resize", () => {
      clearTimeout(viewerState.resizeTimer);
      viewerState.resizeTimer = setTimeout(() => {
        viewerState.resizeTimer = null;
        services.handlePane(viewerState.turn, "windowResized", {});
      }, 200);
    });
    window.addEventListener("unhandledrejection", (event) => services.problem(event.reason));
    // The window's focus lost, not moved into the pane's frame (which blurs the page too).
    window.addEventListener("blur", () =>
      setTimeout(() => {
        if (!document.hasFocus()) services.paneBlurred();
      }, 0),
    );
    // Keys handed to the page ahead of a press of the pane given before them.
    window.addEventListener("keydown", services.paneKey, true);
    window.addEventListener("keyup", services.paneKey, true);
    // The rest of a press carried on to the shown document can come to the page itself.
    for (const type of ["pointermove", "pointerup", "pointercancel"])
      window.addEventListener(type, services.panePointer, true);
    applyTheme();
    services.clearPane();
  }

  // `verify`: the self-test driver (verify.js), run instead of opening the first input when the
  // application asks for its self-test.
  async function start(verify) {
    wirePage();
    const response = await fetch("/inputs");
    viewerState.inputs = normalizeInputs(await response.json());
    if (viewerState.inputs.verify) return verify();
    const examples = $("examples");
    viewerState.inputs.names.forEach((name, index) => examples.append(new Option(name, String(index))));
    examples.hidden = viewerState.inputs.names.length < 2;
    if (viewerState.inputs.names.length > 0) await openSample(0);
  }

  Object.assign(exports, {
    libraryRoute,
    openSample,
    openPicked,
    openSaved,
    normalizeInputs,
    recordedAtText,
    start,
  });
});
