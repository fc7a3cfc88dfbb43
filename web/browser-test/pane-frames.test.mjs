// The change of the pane's documents in Chromium, against the program's own answers: the
// shown document is the one the person acts on until the next one, made in a frame of its own
// at the shown one's size, is swapped in; a press held for another view is of its own control
// or of none; a view chosen back while its document is shown takes steps at once; keys typed
// just after the press of a field are that field's, and a key no such press takes goes where
// it was given; a view that fails to show leaves the list naming the one shown; every wait for
// the next document ends; and the status line says a failed read until the view reads again.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import {
  READS,
  chosenView,
  frameTurn,
  giveSteps,
  openWaveform,
  plot,
  settledView,
  shownAfter,
  viewReads,
} from "./plot-steps.mjs";
import { heldOne, holdOne, notch, press, releaseOne, view } from "./step-sequences.mjs";
import { A, B, FIXTURE, TRACK, shownLabel } from "./step-views.mjs";

const session = pageSession.pageProfile();
const { paneFrame } = pageSession;

// The page's record of every document shown, taken in the task that shows it: its turn, its
// plot's box, and whether it had drawn its plot before it was shown; and, between every two
// of the page's tasks, whether the frame shown held a document whose own script listens.
function watchShown() {
  window.__shown = [];
  window.__gaps = [];
  document.addEventListener("plorimeth-pane-shown", (e) => {
    const frame = document.getElementById("pane");
    const doc = frame.contentDocument;
    const wrap = doc.querySelector("[data-plorimeth-canvas-wrap]");
    const box = wrap ? wrap.getBoundingClientRect() : null;
    const parts = frame.contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    window.__shown.push({
      turn: e.detail.turn,
      box: box && [Math.round(box.width), Math.round(box.height)],
      drawn: Boolean(g && g.value && g.value.drawn),
    });
  });
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const frame = document.getElementById("pane");
    const doc = frame && frame.contentDocument;
    const written = doc && doc.querySelector('meta[name="view-epoch"]');
    const parts = written && frame.contentWindow.presentationParts;
    if (window.__shown.length && !(parts && parts.graph && doc.readyState !== "loading"))
      window.__gaps.push(written ? written.content : doc ? doc.URL : "no document");
    if (!window.__stop) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
}

test("the shown frame holds a document that listens through every change, and the next is drawn at its size first", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await page.evaluate(watchShown);
    await giveSteps(page, server, [view(A)]);
    await settledView(page);
    // Redraws after notches, a view switched to and back, a redraw whose read is held while
    // the next notch comes, and the full recording.
    await giveSteps(page, server, [notch(0.4), notch(0.6), view(B)]);
    await settledView(page);
    await giveSteps(page, server, [view(A)]);
    await settledView(page);
    await giveSteps(page, server, [holdOne, notch(0.5), heldOne, notch(0.5), releaseOne, press("full")]);
    await settledView(page);
    const { shown, gaps } = await page.evaluate(
      () => ((window.__stop = true), { shown: window.__shown, gaps: window.__gaps }),
    );
    assert.deepEqual(gaps, [], "no task met a frame between documents");
    assert.ok(shown.length >= 5, JSON.stringify(shown));
    for (const s of shown) assert.ok(s.drawn, "drawn before it was shown: " + JSON.stringify(s));
    // Of the waveforms (the recording opens on a view without a plot).
    const sizes = new Set(shown.filter((s) => s.box && s.box[0] > 0).map((s) => JSON.stringify(s.box)));
    assert.equal(sizes.size, 1, "every plot at the shown one's size: " + [...sizes]);
  });
});

test("a press on the view left is a press of its own control in the chosen view, or of none", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    // B never shown: its first read is held, whatever the machine's load; A's second channel's
    // row is pressed where it stands meanwhile, and B has no such row.
    await giveSteps(page, server, [view(A)]);
    await settledView(page);
    await giveSteps(page, server, [holdOne, view(B), heldOne, press("row:ch1"), releaseOne]);
    const shown = await settledView(page);
    assert.equal(await shownLabel(page), B);
    assert.ok(!shown.active, "nothing of the chosen view is active: " + JSON.stringify(shown.active));
  });
});

