import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { fixtureRecordingBytes, recordingBytes } from "./program.mjs";
import { openPage } from "./harness.mjs";
import * as pageSession from "./page-session.mjs";
import { storedEntry, zipBytes } from "../test/stored-zip.mjs";

const { paneFrame } = pageSession;
const here = path.dirname(fileURLToPath(import.meta.url));
const library = JSON.parse(fs.readFileSync(path.join(here, "..", "test", "fixtures", "library.json"), "utf8"));
const screenshots = process.env.PLORIMETH_SCREENSHOTS || "";

const session = pageSession.pageProfile();

const { withPage } = session;

// The drawn pane's first size report may write it once more; once the host tells that the
// current document stays, its epoch is the one a later step must keep, and the frame can be
// read without its document going away.
async function settledEpoch(page) {
  const epoch = await page.waitForFunction(() => {
    const parts =
      ReplayUI.modules.hostServices.displaySettled() && document.getElementById("pane").contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    return g && g.value && g.value.drawn ? ReplayUI.modules.viewerState.displayEpoch : null;
  });
  return epoch.jsonValue();
}

test("the empty page: policy, toolbar, status", async () => {
  await withPage({ names: [] }, async ({ page, errors }) => {
    const csp = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', "content");
    assert.equal(
      csp,
      "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; frame-src 'self' about:; img-src 'self' blob: data:; connect-src 'self' blob: data:; object-src 'none'; base-uri 'none'",
    );
    assert.equal(await page.title(), "Plorimeth Replay");
    assert.equal(await page.textContent("#status"), "Open a recording (.rcrd or stream .zip).");
    assert.equal(await page.isDisabled("#save"), true);
    assert.equal(await page.isHidden("#examples"), true);
    assert.equal(await page.isHidden("#views"), true);
    assert.equal(await page.getAttribute("#theme", "aria-label"), "Switch to light theme");
    const toolbar = await page.$eval(".toolbar", (e) => getComputedStyle(e).backgroundColor);
    assert.equal(toolbar, "rgb(25, 36, 44)");
    assert.deepEqual(errors, []);
  });
});

test("opening the first input: views, frame document and Save", async () => {
  await withPage({}, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("status").textContent === "a.rcrd");
    assert.equal(await page.isVisible("#examples"), true, "two inputs show the list");
    assert.equal(
      await page.isHidden("#views"),
      true,
      "a native recording whose first view is single keeps the list hidden",
    );
    // The status names the file before its first view is drawn; Save becomes usable once it is.
    await page.waitForFunction(() => !document.getElementById("save").disabled);
    const f = await paneFrame(page);
    await f.waitForSelector('[data-plorimeth-shown-display="waveform"]');
    await settledEpoch(page);
    const epoch = await f.getAttribute('meta[name="view-epoch"]', "content");
    assert.equal(Number(epoch), await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch));
    assert.equal(await f.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "dark");
    assert.equal(await f.evaluate(() => document.body.className), "");
    const reads = server.state.requests.filter((r) => r.route.startsWith("replay/read/"));
    // The pane's first size report may read the view again at the width it reports.
    const operations = reads.map((r) => Object.keys(JSON.parse(r.body))[0]);
    assert.ok(operations.length >= 1, "the view is read");
    assert.deepEqual([...new Set(operations)], ["project_observation_replay_plorimeth_view_tracks"]);
    // Choosing the other input replaces the recording.
    await page.selectOption("#examples", "1");
    await page.waitForFunction(() => document.getElementById("status").textContent === "b.rcrd");
  });
});

test("theme: colours, stored choice, frame class without a new document, light Library", async () => {
  await withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    const f = await paneFrame(page);
    await f.waitForSelector("[data-plorimeth-canvas]");
    await settledEpoch(page);
    const pixel = () =>
      f.evaluate(() =>
        Array.from(
          document.querySelector("[data-plorimeth-canvas]").getContext("2d").getImageData(1, 1, 1, 1).data.slice(0, 3),
        ),
      );
    assert.deepEqual(await pixel(), [23, 29, 32]);
    if (screenshots) await page.screenshot({ path: path.join(screenshots, "dark.png") });
    await f.evaluate(() => {
      window.__sameDocument = true;
    });
    await page.click("#theme");
    assert.equal(await page.getAttribute("html", "data-theme"), "light");
    assert.equal(await page.getAttribute("#theme", "aria-label"), "Switch to dark theme");
    assert.equal(await page.getAttribute("#theme", "title"), "Switch to dark theme");
    assert.equal(await page.evaluate(() => localStorage.getItem("plorimeth-replay.theme")), "light");
    assert.equal(await f.evaluate(() => document.body.classList.contains("sx-force-light")), true);
    assert.equal(await f.evaluate(() => window.__sameDocument), true, "the document was not rewritten");
    assert.equal(await f.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "light");
    assert.deepEqual(await pixel(), [228, 236, 239]);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(239, 243, 245)");
    await page.click("#library");
    await page.waitForFunction(() => !document.getElementById("entries").textContent.startsWith("Loading"));
    assert.equal(await page.$eval("#library-dialog", (d) => getComputedStyle(d).backgroundColor), "rgb(255, 255, 255)");
    if (screenshots) await page.screenshot({ path: path.join(screenshots, "light-library.png") });
    await page.click("#library-dialog button");
    if (screenshots) await page.screenshot({ path: path.join(screenshots, "light.png") });
    await page.close();
    await reopenedStartsLight((await openPage(session.profile.context, server.url)).page);
  });
});

