// The waveform's gestures on the page, against the program's own answers, while the answer to
// a settled one is on its way: the program's view read is held after the first step, the
// user goes on in the document that asked for it, and the document that answers it must show,
// and settle, every step given.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import {
  READS,
  frameTurn,
  nextDocument,
  openWaveform,
  plot,
  settledView,
  shownView,
  span,
  wheelInPane,
} from "./plot-steps.mjs";

const { paneFrame } = pageSession;
const session = pageSession.pageProfile();

// Opens the mixed recording on its waveform, with `channel` active when given, and holds the
// program's view reads from then on.
async function heldWaveform(page, server, channel) {
  const view = await openWaveform(page, channel);
  // The turns whose documents have been refused a post, since the host began their successor.
  await page.evaluate(() => {
    const current = window.paneIsCurrent;
    window.refusedTurns = [];
    window.paneIsCurrent = (turn) => current(turn) || (window.refusedTurns.push(turn), false);
  });
  server.hold(READS);
  return view;
}

// A wheel notch at the middle of the plot settles after 200 ms, and the program's answer to it
// (the view read of its window) is held; the turn of the document that asked for it.
async function notchHeld(page, server, p) {
  await page.mouse.move(...p.at(p.left + 0.5 * p.plotW, p.plotH / 2));
  await page.mouse.wheel(0, -100);
  await server.held(READS);
  return frameTurn(page);
}

test("steps given while the answer to a settled one is held are each applied once", async (t) => {
  // Each case: its active channel, the steps given while the first notch's answer is held, and
  // what the settled view must then hold (`before` is the first document's view, `shown` what
  // the document showed when the answer came).
  const cases = [
    {
      name: "three more notches at the same place",
      more: async (p, page) => {
        for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
      },
      check: (before, shown, after) => {
        assert.equal(span(shown), Math.round(span(before) / 1.2 ** 4), "the old document shows all four notches");
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the settled window");
      },
    },
    {
      name: "three more notches that the asking document tried to settle itself",
      more: async (p, page, turn) => {
        for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
        await page.waitForFunction((t) => window.refusedTurns.includes(t), turn);
      },
      check: (before, shown, after) => {
        assert.equal(span(shown), Math.round(span(before) / 1.2 ** 4), "the old document shows all four notches");
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the settled window");
      },
    },
    {
      name: "notches in and out at another place",
      more: async (p, page) => {
        await page.mouse.move(...p.at(p.left + 0.8 * p.plotW, p.plotH / 2));
        for (const deltaY of [-100, 100, -100, -100]) await page.mouse.wheel(0, deltaY);
      },
      check: (before, shown, after) => {
        assert.equal(span(shown), Math.round(span(before) / 1.2 ** 3), "three notches in, in all");
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the settled window");
      },
    },
    {
      name: "gain notches on the active channel",
      channel: "encoder",
      more: async (p, page) => {
        await page.mouse.move(...p.at(p.left / 2, p.plotH / 2));
        for (const deltaY of [-100, -100, 100, -100]) await page.mouse.wheel(0, deltaY);
      },
      check: (before, shown, after) => {
        assert.ok(Math.abs(shown.channels.encoder.gain - 1.2 ** 2) < 1e-9, "the old document shows two");
        assert.ok(Math.abs(after.channels.encoder.gain - 1.2 ** 2) < 1e-9, JSON.stringify(after.channels));
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the settled window");
      },
    },
    {
      // A sideways scroll, and the event of no delta the web view ends a scroll with (-0 after
      // a notch in, which it can hand over long after the notch), on the plot and the gutter.
      name: "wheel events with no vertical turn",
      channel: "encoder",
      more: async (p, page) => {
        await page.mouse.move(...p.at(p.left + 0.3 * p.plotW, p.plotH / 2));
        await page.mouse.wheel(100, 0);
        await wheelInPane(page, [p.left + 0.5 * p.plotW, p.left / 2], -0);
      },
      check: (before, shown, after) => {
        assert.equal(span(shown), Math.round(span(before) / 1.2), "the first notch alone");
        assert.equal(after.channels.encoder.gain, 1, "the gain as it was");
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the settled window");
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () =>
      session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
        const before = await heldWaveform(page, server, c.channel);
        const p = await plot(page);
        const turn = await notchHeld(page, server, p);
        await c.more(p, page, turn);
        const shown = await shownView(page);
        server.release(READS);
        await nextDocument(page, turn);
        c.check(before, shown, await settledView(page));
      }),
    );
  }
});