test("a view chosen back while its document is still shown takes a notch at once, as its own", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await giveSteps(page, server, [view(A)]);
    const before = await settledView(page);
    // B's first read held, so that B is never shown; every read held from then on, and A
    // chosen again with a notch on its plot in the same task, while its document is the one
    // shown: the notch can only be that document's.
    await giveSteps(page, server, [holdOne, view(B), heldOne]);
    server.hold(READS);
    const now = await page.evaluate((label) => {
      const list = document.getElementById("views");
      list.value = [...list.options].find((o) => o.textContent === label).value;
      list.dispatchEvent(new Event("change", { bubbles: true }));
      const frame = document.getElementById("pane").contentWindow;
      const box = frame.document.querySelector("[data-plorimeth-canvas]").getBoundingClientRect();
      const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
      const wheel = { ...at, deltaY: -100, bubbles: true, cancelable: true };
      frame.document.querySelector("[data-plorimeth-canvas]").dispatchEvent(new frame.WheelEvent("wheel", wheel));
      const g = frame.presentationParts.graph().value;
      return { visible_start_us: g.visible_start_us, visible_end_us: g.visible_end_us };
    }, A);
    const span = now.visible_end_us - now.visible_start_us;
    assert.equal(span, Math.round((before.endUs - before.startUs) / 1.2), "zoomed at once");
    assert.equal(await shownLabel(page), A);
    assert.equal(await chosenView(page), A, "and the list names it");
    server.release(READS);
    server.releaseOne(READS);
    const after = await settledView(page);
    assert.equal(after.endUs - after.startUs, span, "and settled there");
    assert.equal(await shownLabel(page), A);
  });
});

test("a view that fails to show leaves the list naming the view shown", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await giveSteps(page, server, [view(A)]);
    await settledView(page);
    await giveSteps(page, server, [view(B, { fails: TRACK[B] })]);
    await page.waitForFunction(() => document.getElementById("status").classList.contains("failed"));
    await settledView(page);
    assert.equal(await shownLabel(page), A);
    assert.equal(await chosenView(page), A, "the list");
  });
});

test("keys typed just after the press of a field are that field's, where the page runs them and the next press before its timers", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await giveSteps(page, server, [view(A), press("row:ch0")]);
    await settledView(page);
    // A busy page runs the input it was handed before any timer: the shown document's timers
    // wait, from the press of ch0's gain field until after the press of ch1's row.
    const f = paneFrame(page);
    await f.evaluate(() => {
      const timers = (parent.__timers = []);
      const real = window.setTimeout;
      window.setTimeout = (fn, ms, ...args) => timers.push(() => fn(...args));
      parent.__runTimers = () => {
        window.setTimeout = real;
        timers.forEach((run) => run());
      };
    });
    await f.click("[data-plorimeth-channel-gain]");
    await page.keyboard.press("Control+A");
    await page.keyboard.type("2");
    await page.keyboard.press("Enter");
    await f.click('[data-plorimeth-channel-row="ch1"]');
    await page.evaluate(() => window.__runTimers());
    const shown = await settledView(page);
    assert.equal(shown.active, "ch1");
    assert.equal(shown.channels.ch0.gain, 2, "the gain typed into ch0's field: " + JSON.stringify(shown.channels));
  });
});

test("a key given where no field has the focus, and taken by no press of a field, reaches the document's own handlers", async () => {
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await giveSteps(page, server, [view(A)]);
    await settledView(page);
    const f = paneFrame(page);
    await f.evaluate(() => {
      if (document.activeElement) document.activeElement.blur();
      window.__keys = [];
      window.addEventListener("keydown", (e) => window.__keys.push(e.key));
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
    });
    await f.waitForFunction(() => window.__keys.includes("Escape"), null, { timeout: 5000 });
  });
});

