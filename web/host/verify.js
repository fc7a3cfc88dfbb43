// Self-test driver: with the application's self-test flag the page drives itself like a user
// through the stage named by the test stage, checks what the view documents show, and tells
// the application "PASS" or "FAIL ..." (through the host's services `tell` and `problem`). The host
// page's module `selfTest`; the page's last script, so it starts the page.
// Kept whole: one module of the page; its stages share its helpers (until, paneReport,
// settledDocument) and the state of the one run they drive.
ReplayUI.define("selfTest", function (exports, modules) {
  "use strict";

  const viewerState = modules.viewerState;
  const services = modules.hostServices;
  const viewer = modules.viewer;

  const VERIFY_POLL_MS = 80;
  const VERIFY_TIMEOUT_MS = 60000;

  function paneWindow() {
    const frame = document.getElementById("pane");
    return frame ? frame.contentWindow : null;
  }

  function paneVisibleText() {
    const frame = document.getElementById("pane");
    const doc = frame && frame.contentDocument;
    const body = doc && doc.body;
    if (!body) return "";
    return String(body.innerText ?? body.textContent ?? "");
  }

  async function until(condition, label) {
    const started = Date.now();
    for (;;) {
      let value;
      try {
        value = condition();
      } catch (_) {
        // A document that is still being written reads as not ready.
        value = false;
      }
      if (value) return value;
      if (Date.now() - started >= VERIFY_TIMEOUT_MS)
        throw new Error("Timeout " + label + " " + paneVisibleText().slice(-220));
      await new Promise((resolve) => setTimeout(resolve, VERIFY_POLL_MS));
    }
  }

  // The frame document when it is the current view document, else null.
  function currentDocument() {
    const frame = document.getElementById("pane");
    const doc = frame && frame.contentDocument;
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return meta && Number(meta.getAttribute("content")) === viewerState.turn ? doc : null;
  }

  function paneReport(name) {
    if (!currentDocument()) return null;
    const parts = paneWindow().presentationParts;
    const report = parts && typeof parts[name] === "function" ? parts[name]() : null;
    return report && report.value ? report : null;
  }

  function drawnChannels(report) {
    const drawn = report && report.value && report.value.drawn;
    return drawn && Array.isArray(drawn.channels) ? drawn.channels : [];
  }

  function postToPane(action, payload) {
    paneWindow().plorimethPost(action, payload);
  }

  function setSlider(input, value, eventName, bubbles) {
    input.value = String(value);
    input.dispatchEvent(new input.ownerDocument.defaultView.Event(eventName, { bubbles }));
  }

  function saveReads(label) {
    const save = document.getElementById("save");
    return save.disabled && save.textContent === label;
  }

  async function libraryList() {
    return services.checkJson(await fetch("/library"));
  }

  // Waits for a drawn plot whose document stays: the first paint reports the real plot width,
  // which may write the document once more, and only the document written for it is kept.
  async function settledDocument(label) {
    return until(() => {
      const graph = paneReport("graph");
      return graph && graph.value.drawn && services.displaySettled() ? currentDocument() : null;
    }, label);
  }

  const NO_SAMPLE_CHANNELS = "This recording has no sample channels to plot.";

  async function verifyGraphView(name, choice, mode) {
    const report = await until(() => {
      const graph = paneReport("graph");
      return graph && graph.value.display_mode === mode ? graph : null;
    }, mode + " graph");
    const channels = Array.isArray(report.value.channels) ? report.value.channels : [];
    if (mode === "meters") {
      const slider = currentDocument().querySelector("[data-plorimeth-meter-cursor]");
      if (!slider) throw new Error("Missing meter cursor");
      const min = Number(slider.min);
      const max = Number(slider.max);
      setSlider(slider, Math.floor(min + (max - min) * 0.43), "input", true);
      await until(() => {
        const text = currentDocument().querySelector("[data-plorimeth-meter-cursor-text]");
        return drawnChannels(paneReport("graph")).some((c) => c.value_shown) && text && text.textContent.trim() !== "";
      }, "meter reading");
      services.tell(
        JSON.stringify({ file: name, view: choice.label, mode, channels: channels.length, cursor: slider.value }),
      );
      return;
    }
    const chips = [...currentDocument().querySelectorAll("[data-plorimeth-channel]")].map((e) =>
      e.getAttribute("data-plorimeth-channel"),
    );
    if (chips.length === 0) {
      // A plot without sample channels says so instead of showing a bare grid.
      const canvas = currentDocument().querySelector("[data-plorimeth-canvas]");
      const message = await until(() => canvas.getAttribute("aria-label"), "the empty plot's message");
      if (message !== NO_SAMPLE_CHANNELS) throw new Error("The empty plot reads " + message);
      services.tell(JSON.stringify({ file: name, view: choice.label, mode, channels: channels.length, message }));
      return;
    }
    const channel = channels.includes("stab_yaw") ? "stab_yaw" : chips[0];
    postToPane("setActiveChannel", { channel_id: channel });
    const active = await until(() => {
      const graph = paneReport("graph");
      return graph && graph.value.active_channel_id === channel ? graph : null;
    }, "active channel " + channel);
    if (!drawnChannels(active).some((c) => c.data_buckets > 0)) throw new Error("The waveform has no drawn samples.");
    const start = active.value.visible_start_us;
    const end = active.value.visible_end_us;
    const a = Math.floor(start + (end - start) * 0.43);
    const b = Math.min(end, a + 250000);
    postToPane("measurePoint", { t_us: a });
    await until(() => paneReport("navigation")?.value.caliper_a_us === a, "caliper A");
    postToPane("measurePoint", { t_us: b });
    await until(() => paneReport("navigation")?.value.caliper_b_us === b, "caliper B");
    postToPane("toggleSpectrum", { channel_id: channel });
    const spectrum = await until(() => {
      const title = currentDocument().querySelector("[data-plorimeth-spectrum-title]");
      return title && title.textContent.trim() !== "" ? title.textContent.trim() : null;
    }, "spectrum");
    const notes = currentDocument().querySelector("[data-plorimeth-spectrum-notes]");
    if (notes && notes.textContent.includes("unknown")) throw new Error("Spectrum resolved the wrong sample track.");
    const second =
      channel !== "stab_setpoint" && channels.includes("stab_setpoint")
        ? "stab_setpoint"
        : channels.find((c) => c !== channel);
    if (second && currentDocument().querySelector("[data-plorimeth-channel-xy]")) {
      postToPane("toggleXy", { channel_id: channel });
      await until(() => currentDocument().querySelector("[data-plorimeth-xy-prompt]"), "XY axis choice");
      postToPane("xyChoose", { channel_id: second });
      await until(() => currentDocument().querySelector('[data-plorimeth-xy-status="complete"]'), "XY plot");
    }
    services.tell(JSON.stringify({ file: name, view: choice.label, mode, channels: channels.length, spectrum }));
  }

  async function verifySceneView(name) {
    const slider = await until(() => {
      const scene = paneReport("scene");
      const input = currentDocument().querySelector("[data-scene-cursor]");
      return scene && scene.value.frame_shown && input ? input : null;
    }, "scene frame");
    await until(() => inWindow(slider), "scene cursor in the window");
    const min = Number(slider.min);
    const t = Math.floor(min + (Number(slider.max) - min) * 0.43 + 0.5);
    setSlider(slider, t, "input", true);
    await until(() => {
      const scene = paneReport("scene");
      return scene && scene.value.current && scene.value.cursor_us === t && scene.revision > 0;
    }, "scene seek");
    services.tell(JSON.stringify({ file: name, mode: "scene", cursor: t }));
  }

  // The element is in the frame's window, not below the fold.
  function inWindow(element) {
    return element.getBoundingClientRect().bottom <= element.ownerDocument.documentElement.clientHeight;
  }

  function distinctColours(canvas) {
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 16)
      colours.add(data[i] + "," + data[i + 1] + "," + data[i + 2] + "," + data[i + 3]);
    return colours.size;
  }

  async function verifySliderView(name, choice) {
    const slider = await until(() => currentDocument()?.querySelector('input[type="range"]'), "slider");
    const initial = Number(slider.min);
    const t = Math.floor(initial + (Number(slider.max) - initial) * 0.43 + 0.5);
    if (slider.hasAttribute("data-spatial-cursor")) {
      const tooltip = () => {
        const doc = currentDocument();
        const readout = doc.querySelector("[data-spatial-readout]");
        return readout ? readout.getAttribute("title") || "" : "";
      };
      const from = await until(() => {
        const doc = currentDocument();
        const status = doc.querySelector("[data-spatial-status]");
        const hidden = status && (status.hidden || doc.defaultView.getComputedStyle(status).display === "none");
        return doc.querySelector("canvas") && hidden && tooltip() ? tooltip() : null;
      }, "Spatial model and pose");
      setSlider(slider, t, "input", true);
      const to = await until(() => (tooltip() && tooltip() !== from ? tooltip() : null), "seek");
      services.tell(JSON.stringify({ file: name, model: choice.label, from, to }));
      return;
    }
    const shown = () => {
      const raster = paneReport("raster");
      return raster && Number.isFinite(raster.value.shown_frame_us) ? raster.value.shown_frame_us : null;
    };
    const from = await until(() => (shown() !== null ? { us: shown() } : null), "raster initial frame").then(
      (r) => r.us,
    );
    await until(() => inWindow(slider), "raster cursor in the window");
    setSlider(slider, t, "input", true);
    const to = await until(() => (shown() !== null && shown() > from ? { us: shown() } : null), "seek").then(
      (r) => r.us,
    );
    const colors = distinctColours(currentDocument().querySelector("[data-raster-canvas]"));
    if (colors < 10) throw new Error("Empty raster");
    const host = currentDocument().querySelector("[data-raster-canvas-host]");
    const over = currentDocument().defaultView.getComputedStyle(host, "::after");
    if (over.content !== "none" && over.content !== "normal") throw new Error("Something is drawn over the video.");
    services.tell(JSON.stringify({ file: name, view: choice.label, from, to, colors }));
    setSlider(slider, slider.min, "input", false);
    await until(() => shown() === from, "raster reverse seek");
  }

  async function verifyViews(name) {
    for (let j = 0; j < viewerState.views.length; j++) {
      const choice = viewerState.views[j];
      if (j > 0) await services.display(j);
      const mode = choice.mode ?? "";
      if (mode === "waveform" || mode === "meters") await verifyGraphView(name, choice, mode);
      else if (mode.startsWith("scene:")) await verifySceneView(name, choice);
      else await verifySliderView(name, choice);
    }
  }

  async function verifySave() {
    if ((await libraryList()).length !== 0) throw new Error("Expected an empty isolated library");
    const save = document.getElementById("save");
    for (let i = 0; i < viewerState.inputs.names.length; i++) {
      const name = viewerState.inputs.names[i];
      await viewer.openSample(i);
      if ((await libraryList()).length !== i) throw new Error("Opening changed the library");
      if (save.disabled) throw new Error("Save is unavailable for " + name);
      save.click();
      save.click();
      await until(() => saveReads("Saved"), "Save " + name);
    }
    if ((await libraryList()).length !== viewerState.inputs.names.length)
      throw new Error("Unexpected saved recording count");
    services.tell("Saved once per recording: " + viewerState.inputs.names.join(", "));
  }

  async function libraryRows(label) {
    document.getElementById("library").click();
    return until(() => {
      const rows = [...document.querySelectorAll("#entries .library-row")];
      return rows.length > 0 ? rows : null;
    }, label);
  }

  function rowName(row) {
    return row.querySelector(".recording-name").textContent;
  }

  async function verifyReopen() {
    if ((await fetch("/sample/0")).ok) throw new Error("Source is still available");
    const list = await libraryList();
    if (list.length !== 2) throw new Error("Expected the two saved recordings");
    for (const entry of list) {
      document.getElementById("library").click();
      const button = await until(
        () =>
          [...document.querySelectorAll("#entries .recording-link")].find(
            (b) => b.firstChild && b.firstChild.textContent === entry.name,
          ),
        "library entry",
      );
      // Save already reads "Saved" for the entry opened before, and a view of that one may
      // still be written again (a late size report): only the Library id of the shown recording
      // tells that this entry has replaced it.
      button.click();
      await until(() => viewerState.currentLibraryId === entry.id && saveReads("Saved"), "open from library");
      await verifyViews(entry.name);
    }
  }

  async function verifyLibraryDeletion(reopened) {
    const list = await libraryList();
    if (list.length !== (reopened ? 1 : 2)) throw new Error("Unexpected isolated library size.");
    const survivor = list[list.length - 1];
    if (!reopened) {
      const removed = list[0];
      let rows = await libraryRows("library rows");
      if (rowName(rows[0]) !== removed.name) throw new Error("Wrong recording selected.");
      rows[0].querySelector(".recording-link").click();
      await until(() => saveReads("Saved"), "open the recording to delete");
      await settledDocument("open the recording to delete");
      const shownEpoch = viewerState.displayEpoch;
      rows = await libraryRows("library rows");
      const dialog = document.getElementById("delete-dialog");
      rows[0].querySelector(".delete-button").click();
      if (!dialog.open || document.activeElement !== document.getElementById("delete-cancel"))
        throw new Error("Cancel must have initial focus.");
      document.getElementById("delete-cancel").click();
      if ((await libraryList()).length !== 2) throw new Error("Cancelling changed the library.");
      rows[0].querySelector(".delete-button").click();
      document.getElementById("delete-confirm").click();
      const failure = document.getElementById("delete-error");
      await until(() => !dialog.open || !failure.hidden, "library deletion");
      if (!failure.hidden) throw new Error(failure.textContent);
      if (viewerState.displayEpoch !== shownEpoch || document.getElementById("save").textContent === "Saved") {
        throw new Error("Deleting changed the opened view.");
      }
      const left = await libraryList();
      if (left.length !== 1 || left[0].id !== survivor.id)
        throw new Error("The neighboring recording was not retained.");
      if ((await fetch(viewer.libraryRoute(removed.id))).ok)
        throw new Error("The deleted recording is still available.");
      services.tell("Cancelled once, then removed only " + removed.id + ". The open view stayed available.");
    }
    const rows = await libraryRows("library rows");
    if (rowName(rows[0]) !== survivor.name) throw new Error("Wrong recording left in Library.");
    rows[0].querySelector(".recording-link").click();
    await until(() => saveReads("Saved"), "reopen the surviving recording");
    services.tell("Opened surviving recording " + survivor.id + ".");
  }

  function plotHasColour(canvas, [r, g, b]) {
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] === r && data[i + 1] === g && data[i + 2] === b) return true;
    return false;
  }

  async function verifyTheme(reopened) {
    const root = document.documentElement;
    if (getComputedStyle(root).colorScheme !== (reopened ? "light" : "dark"))
      throw new Error("Unexpected theme at startup.");
    const button = document.getElementById("theme");
    const setTheme = (wanted) => {
      if (root.getAttribute("data-theme") !== wanted) button.click();
      const other = wanted === "light" ? "dark" : "light";
      const icon = button.querySelector('[data-theme-icon="' + other + '"]');
      if (
        !icon ||
        getComputedStyle(icon).display === "none" ||
        button.getAttribute("aria-label") !== "Switch to " + other + " theme"
      ) {
        throw new Error("The theme button does not show the other theme.");
      }
    };
    const wanted = reopened ? "light" : "dark";
    setTheme(wanted);
    await viewer.openSample(0);
    const index = viewerState.views.findIndex((c) => c.mode === "waveform");
    if (index < 0) throw new Error("This theme test needs a recording with a waveform.");
    if (index > 0) await services.display(index);
    const paneScheme = () => paneWindow().getComputedStyle(currentDocument().documentElement).colorScheme;
    await until(() => {
      const doc = currentDocument();
      return (
        drawnChannels(paneReport("graph")).some((c) => c.data_buckets > 0) &&
        doc.querySelector("[data-plorimeth-canvas]")
      );
    }, "waveform to paint");
    if (paneScheme() !== wanted) throw new Error("Recording did not open with the selected theme.");
    if (reopened) {
      services.tell("Light theme restored at startup and used by the recording.");
      return;
    }
    const doc = await settledDocument("waveform to paint");
    const canvas = doc.querySelector("[data-plorimeth-canvas]");
    await until(() => plotHasColour(canvas, [23, 29, 32]), "dark plot background");
    setTheme("light");
    await until(() => paneScheme() === "light" && plotHasColour(canvas, [228, 236, 239]), "light plot background");
    if (currentDocument().querySelector("[data-plorimeth-canvas]") !== canvas)
      throw new Error("Switching themes recreated the plot.");
    setTheme("dark");
    await until(() => plotHasColour(canvas, [23, 29, 32]), "return to dark plot");
    setTheme("light");
    document.getElementById("library").click();
    const entries = document.getElementById("entries");
    await until(() => !entries.textContent.startsWith("Loading"), "light library");
    const dialog = document.getElementById("library-dialog");
    if (getComputedStyle(dialog).backgroundColor !== "rgb(255, 255, 255)")
      throw new Error("Library did not switch themes.");
    dialog.close();
    services.tell("Light and dark repainted the waveform. Library uses light colors.");
  }

  async function verifyMixedSampleMeters() {
    const index = viewerState.views.findIndex((c) => c.mode === "meters");
    if (index < 0) throw new Error("Missing meter cursor");
    await services.display(index);
    const expected = ["1.5 A", null, "0 A"];
    let drawnTexts = [];
    let restore = null;
    // Records every text a document draws; restored before the next document and at the end.
    const record = (doc) => {
      if (restore) restore();
      const proto = doc.defaultView.CanvasRenderingContext2D.prototype;
      const original = proto.fillText;
      drawnTexts = [];
      proto.fillText = function (text, ...rest) {
        drawnTexts.push(String(text));
        return original.call(this, text, ...rest);
      };
      restore = () => {
        proto.fillText = original;
        restore = null;
      };
    };
    try {
      for (let i = 0; i < expected.length; i++) {
        const encoder = 100000 + i + " count";
        const current = expected[i];
        let seen = null;
        await until(
          () => {
            const doc = currentDocument();
            const report = paneReport("graph");
            if (!doc || !report || report.value.display_mode !== "meters") return false;
            if (doc !== seen) {
              seen = doc;
              record(doc);
              const slider = doc.querySelector("[data-plorimeth-meter-cursor]");
              if (slider) setSlider(slider, Number(slider.min) + i * 20000, "change", true);
              return false;
            }
            const tile = drawnChannels(report).find((c) => c.channel_id === "current");
            return (
              drawnTexts.includes(encoder) &&
              tile &&
              tile.value_shown === (current !== null) &&
              (current === null || drawnTexts.includes(current))
            );
          },
          "displayed " + encoder + ", current " + (current === null ? "null" : current),
        );
        services.tell(JSON.stringify({ encoder, current }));
      }
    } finally {
      if (restore) restore();
    }
  }

  // A File made in the page from an input's bytes, as the file picker would hand it over.
  async function pickedFile(index) {
    const bytes = await services.checkBytes(await fetch("/sample/" + index));
    return new File([bytes], viewerState.inputs.names[index]);
  }

  // A Blob body, from the page or from a view document, is answered, not the end of the viewer.
  async function verifyBlobBodies() {
    for (const win of [paneWindow(), window]) {
      const response = await win.fetch("/replay/read/0", { method: "POST", body: new win.Blob(["{}"]) });
      if (response.ok) throw new Error("A read with a stale token succeeded.");
      if ((await response.text()) === "") throw new Error("A refused read has no message.");
    }
  }

  async function verifyPickerOpen() {
    for (let i = 0; i < viewerState.inputs.names.length; i++) {
      await viewer.openPicked(await pickedFile(i));
      await verifyViews(viewerState.inputs.names[i]);
    }
    await verifyBlobBodies();
    services.tell("Opened through the file picker: " + viewerState.inputs.names.join(", "));
  }

  async function verifyPickerSave() {
    if ((await libraryList()).length !== 0) throw new Error("Expected an empty isolated library");
    const name = viewerState.inputs.names[0];
    await viewer.openPicked(await pickedFile(0));
    const save = document.getElementById("save");
    if (save.disabled) throw new Error("Save is unavailable for " + name);
    save.click();
    await until(() => saveReads("Saved"), "Save " + name);
    const list = await libraryList();
    if (list.length !== 1) throw new Error("Expected one saved recording, found " + list.length);
    await viewer.openSaved(list[0]);
    await verifyViews(list[0].name);
    services.tell("Saved the picked " + name + " and opened it from the Library.");
  }

  // The shown recording deleted from the Library stays on screen with Save disabled; opened
  // again, it can be saved once more, and the Library holds it and opens it.
  async function verifyDeleteThenSave() {
    if ((await libraryList()).length !== 0) throw new Error("Expected an empty isolated library");
    const name = viewerState.inputs.names[0];
    const save = document.getElementById("save");
    const saveShown = async () => {
      await viewer.openPicked(await pickedFile(0));
      if (save.disabled) throw new Error("Save is unavailable for " + name);
      save.click();
      await until(() => saveReads("Saved"), "Save " + name);
      const list = await libraryList();
      if (list.length !== 1) throw new Error("Expected one saved recording, found " + list.length);
      return list[0];
    };
    const first = await saveShown();
    await settledDocument("the saved recording's view");
    const shownEpoch = viewerState.displayEpoch;
    const rows = await libraryRows("library rows");
    rows[0].querySelector(".delete-button").click();
    document.getElementById("delete-confirm").click();
    const dialog = document.getElementById("delete-dialog");
    const failure = document.getElementById("delete-error");
    await until(() => !dialog.open || !failure.hidden, "library deletion");
    if (!failure.hidden) throw new Error(failure.textContent);
    if (!saveReads("Save") || viewerState.displayEpoch !== shownEpoch)
      throw new Error("Deleting the shown recording changed its view or Save.");
    if (!document.getElementById("status").textContent.endsWith(" · Removed from Library"))
      throw new Error("The status does not tell the removal.");
    if ((await libraryList()).length !== 0) throw new Error("The deleted recording is still listed.");
    if ((await fetch(viewer.libraryRoute(first.id))).ok) throw new Error("The deleted recording is still available.");
    const second = await saveShown();
    await viewer.openSaved(second);
    await verifyViews(second.name);
    services.tell(
      "Deleted the shown " + name + ", saved it again as " + second.id + " and opened it from the Library.",
    );
  }

  // The cursor reaches the last frame, and zooming out reaches the whole recording: checked on
  // the shipped Spatial recording, ten seconds at 50 frames per second.
  const SPATIAL_LAST_FRAME = "9.980 s";
  const SPATIAL_LAST_FRAME_US = 9980000;

  async function verifyExtent() {
    await viewer.openSample(0);
    const spatial = viewerState.views.findIndex((c) => c.mode === "spatial");
    if (spatial < 0) throw new Error("This check needs a Spatial recording.");
    await services.display(spatial);
    const slider = await until(() => currentDocument()?.querySelector("[data-spatial-cursor]"), "Spatial cursor");
    await until(
      () => currentDocument().querySelector("[data-spatial-sample-time]").textContent.trim() !== "",
      "first pose",
    );
    setSlider(slider, slider.max, "input", true);
    const last = await until(() => {
      const text = currentDocument().querySelector("[data-spatial-sample-time]").textContent.trim();
      return text !== "" && text !== "0.000 s" ? text : null;
    }, "pose at the end");
    services.tell(JSON.stringify({ cursor: Number(slider.max), frame: last }));
    if (last !== SPATIAL_LAST_FRAME) throw new Error("The last frame reads " + last + ", not " + SPATIAL_LAST_FRAME);
    const waveform = viewerState.views.findIndex((c) => c.mode === "waveform");
    await services.display(waveform);
    await settledDocument("waveform");
    const windowOf = () => {
      const graph = paneReport("graph");
      return graph ? [graph.value.visible_start_us, graph.value.visible_end_us] : null;
    };
    const fullEnd = windowOf()[1];
    if (fullEnd <= SPATIAL_LAST_FRAME_US) throw new Error("The plot opens on 0–" + fullEnd + " us only");
    postToPane("setTimeViewport", { visible_start_us: 2000000, visible_end_us: 3000000 });
    await until(() => windowOf()?.[0] === 2000000, "zoomed in");
    for (let i = 0; i < 12 && windowOf()[1] - windowOf()[0] < fullEnd; i++) {
      const before = windowOf().join();
      postToPane("zoomOut", {});
      await until(() => windowOf() && windowOf().join() !== before && currentDocument(), "zoom out");
    }
    const [start, end] = windowOf();
    services.tell(JSON.stringify({ zoomedOut: [start, end] }));
    if (start !== 0 || end < fullEnd) throw new Error("Zooming out reaches " + start + "–" + end + " us only");
  }

  // Right after the meters are shown, without any cursor move, their first document draws a
  // value. The plot width is learnt on the waveform first, so that the meters are drawn once.
  async function verifyMetersOnOpen() {
    for (let i = 0; i < viewerState.inputs.names.length; i++) {
      await viewer.openSample(i);
      const index = viewerState.views.findIndex((c) => c.mode === "meters");
      if (index < 0) continue;
      const waveform = viewerState.views.findIndex((c) => c.mode === "waveform");
      if (viewerState.views[0].mode !== "waveform") await services.display(waveform);
      await settledDocument("waveform before the meters");
      await services.display(index);
      const first = viewerState.displayEpoch;
      const outcome = await until(() => {
        if (viewerState.displayEpoch !== first) return "redrawn";
        return drawnChannels(paneReport("graph")).some((c) => c.value_shown) ? "shown" : null;
      }, "a meter value after open");
      if (outcome !== "shown") throw new Error("The meters were drawn again before they showed a value.");
      services.tell("Meters show a value on open: " + viewerState.inputs.names[i]);
    }
  }

  // What the failed opens of the end-to-end stage say after the file's name, by input name.
  const FAILED_OPEN_TEXTS = {
    "gone.rcrd": "No such file or directory",
    "empty.rcrd": "the file is empty",
    "text.rcrd": "the file is not a recording package (not a ZIP archive)",
    "readme.rcrd": "no recording.json in the package",
    "no-metadata.rcrd": "no recording.json in the package",
  };

  // Input 0 opens; every later input fails to open, each in its own way (a missing file, an
  // empty file, a file that is no package, a package without a recording). Whatever failed, the page is left
  // the same: the recording shown before is gone with its views, the frame is empty, Save is
  // disabled, and the message names the file and, for the inputs listed above, says what
  // they say.
  async function verifyFailedOpens() {
    const names = viewerState.inputs.names;
    await viewer.openSample(0);
    await settledDocument("the first recording");
    const save = document.getElementById("save");
    for (let i = 1; i < names.length; i++) {
      const name = names[i];
      let text = null;
      try {
        await viewer.openSample(i);
      } catch (error) {
        text = error && error.message;
      }
      if (text === null) throw new Error(name + " opened, but it must not.");
      if (!text.startsWith("Could not open " + name + ": "))
        throw new Error("The failure does not name the file: " + text);
      const expected = FAILED_OPEN_TEXTS[name];
      if (expected !== undefined && text !== "Could not open " + name + ": " + expected)
        throw new Error("The failure reads " + JSON.stringify(text) + ", not " + JSON.stringify(expected));
      // The empty document is written at once and comes in as the frame loads it.
      await until(
        () => {
          const frame = services.frameDocument();
          return frame && frame.body && frame.body.childElementCount === 0 && !frame.querySelector("meta");
        },
        "the frame to be emptied after " + name + " failed to open",
      );
      if (!document.getElementById("views").hidden || viewerState.views.length !== 0)
        throw new Error("The view list is still offered after " + name + " failed to open.");
      if (!save.disabled || save.textContent !== "Save") throw new Error("Save is offered after " + name + " failed.");
      services.tell(JSON.stringify({ file: name, failure: text }));
    }
  }

  // A camera whose packets no decoder takes says so in the window, and stops asking for them.
  async function verifyUndecodableCamera() {
    await viewer.openSample(0);
    const index = viewerState.views.findIndex((c) => c.label.endsWith("Camera"));
    if (index < 0) throw new Error("This check needs a recording with a camera view.");
    await services.display(index);
    const report = await until(() => {
      const raster = paneReport("raster");
      return raster && raster.value.unavailable ? raster : null;
    }, "the camera to be shown as undecodable");
    const status = currentDocument().querySelector("[data-raster-status]");
    const text = status && !status.hidden ? status.textContent : "";
    if (text !== UNDECODABLE) throw new Error("The camera view reads " + JSON.stringify(text));
    services.tell(
      JSON.stringify({
        file: viewerState.inputs.names[0],
        view: viewerState.views[index].label,
        status: text,
        shown: report.value.shown_frame_us,
      }),
    );
  }

  const UNDECODABLE = "This view cannot be shown in this window";

  // The plot's redraw as a user meets it, timed in this web view (web/bench/redraw.mjs runs it):
  // for each of eight wheel notches, zooming in and out in turn on the first waveform, the
  // optimistic picture, then from the settled action the new document's load and first frame.
  function nextFrameIn(win) {
    return new Promise((resolve) =>
      win.requestAnimationFrame(() => win.setTimeout(() => resolve(performance.now()), 0)),
    );
  }

  async function verifyRedrawTimes() {
    await viewer.openSample(0);
    const waveform = viewerState.views.findIndex((c) => c.mode === "waveform");
    if (waveform < 0) throw new Error("No waveform view in " + viewerState.inputs.names[0]);
    if (waveform > 0) await services.display(waveform);
    await settledDocument("the waveform");
    let actionAt = null;
    const handle = window.handlePane;
    window.handlePane = (turn, action, payload) => {
      if (action === "setTimeViewport") actionAt = performance.now();
      return handle(turn, action, payload);
    };
    for (let run = 0; run < 9; run++) {
      const doc = await settledDocument("the settled redraw");
      const win = doc.defaultView;
      const canvas = doc.querySelector("[data-plorimeth-canvas]");
      const box = canvas.getBoundingClientRect();
      actionAt = null;
      // The next document is shown as it is swapped in (pane-frames.js).
      const shown = new Promise((resolve) =>
        document.addEventListener("plorimeth-pane-shown", () => resolve(performance.now()), { once: true }),
      );
      const start = performance.now();
      canvas.dispatchEvent(
        new win.WheelEvent("wheel", {
          deltaY: run % 2 === 0 ? -100 : 100,
          clientX: box.left + box.width / 2,
          clientY: box.top + box.height / 2,
          bubbles: true,
          cancelable: true,
        }),
      );
      const notch = (await nextFrameIn(win)) - start;
      const shownAt = await shown;
      const frame = document.getElementById("pane");
      const drawnAt = await nextFrameIn(frame.contentWindow);
      const drawn = await settledDocument("the settled redraw");
      const channels = drawnChannels(paneReport("graph"));
      services.tell(
        JSON.stringify({
          redraw: run,
          notch,
          shown: shownAt - actionAt,
          drawn: drawnAt - actionAt,
          doc: frame.srcdoc.length,
          buckets: Math.max(0, ...channels.map((c) => c.data_buckets + c.missing_buckets)),
          channels: channels.length,
          ok: Boolean(drawn),
        }),
      );
    }
    window.handlePane = handle;
  }

  // The person's steps in the real window, which the end-to-end driver gives as a person would
  // (web/real-window/person-steps.mjs): the first waveform of the first input, its first channel
  // active, the whole recording shown. From then on the stage says what the page shows each
  // time it has settled on something new ("SETTLED" and the state), with where the person
  // finds the plot and the controls, in the window's pixels; it runs until the driver ends
  // the viewer.
  async function verifyPerson() {
    // The driver's marks after its steps, a click on the status line and a Shift key: once the
    // page has been handed both, it has been handed every step before them, of the pointer and
    // of the keyboard (the web view queues the two apart).
    window.addEventListener("pointerup", (e) => {
      if (e.target === document.getElementById("status")) person.clicks++;
    });
    const shift = (e) => {
      if (e.key === "Shift") person.shifts++;
    };
    window.addEventListener("keyup", shift, true);
    services.onPaneLoad((doc) => doc && doc.defaultView.addEventListener("keyup", shift, true));
    await viewer.openSample(0);
    const waveform = viewerState.views.findIndex((c) => c.mode === "waveform");
    if (waveform < 0) throw new Error("No waveform view in " + viewerState.inputs.names[0]);
    await services.display(waveform);
    await settledDocument("the waveform");
    const first = paneReport("graph").value.channels[0];
    postToPane("setActiveChannel", { channel_id: first });
    await until(() => paneReport("graph") && paneReport("graph").value.active_channel_id === first, "Channel 0");
    const full = await settledDocument("the waveform with its channel");
    full.querySelector("[data-plorimeth-full-capture]").click();
    await until(() => {
      const g = paneReport("graph");
      return g && services.displaySettled() && g.value.visible_start_us === 0 && !g.value.gesture_active;
    }, "the whole recording");
    let said = "";
    for (;;) {
      const state = personState();
      const text = state && JSON.stringify(state);
      if (text && text !== said) {
        said = text;
        services.tell("SETTLED " + text);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  const person = { clicks: 0, shifts: 0 };

  // What the page shows once it stays, or null: the view chosen and the view shown, the
  // window, each channel's gain and offset as drawn, the active channel's fields and the
  // field being typed in, what is selected; and the places of the plot and the controls.
  function personState() {
    const doc = currentDocument();
    const g = paneReport("graph");
    if (!doc || !g || !g.value.drawn || g.value.gesture_active || !services.displaySettled()) return null;
    const frame = document.getElementById("pane");
    const f = frame.getBoundingClientRect();
    const box = (r, dx = 0, dy = 0) => ({
      x: Math.round(r.left + dx),
      y: Math.round(r.top + dy),
      width: Math.round(r.width),
      height: Math.round(r.height),
    });
    // Of an element of the pane's document, in the page's pixels.
    const place = (el) =>
      el ? box(el.getBoundingClientRect(), f.left + frame.clientLeft, f.top + frame.clientTop) : null;
    const field = (name) => doc.querySelector("[data-plorimeth-channel-" + name + "]");
    const list = document.getElementById("views");
    const canvas = doc.querySelector("[data-plorimeth-canvas]");
    const active = doc.activeElement;
    const shown = services.shownView();
    return {
      chosen: list.selectedIndex >= 0 ? list.options[list.selectedIndex].textContent : null,
      shown: shown ? viewerState.views[shown.index].label : null,
      window: [g.value.visible_start_us, g.value.visible_end_us],
      channels: g.value.channel_display,
      active: g.value.active_channel_id,
      gain: field("gain") ? field("gain").value : null,
      offset: field("offset") ? field("offset").value : null,
      typing: active && active.hasAttribute && active.hasAttribute("data-plorimeth-channel-gain") ? "gain" : null,
      selected: String(document.getSelection()) + String(doc.defaultView.getSelection()),
      marks: [person.clicks, person.shifts],
      places: {
        plot: place(canvas),
        plotLeft: canvas
          ? Math.round(g.value.drawn.plot_left_px * (canvas.getBoundingClientRect().width / canvas.width))
          : 0,
        plotHeight: canvas
          ? Math.round(g.value.plot_height_px * (canvas.getBoundingClientRect().height / canvas.height))
          : 0,
        gain: place(field("gain")),
        offset: place(field("offset")),
        full: place(doc.querySelector("[data-plorimeth-full-capture]")),
        list: box(list.getBoundingClientRect()),
        status: box(document.getElementById("status").getBoundingClientRect()),
      },
    };
  }

  async function verify() {
    const stage = viewerState.inputs.testStage;
    if (stage === "person") return verifyPerson();
    if (stage === "theme" || stage === "theme-reopen") await verifyTheme(stage === "theme-reopen");
    else if (stage === "delete" || stage === "delete-reopen") await verifyLibraryDeletion(stage === "delete-reopen");
    else if (stage === "save") await verifySave();
    else if (stage === "reopen") await verifyReopen();
    else if (stage === "picker-open") await verifyPickerOpen();
    else if (stage === "picker-save") await verifyPickerSave();
    else if (stage === "delete-save") await verifyDeleteThenSave();
    else if (stage === "extent") await verifyExtent();
    else if (stage === "meters-open") await verifyMetersOnOpen();
    else if (stage === "redraw-times") await verifyRedrawTimes();
    else if (stage === "failed-opens") await verifyFailedOpens();
    else if (stage === "undecodable-camera") await verifyUndecodableCamera();
    else {
      for (let i = 0; i < viewerState.inputs.names.length; i++) {
        await viewer.openSample(i);
        await verifyViews(viewerState.inputs.names[i]);
      }
      if (stage === "sample-v2") await verifyMixedSampleMeters();
    }
    services.tell("PASS");
  }

  Object.assign(exports, { verify, until });

  // The page's last script starts the page, and hands it the driver to run in self-test mode.
  // start() waits for the inputs before it may call verify, and this module is registered as
  // soon as this body returns.
  viewer.start(verify).catch(services.problem);
});