// The next page of the same profile and origin starts light, and so does its recording.
async function reopenedStartsLight(page) {
  try {
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "light");
    const f = await paneFrame(page);
    await f.waitForSelector("[data-plorimeth-canvas]");
    await settledEpoch(page);
    assert.equal(await f.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "light");
    await page.click("#theme");
    assert.equal(await page.evaluate(() => localStorage.getItem("plorimeth-replay.theme")), "dark");
  } finally {
    await page.close();
  }
}

test("Save posts once for two quick clicks", async () => {
  await withPage({ names: ["a.rcrd"], holds: ["POST library"] }, async ({ page, server }) => {
    await page.waitForFunction(() => !document.getElementById("save").disabled);
    await page.evaluate(() => {
      const save = document.getElementById("save");
      save.click();
      save.click();
    });
    await server.held("POST library");
    assert.equal(await page.textContent("#save"), "Saving…");
    server.release("POST library");
    await page.waitForFunction(() => document.getElementById("save").textContent === "Saved");
    assert.equal(await page.isDisabled("#save"), true);
    assert.equal(await page.textContent("#status"), "a.rcrd · Saved to Library");
    assert.equal(server.state.requests.filter((r) => r.method === "POST" && r.route === "library").length, 1);
  });
});

test("a failed save keeps the recording savable and shows the failure", async () => {
  await withPage(
    {
      names: ["a.rcrd"],
      failures: {
        "POST library":
          "Could not open the library for this operation: lock acquisition failed because the operation would block",
      },
    },
    async ({ page }) => {
      await page.waitForFunction(() => !document.getElementById("save").disabled);
      await page.click("#save");
      await page.waitForFunction(() =>
        document.getElementById("status").textContent.startsWith("Could not open the library"),
      );
      assert.equal(await page.isEnabled("#save"), true);
      assert.equal(await page.textContent("#save"), "Save");
    },
  );
});

test("Library rows show outside text as text and never an invalid date", async () => {
  await withPage({ names: [], libraryList: library }, async ({ page }) => {
    await page.click("#library");
    await page.waitForSelector("#entries .library-row");
    const rows = await page.$$eval("#entries .library-row", (list) =>
      list.map((row) => ({
        name: row.querySelector(".recording-name").textContent,
        date: row.querySelector(".recording-date")?.textContent ?? null,
        label: row.querySelector(".delete-button").getAttribute("aria-label"),
      })),
    );
    assert.equal(rows.length, 3);
    assert.equal(rows[0].name, library[0].name);
    assert.equal(rows[0].label, "Delete " + library[0].name);
    assert.ok(rows[0].date && !rows[0].date.includes("Invalid"));
    assert.equal(rows[1].date, null, "a recorded time that is no text shows no date line");
    assert.equal(rows[2].date, null);
    assert.equal(await page.evaluate(() => window.__injected), undefined);
    assert.equal(await page.$$eval("#entries img", (list) => list.length), 0);
  });
  await withPage({ names: [] }, async ({ page }) => {
    await page.click("#library");
    await page.waitForFunction(() => document.getElementById("entries").textContent === "No saved recordings.");
  });
  await withPage({ names: [], failures: { "GET library": "Unreadable library catalog" } }, async ({ page }) => {
    await page.click("#library");
    await page.waitForFunction(() => document.getElementById("entries").textContent === "Unreadable library catalog");
  });
});