test("every wait for the next document ends", { timeout: 240000 }, async (t) => {
  // Each case: what the person does after a notch (its answer held until `held` is met), and
  // what the shown document then is.
  const cases = [
    {
      // A field with the focus and nothing typed: the next document is shown, and takes the
      // focus on in the same field.
      name: "a gain field pressed and left untouched",
      during: async (page, p) => {
        const at = await paneFrame(page).evaluate(() => {
          const r = document.querySelector("[data-plorimeth-channel-gain]").getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        });
        await page.mouse.click(at[0] + p.frame.x, at[1] + p.frame.y);
      },
      check: async (page) => {
        const focused = await paneFrame(page).evaluate(() =>
          document.activeElement.hasAttribute("data-plorimeth-channel-gain"),
        );
        assert.ok(focused, "the new document's gain field has the focus");
      },
    },
    {
      // Held past the second the swap waits for it, then let go: a press of the same button
      // of the document shown meanwhile.
      name: "the full recording held down past the wait",
      during: async (page) => {
        const at = await fullButton(page);
        await page.mouse.move(...at);
        await page.mouse.down();
      },
      whileDown: true,
      after: (page) => page.mouse.up(),
      full: true,
    },
    {
      // Let go while the swap waits for it: the next document listens and is not shown until
      // the release, which is then a press of the same button of that document.
      name: "the full recording let go within the wait",
      during: async (page) => {
        const at = await fullButton(page);
        await page.mouse.move(...at);
        await page.mouse.down();
      },
      beforeShown: async (page, turn) => {
        const listening = await page.waitForFunction(
          (t0) => {
            const turnOf = (id) => {
              const frame = document.getElementById(id);
              const doc = frame && frame.contentDocument;
              const meta = doc && doc.readyState !== "loading" && doc.querySelector('meta[name="view-epoch"]');
              return meta ? Number(meta.content) : null;
            };
            const [shown, next] = [turnOf("pane"), turnOf("pane-next")];
            return shown > t0 ? "shown" : next > t0 ? "listening" : null;
          },
          turn,
          // Polled on a timer: a page that is not the newest of its browser may draw a frame
          // a second.
          { timeout: 10000, polling: 10 },
        );
        assert.equal(await listening.jsonValue(), "listening", "the next document waits for the release");
        await page.mouse.up();
      },
      full: true,
    },
    {
      name: "a press cancelled",
      during: async (page) => {
        const at = await fullButton(page);
        await page.mouse.move(...at);
        await page.mouse.down();
        await paneFrame(page).evaluate(() =>
          document.querySelector("[data-plorimeth-full-capture]").dispatchEvent(new PointerEvent("pointercancel")),
        );
      },
      whileDown: true,
      quick: true,
      after: (page) => page.mouse.up(),
    },
    {
      name: "the window's focus lost while a press is down",
      during: async (page) => {
        const at = await fullButton(page);
        await page.mouse.move(...at);
        await page.mouse.down();
        // As the web view says it: the page no longer has the focus.
        await page.evaluate(() => {
          document.hasFocus = () => false;
          window.dispatchEvent(new Event("blur"));
        });
      },
      whileDown: true,
      quick: true,
      after: (page) => page.mouse.up(),
    },
  ];
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
          const before = await openWaveform(page, "encoder");
          const p = await plot(page);
          const turn = await frameTurn(page);
          server.holdOne(READS);
          await giveSteps(page, server, [notch(0.5)]);
          await server.heldOne(READS);
          await c.during(page, p);
          const startedAt = Date.now();
          server.releaseOne(READS);
          if (c.beforeShown) await c.beforeShown(page, turn);
          // Shown while the press is still down, within the wait (at once, where the press
          // ended without a release).
          await shownAfter(page, turn, { timeout: 10000 });
          const waited = Date.now() - startedAt;
          if (c.quick) assert.ok(waited < 900, "shown without the wait: " + waited + " ms");
          if (c.after) await c.after(page);
          const after = await settledView(page);
          // The mixed recording opens whole: the full recording undoes the notch.
          const [spanBefore, spanAfter] = [before.endUs - before.startUs, after.endUs - after.startUs];
          if (c.full) assert.equal(spanAfter, spanBefore, "the full recording");
          else assert.ok(Math.abs(spanAfter - spanBefore / 1.2) <= 1, "the notch, and no press: " + spanAfter);
          if (c.check) await c.check(page);
        }),
      ),
    ),
  );
});