test("a drag begun while an answer is held goes on in the document that answers it", async (t) => {
  // Each case: its active channel, where the drag starts and the points it moves through
  // before and after the answer's document has taken over (page coordinates, from the plot
  // and the minimap), and what the settled view must hold (`shown` is what the document
  // showed when the answer came, `minimap` where the settled minimap's window lies in it).
  const minimapAt = (m, f) => [m.x + f * m.width, m.y + m.height / 2];
  const cases = [
    {
      name: "a pan",
      start: (p) => p.at(p.left + 0.5 * p.plotW, p.plotH / 2),
      before: (p) => [p.at(p.left + 0.52 * p.plotW, p.plotH / 2)],
      after: (p) => [p.at(p.left + 0.55 * p.plotW, p.plotH / 2)],
      check: (p, shown, after) => {
        // Dragged to the right: the window moves back by as much of it as the plot.
        const moved = (p.at(p.left + 0.55 * p.plotW, 0)[0] - p.at(p.left + 0.52 * p.plotW, 0)[0]) / p.sx;
        const shift = (moved / p.plotW) * span(shown);
        assert.equal(span(after), span(shown), "the span stays");
        assert.ok(Math.abs(after.startUs - (shown.startUs - shift)) <= 1, JSON.stringify([shown, after, shift]));
      },
    },
    {
      name: "the active channel's offset",
      channel: "encoder",
      start: (p) => p.at(p.left / 2, 0.8 * p.plotH),
      before: (p) => [p.at(p.left / 2, 0.7 * p.plotH)],
      after: (p) => [p.at(p.left / 2, 0.4 * p.plotH)],
      check: (p, shown, after) => {
        const rise = (p.at(0, 0.8 * p.plotH)[1] - p.at(0, 0.4 * p.plotH)[1]) / p.sy / p.plotH;
        assert.ok(Math.abs(after.channels.encoder.offset - rise) < 1e-9, JSON.stringify([rise, after.channels]));
        assert.deepEqual([after.startUs, after.endUs], [shown.startUs, shown.endUs], "the window stays");
      },
    },
    {
      name: "the minimap's window",
      // The notch's window is five sixths of the recording: its middle can go from 5/12 to 7/12.
      start: (p, m) => minimapAt(m, 0.45),
      before: (p, m) => [minimapAt(m, 0.5)],
      after: (p, m) => [minimapAt(m, 0.57)],
      check: (p, shown, after, minimap) => {
        assert.equal(span(after), span(shown), "the span stays");
        const middle = minimap.left + minimap.width / 2;
        assert.ok(Math.abs(middle - 0.57) < 0.01, "the window is where the drag ended: " + JSON.stringify(minimap));
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () =>
      session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
        await heldWaveform(page, server, c.channel);
        const p = await plot(page);
        const m = await (await (await paneFrame(page)).$("[data-plorimeth-minimap]")).boundingBox();
        const turn = await notchHeld(page, server, p);
        await page.mouse.move(...c.start(p, m));
        await page.mouse.down();
        for (const point of c.before(p, m)) await page.mouse.move(...point, { steps: 4 });
        const shown = await shownView(page);
        server.release(READS);
        await nextDocument(page, turn);
        for (const point of c.after(p, m)) await page.mouse.move(...point, { steps: 4 });
        await page.mouse.up();
        const after = await settledView(page);
        const minimap = await (
          await paneFrame(page)
        ).$eval("[data-plorimeth-minimap-window]", (w) => ({
          left: parseFloat(w.style.left) / 100,
          width: parseFloat(w.style.width) / 100,
        }));
        c.check(p, shown, after, minimap);
      }),
    );
  }
});

test("input given on the shown document while the next one is made is taken on by that one", async (t) => {
  // Each case: where it is given (page coordinates), its events, and what the view settles on
  // after it and a notch in the middle, given before it.
  const cases = [
    {
      name: "a notch",
      at: async (p) => p.at(p.left + 0.3 * p.plotW, p.plotH / 2),
      events: [{ type: "WheelEvent", name: "wheel", deltaY: -100 }],
      check: (before, after) => assert.equal(span(after), Math.round(span(before) / 1.2 ** 2), "both notches"),
    },
    {
      name: "a press of the full recording",
      at: async (p, page) => {
        const box = await (await (await paneFrame(page)).$('[onclick*="fullCapture"]')).boundingBox();
        return [box.x + box.width / 2, box.y + box.height / 2];
      },
      // As the web view gives a press: down, up, then the click.
      events: [
        { type: "PointerEvent", name: "pointerdown", buttons: 1, pointerId: 1, isPrimary: true },
        { type: "PointerEvent", name: "pointerup", buttons: 0, pointerId: 1, isPrimary: true },
        { type: "MouseEvent", name: "click" },
      ],
      check: (before, after) =>
        assert.deepEqual([after.startUs, after.endUs], [before.startUs, before.endUs], "the full recording"),
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () =>
      session.withPage({ names: ["a.rcrd"] }, async ({ page }) => {
        const before = await openWaveform(page);
        const p = await plot(page);
        // Given once the page has begun to write the next document, before that one is
        // shown: to what the shown document holds at its place, as the web view gives it.
        await page.evaluate(
          ([[x, y], events]) => {
            const watch = new MutationObserver(() => {
              watch.disconnect();
              const frame = document.getElementById("pane");
              const r = frame.getBoundingClientRect();
              const [fx, fy] = [x - r.left - frame.clientLeft, y - r.top - frame.clientTop];
              const win = frame.contentWindow;
              for (const { type, name, ...init } of events) {
                const event = new win[type](name, {
                  ...init,
                  clientX: fx,
                  clientY: fy,
                  bubbles: true,
                  cancelable: true,
                });
                win.document.elementFromPoint(fx, fy).dispatchEvent(event);
              }
            });
            watch.observe(document.getElementById("pane-frames"), { childList: true });
          },
          [await c.at(p, page), c.events],
        );
        const turn = await frameTurn(page);
        await page.mouse.move(...p.at(p.left + 0.5 * p.plotW, p.plotH / 2));
        await page.mouse.wheel(0, -100);
        await nextDocument(page, turn);
        const after = await settledView(page);
        c.check(before, after);
      }),
    );
  }
});
