// The waveform's gestures on the page, against the program's own answers, while the answer to
// a settled one is on its way: the program's view read is held after the first step, the
// user goes on in the document that asked for it, and the document that answers it must show,
// and settle, every step given.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";

const { paneFrame } = pageSession;
const session = pageSession.pageProfile();

// The view reads (every replay route once the recording is open).
const READS = "POST replay";

// What the shown document shows once it stays, with no step of its own left to settle.
async function settledView(page) {
  await page.waitForFunction(() => {
    const parts =
      ReplayUI.modules.hostServices.displaySettled() && document.getElementById("pane").contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    return Boolean(g && g.value && g.value.drawn && !g.value.gesture_active);
  });
  return shownView(page);
}

async function shownView(page) {
  const g = await (await paneFrame(page)).evaluate(() => window.presentationParts.graph().value);
  return {
    startUs: g.visible_start_us,
    endUs: g.visible_end_us,
    channels: g.channel_display,
    active: g.active_channel_id,
  };
}

// The turn of the document the frame holds.
const frameTurn = async (page) =>
  Number(await (await paneFrame(page)).getAttribute('meta[name="view-epoch"]', "content"));

// Waits until the document the frame holds is a later one than `turn`, and stays.
async function nextDocument(page, turn) {
  await page.waitForFunction((before) => {
    const doc = document.getElementById("pane").contentDocument;
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return Boolean(meta && Number(meta.content) > before && ReplayUI.modules.hostServices.displaySettled());
  }, turn);
}

// Page coordinates of device points of the plot, and the plot's geometry.
async function plot(page) {
  const f = await paneFrame(page);
  const box = await (await f.$("[data-plorimeth-canvas]")).boundingBox();
  const g = await f.evaluate(() => {
    const c = document.querySelector("[data-plorimeth-canvas]");
    const value = window.presentationParts.graph().value;
    return { width: c.width, height: c.height, left: value.drawn.plot_left_px, plotH: value.plot_height_px };
  });
  const [sx, sy] = [box.width / g.width, box.height / g.height];
  // Wheel events carry whole CSS pixels: points are taken at one, so that the wheel and the
  // pointer agree on where it is.
  const at = (x, y) => [Math.round(box.x + x * sx), Math.round(box.y + y * sy)];
  return { ...g, plotW: g.width - g.left, sx, sy, at };
}

const span = (v) => v.endUs - v.startUs;

// Opens the mixed recording on its waveform, with `channel` active when given, and holds the
// program's view reads from then on.
async function heldWaveform(page, server, channel) {
  const f = await paneFrame(page);
  await f.waitForSelector('[data-plorimeth-shown-display="waveform"]');
  let view = await settledView(page);
  if (channel) {
    await f.evaluate((id) => window.plorimethPost("setActiveChannel", { channel_id: id }), channel);
    await page.waitForFunction((id) => {
      const parts = document.getElementById("pane").contentWindow.presentationParts;
      return Boolean(parts && parts.graph && parts.graph().value.active_channel_id === id);
    }, channel);
    view = await settledView(page);
  }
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

test("buttons pressed while an answer is held are each pressed once, in order with the steps", async (t) => {
  // Each case: its active channel, and the steps given after a first notch, as a list, which
  // are given once while the notch's answer is held and once more on another page each after
  // the one before has settled; the two settled views must be the same.
  const click = (selector) => async (p, page) => (await paneFrame(page)).click(selector);
  const notchAt = (fraction, deltaY) => async (p, page) => {
    await page.mouse.move(...p.at(p.left + fraction * p.plotW, p.plotH / 2));
    await page.mouse.wheel(0, deltaY);
  };
  const cases = [
    {
      // At the first notch's place: notches at different places while a picture is zoomed are
      // not quite the same steps as on a picture drawn anew, which the other page's are.
      name: "the full recording's button, then a notch",
      steps: [click('[onclick*="fullCapture"]'), notchAt(0.5, -100)],
    },
    {
      name: "a channel made active, then notches on its gain",
      steps: [click('[data-plorimeth-channel-row="encoder"]'), notchAt(-0.5, -100), notchAt(-0.5, -100)],
    },
    {
      name: "a notch, then the full recording's button",
      steps: [notchAt(0.3, -100), click('[onclick*="fullCapture"]')],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      let held = null;
      await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
        await heldWaveform(page, server);
        const p = await plot(page);
        const turn = await notchHeld(page, server, p);
        for (const step of c.steps) await step(p, page);
        server.release(READS);
        await nextDocument(page, turn);
        held = await settledView(page);
      });
      await session.withPage({ names: ["a.rcrd"] }, async ({ page }) => {
        await (await paneFrame(page)).waitForSelector('[data-plorimeth-shown-display="waveform"]');
        await settledView(page);
        const p = await plot(page);
        await page.mouse.move(...p.at(p.left + 0.5 * p.plotW, p.plotH / 2));
        await page.mouse.wheel(0, -100);
        for (const step of [null, ...c.steps]) {
          if (step) await step(await plot(page), page);
          await page.waitForFunction(() => ReplayUI.modules.hostServices.displaySettled());
          await settledView(page);
        }
        // The same window to a microsecond (a step carried on to another window is made on it
        // in proportion, and rounded), the same channels.
        const direct = await settledView(page);
        assert.ok(
          Math.abs(held.startUs - direct.startUs) <= 1 && Math.abs(held.endUs - direct.endUs) <= 1,
          JSON.stringify([held, direct]),
        );
        assert.deepEqual([held.channels, held.active], [direct.channels, direct.active]);
      });
    });
  }
});