test("deleting: Cancel first, Escape refused while running, the open view stays", async () => {
  // Saved oldest first: the Library lists the Spatial recording ("Spatial") on top.
  const saved = ["Mixed.rcrd", "Spatial.rcrd"];
  await withPage({ names: [], saved, holds: ["DELETE library"] }, async ({ page, server }) => {
    await page.click("#library");
    await page.click("#entries .recording-link");
    await page.waitForFunction(() => document.getElementById("save").textContent === "Saved");
    assert.equal(await page.isDisabled("#save"), true);
    const shown = await settledEpoch(page);

    await page.click("#library");
    await page.waitForSelector("#entries .delete-button");
    await page.click("#entries .delete-button");
    assert.equal(await page.evaluate(() => document.getElementById("delete-dialog").open), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), "delete-cancel");
    assert.equal(await page.textContent("#delete-name"), "Spatial");
    await page.click("#delete-cancel");
    assert.equal((await server.library()).length, 2);

    await page.click("#entries .delete-button");
    await page.click("#delete-confirm");
    await server.held("DELETE library");
    await page.keyboard.press("Escape");
    assert.equal(
      await page.evaluate(() => document.getElementById("delete-dialog").open),
      true,
      "Escape during the deletion",
    );
    server.release("DELETE library");
    await page.waitForFunction(() => !document.getElementById("delete-dialog").open);
    assert.equal(await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch), shown);
    assert.equal(await page.textContent("#save"), "Save");
    assert.equal(await page.isDisabled("#save"), true);
    assert.equal(await page.textContent("#status"), "Spatial · Removed from Library");
    assert.deepEqual(await page.$$eval("#entries .recording-name", (l) => l.map((e) => e.textContent)), [
      "Mixed samples",
    ]);
    assert.deepEqual(
      (await server.library()).map((entry) => entry.name),
      ["Mixed samples"],
    );
    assert.equal(await page.evaluate(() => document.activeElement.className), "recording-link");
  });
  await withPage(
    { names: [], saved, failures: { "DELETE library": "Could not delete the library recording: disk full" } },
    async ({ page, server }) => {
      await page.click("#library");
      await page.click("#entries .delete-button");
      await page.click("#delete-confirm");
      await page.waitForSelector("#delete-error:not([hidden])");
      assert.equal(await page.textContent("#delete-error"), "Could not delete the library recording: disk full");
      assert.equal(await page.evaluate(() => document.getElementById("delete-dialog").open), true);
      assert.equal(await page.isEnabled("#delete-confirm"), true);
      assert.equal((await server.library()).length, 2);
    },
  );
});

test("a failing open leaves nothing half shown", async () => {
  await withPage({ names: ["gone.rcrd"], samples: {} }, async ({ page }) => {
    await page.waitForFunction(
      () => document.getElementById("status").textContent === "Could not open gone.rcrd: No such file or directory",
    );
    assert.equal(await page.isDisabled("#save"), true);
    assert.equal(await page.isHidden("#views"), true);
    const f = await paneFrame(page);
    assert.equal(await f.evaluate(() => document.body.childElementCount), 0, "the frame is empty");
    assert.equal(await f.evaluate(() => getComputedStyle(document.documentElement).colorScheme), "dark");
  });
});

test("a recording cut short is named as truncated or damaged", async () => {
  const whole = recordingBytes("Mixed.rcrd");
  await withPage(
    { names: ["cut.rcrd"], samples: { "cut.rcrd": whole.subarray(0, Math.floor(whole.length / 2)) } },
    async ({ page }) => {
      await page.waitForFunction(() =>
        document.getElementById("status").textContent.startsWith("Could not open cut.rcrd: "),
      );
      assert.equal(
        await page.textContent("#status"),
        "Could not open cut.rcrd: the file is truncated or damaged (Not a zip archive)",
      );
    },
  );
});