// The middle of the full recording's button, in page coordinates.
async function fullButton(page) {
  const p = await plot(page);
  const at = await paneFrame(page).evaluate(() => {
    const r = document.querySelector("[data-plorimeth-full-capture]").getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  return [at[0] + p.frame.x, at[1] + p.frame.y];
}

test("the status line says a failed view read until a later read of the view is drawn", async () => {
  await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    await openWaveform(page);
    const failure = "The viewer could not answer this request: the worker stopped reading";
    // The notch's read fails, and the reads after it wait: the failure is drawn and said.
    server.failArriving(READS, failure, "plorimeth_view_tracks");
    server.hold(READS);
    await giveSteps(page, server, [notch(0.5)]);
    await page.waitForFunction(() => {
      const doc = document.getElementById("pane").contentDocument;
      const pill = doc && doc.querySelector("[data-plorimeth-status]");
      return Boolean(pill && pill.getAttribute("data-plorimeth-status") === "failed");
    });
    const said = () =>
      page.evaluate(() => [document.getElementById("status").textContent, document.getElementById("status").className]);
    assert.deepEqual(await said(), [failure, "failed"]);
    // The next read answers and is drawn: the status line says the recording again.
    server.release(READS);
    const after = await settledView(page);
    assert.notEqual(after.status, "failed");
    assert.deepEqual(await said(), ["a.rcrd", ""]);
  });
});

test("a view answer of a shape the program never gives is said as the view's failure, read again at most once, until a good read", async (t) => {
  // The view-tracks record of an answer, wherever the envelope holds it.
  const tracksOf = (value) => {
    if (!value || typeof value !== "object") return null;
    if (Array.isArray(value.view_tracks)) return value;
    for (const v of Object.values(value)) {
      const found = tracksOf(v);
      if (found) return found;
    }
    return null;
  };
  const cases = [
    {
      name: "entries that are not objects, the first of them empty",
      change: (record) => (record.view_tracks = [{}, null, 5, "x"]),
      says: "view track 1 has no kind",
    },
    {
      name: "an entry that is not an object before the program's own",
      change: (record) => record.view_tracks.unshift(null),
      says: "view track 1 is not an object",
    },
  ];
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage(FIXTURE, async ({ page, server }) => {
          await page.waitForFunction(() => document.getElementById("views").options.length > 1);
          await giveSteps(page, server, [view(A)]);
          await settledView(page);
          const said = () =>
            page.evaluate(() => [
              document.getElementById("status").textContent,
              document.getElementById("status").className,
            ]);
          const calm = await said();
          server.reshape(READS, "plorimeth_view_tracks", (answer) => {
            c.change(tracksOf(answer));
            return answer;
          });
          const before = viewReads(server).length;
          await giveSteps(page, server, [notch(0.5)]);
          const failed = await settledView(page);
          assert.equal(failed.status, "failed", "the view's own failure");
          const text = "The view's answer could not be read: " + c.says + ".";
          assert.deepEqual(await said(), [text, "failed"]);
          // A moment for reads the page would make again.
          await new Promise((resolve) => setTimeout(resolve, 1500));
          const reads = viewReads(server).slice(before);
          assert.ok(reads.length <= 2, "read " + reads.length + " times: " + JSON.stringify(reads));
          assert.deepEqual(await said(), [text, "failed"], "said until the view reads again");
          server.reshapeNoMore();
          await giveSteps(page, server, [notch(0.5)]);
          const after = await settledView(page);
          assert.notEqual(after.status, "failed");
          assert.deepEqual(await said(), calm, "cleared by the next good read");
        }),
      ),
    ),
  );
});