// Whatever fails, a failed open leaves the same page: the recording shown before is gone with
// its views, the frame is empty, Save is disabled, and the status line names the file.
test("every failed open leaves the page without a recording", async () => {
  const cases = [
    { name: "gone.rcrd", bytes: null, text: "Could not open gone.rcrd: No such file or directory" },
    {
      name: "text.rcrd",
      bytes: Buffer.from("just text"),
      text: "Could not open text.rcrd: the file is not a recording package (not a ZIP archive)",
    },
    { name: "readme.rcrd", bytes: zipBytes([storedEntry("readme.txt", "hello")]), text: null },
  ];
  for (const failing of cases) {
    const samples = { "a.rcrd": recordingBytes("Mixed.rcrd") };
    if (failing.bytes) samples[failing.name] = failing.bytes;
    await withPage({ names: ["a.rcrd", failing.name], samples }, async ({ page }) => {
      await page.waitForFunction(() => document.getElementById("status").textContent === "a.rcrd");
      const f = await paneFrame(page);
      await f.waitForSelector('[data-plorimeth-shown-display="waveform"]');
      const shown = await settledEpoch(page);
      await page.selectOption("#examples", "1");
      await page.waitForFunction(() => document.getElementById("status").classList.contains("failed"));
      const status = await page.textContent("#status");
      if (failing.text) assert.equal(status, failing.text, failing.name);
      else assert.ok(status.startsWith("Could not open " + failing.name + ": "), status);
      assert.equal(await page.isHidden("#views"), true, failing.name);
      assert.equal(await page.isDisabled("#save"), true, failing.name);
      assert.equal(await page.textContent("#save"), "Save", failing.name);
      assert.equal(await page.inputValue("#examples"), "1", "the list names the file the status names");
      assert.ok((await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch)) > shown, failing.name);
      assert.deepEqual(await page.evaluate(() => ReplayUI.modules.viewerState.views), [], failing.name);
      const frame = await paneFrame(page);
      assert.equal(
        await frame.evaluate(() => document.body.childElementCount),
        0,
        failing.name + ": the frame is empty",
      );
    });
  }
});

// A file that is missing or cannot be read, from the command line (the application reads it and
// names the cause) and from the picker (the web view reads it and fails with a DOMException).
// A missing file reads the same on both; the web view's failed read names no cause, so only the
// application's "Permission denied" is called so.
test("a file that is missing or cannot be read is named so, from the command line and from the picker", async () => {
  const cases = [
    { failure: "No such file or directory", error: null, text: "No such file or directory" },
    { failure: "Permission denied", error: null, text: "the file cannot be read (permission denied)" },
    {
      failure: null,
      error: ["The object can not be found here.", "NotFoundError"],
      text: "No such file or directory",
    },
    {
      failure: null,
      error: ["The I/O read operation failed.", "NotReadableError"],
      text: "the file could not be read",
    },
  ];
  for (const c of cases) {
    const failures = c.failure ? { "GET sample": c.failure } : {};
    await withPage({ names: c.failure ? ["secret.rcrd"] : [], failures }, async ({ page }) => {
      if (c.error)
        await page.evaluate(([message, name]) => {
          class Unreadable extends File {
            arrayBuffer() {
              return Promise.reject(new DOMException(message, name));
            }
          }
          const viewer = ReplayUI.modules.viewer;
          viewer.openPicked(new Unreadable([], "secret.rcrd")).catch(ReplayUI.modules.hostServices.problem);
        }, c.error);
      await page.waitForFunction(() => document.getElementById("status").classList.contains("failed"));
      assert.equal(await page.textContent("#status"), "Could not open secret.rcrd: " + c.text);
    });
  }
});

// A recording opened is written again once its plot is fitted to the window; only the
// document that stays is ever shown, so no plot is replaced by an empty one on the way to
// the same plot.
test("a view shown anew is shown once, as the document that stays", async () => {
  await withPage(
    { names: ["gone.rcrd", "a.rcrd"], samples: { "a.rcrd": recordingBytes("Mixed.rcrd") } },
    async ({ page }) => {
      await page.waitForFunction(() => document.getElementById("status").classList.contains("failed"));
      // Every animation frame, before it is painted: the documents written, and those shown.
      await page.evaluate(() => {
        window.paneDocuments = { written: [], shown: [] };
        const sample = () => {
          const doc = document.getElementById("pane").contentDocument;
          const meta = doc && doc.querySelector('meta[name="view-epoch"]');
          if (meta && doc.body) {
            const epoch = Number(meta.getAttribute("content"));
            const seen = window.paneDocuments;
            if (!seen.written.includes(epoch)) seen.written.push(epoch);
            if (!doc.body.hasAttribute("data-plorimeth-concealed") && !seen.shown.includes(epoch))
              seen.shown.push(epoch);
          }
          requestAnimationFrame(sample);
        };
        requestAnimationFrame(sample);
      });
      await page.selectOption("#examples", "1");
      const settled = await settledEpoch(page);
      await page.waitForFunction((epoch) => window.paneDocuments.shown.includes(epoch), settled);
      const seen = await page.evaluate(() => window.paneDocuments);
      assert.deepEqual(seen.shown, [settled], "written: " + JSON.stringify(seen.written));
    },
  );
});

test("a new document of the same view opens where the user had scrolled to", async () => {
  await withPage({ names: ["a.rcrd"], viewport: { width: 900, height: 420 } }, async ({ page }) => {
    const f = await paneFrame(page);
    await f.waitForSelector("[data-plorimeth-canvas]");
    await settledEpoch(page);
    const scrolled = await f.evaluate(() => {
      document.scrollingElement.scrollTop = 120;
      return document.scrollingElement.scrollTop;
    });
    assert.ok(scrolled > 0, "the pane document scrolls in a low window");
    const before = await page.evaluate(() => ReplayUI.modules.viewerState.displayEpoch);
    await f.evaluate(() => window.plorimethPost("setActiveChannel", { channel_id: "stab_yaw" }));
    // The new document may be fitted to the window once more; the last one keeps the place.
    await page.waitForFunction(
      (b) => ReplayUI.modules.viewerState.displayEpoch > b && ReplayUI.modules.hostServices.displaySettled(),
      before,
    );
    assert.equal(await (await paneFrame(page)).evaluate(() => document.scrollingElement.scrollTop), scrolled);
  });
});

test("a file chosen in the picker is posted as its bytes, and saved as its bytes", async () => {
  await withPage({ names: [] }, async ({ page, server }) => {
    const bytes = recordingBytes("Mixed.rcrd");
    await page.setInputFiles("#file", { name: "picked.rcrd", mimeType: "application/octet-stream", buffer: bytes });
    await page.waitForFunction(() => document.getElementById("status").textContent === "picked.rcrd");
    await page.waitForFunction(() => !document.getElementById("save").disabled);
    await page.click("#save");
    await page.waitForFunction(() => document.getElementById("save").textContent === "Saved");
    const posted = server.state.requests.filter(
      (r) => r.method === "POST" && (r.route === "replay/open" || r.route === "library"),
    );
    assert.deepEqual(
      posted.map((r) => [r.route, Buffer.compare(r.body, bytes)]),
      [
        ["replay/open", 0],
        ["library", 0],
      ],
    );
  });
});

test("self-test failures are reported even when the inputs cannot be read", async () => {
  await withPage({ inputsBody: "not json" }, async ({ page, messages }) => {
    await page.waitForFunction(
      () => document.getElementById("status").textContent !== "Open a recording (.rcrd or stream .zip).",
    );
    assert.deepEqual(messages, [], "outside self-test mode nothing is posted");
  });
  await withPage(
    { verify: true, testStage: "save", names: ["a.rcrd"], saved: ["Mixed.rcrd"] },
    async ({ page, messages }) => {
      await page.waitForFunction(
        () => document.getElementById("status").textContent === "Expected an empty isolated library",
      );
      assert.deepEqual(messages, ["FAIL Expected an empty isolated library"]);
    },
  );
});

test("a video whose packets do not decode says so once and stops asking for them", async () => {
  await withPage(
    { names: ["fixture.rcrd"], samples: { "fixture.rcrd": fixtureRecordingBytes() } },
    async ({ page, server }) => {
      await page.waitForFunction(() => document.getElementById("status").textContent === "fixture.rcrd");
      const camera = await page.evaluate(
        () => [...document.getElementById("views").options].find((o) => o.textContent.endsWith("Camera")).value,
      );
      // The pane may be written twice (again once its size is known); each document opens its
      // own decoder, so the reads are bounded per document.
      await page.evaluate(() => {
        window.rasterAsks = { rasterReady: 0, rasterDecoderRestart: 0 };
        const handle = window.handlePane;
        window.handlePane = (turn, action, payload) => {
          if (action in window.rasterAsks) window.rasterAsks[action]++;
          return handle(turn, action, payload);
        };
      });
      await page.selectOption("#views", camera);
      const f = await paneFrame(page);
      // The frame's document may still be being written: its reporting functions come with it.
      await f.waitForFunction(() => {
        const parts = window.presentationParts;
        const raster = parts && parts.raster && parts.raster();
        return raster && raster.value && raster.value.unavailable;
      });
      const reads = () =>
        server.state.requests.filter((r) => r.body.toString("utf8").includes("read_observation_replay_raster_prefix"))
          .length;
      const settled = reads();
      // Each failed decode used to ask for the same frames again, hundreds of times a minute.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(reads(), settled, "no raster read after the failure was shown");
      const asks = await page.evaluate(() => window.rasterAsks);
      assert.ok(
        asks.rasterReady >= 1 && asks.rasterDecoderRestart <= asks.rasterReady,
        "one restart at most per document: " + JSON.stringify(asks),
      );
      assert.ok(
        settled <= asks.rasterReady + asks.rasterDecoderRestart,
        settled + " raster reads for " + JSON.stringify(asks) + ": the first, and one from the key frame again",
      );
      assert.ok(
        (await f.textContent("[data-raster-status]")).length > 0,
        "the document says the video cannot be shown",
      );
    },
  );
});
