// The person's steps on the waveform of the page, given as a person gives them (the pointer,
// the wheel, the buttons of the view), and what the page shows and the program was told
// once they have settled: what the gesture tests and the step sequences share.
import { paneFrame } from "./page-session.mjs";

// The view reads (every replay route once the recording is open).
export const READS = "POST replay";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const span = (v) => v.endUs - v.startUs;

// What the shown document shows once it stays, with no step of its own left to settle.
export async function settledView(page) {
  await page.waitForFunction(() => {
    const parts =
      ReplayUI.modules.hostServices.displaySettled() && document.getElementById("pane").contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    return Boolean(g && g.value && g.value.drawn && !g.value.gesture_active);
  });
  return shownView(page);
}

// What the shown document shows now: its window under the steps not yet settled, each
// channel's gain and offset, the active channel; and what its plot says in its place and its
// status pill.
export async function shownView(page) {
  return (await paneFrame(page)).evaluate(() => {
    const g = window.presentationParts.graph().value;
    const canvas = document.querySelector("[data-plorimeth-canvas]");
    const pill = document.querySelector("[data-plorimeth-status]");
    return {
      startUs: g.visible_start_us,
      endUs: g.visible_end_us,
      channels: g.channel_display,
      active: g.active_channel_id,
      message: canvas ? canvas.getAttribute("aria-label") : null,
      status: pill ? pill.getAttribute("data-plorimeth-status") : null,
    };
  });
}

// The turn of the document the frame holds.
export async function frameTurn(page) {
  return Number(await (await paneFrame(page)).getAttribute('meta[name="view-epoch"]', "content"));
}

// Waits until the document the frame holds is a later one than `turn`, and stays.
export async function nextDocument(page, turn) {
  await page.waitForFunction((before) => {
    const doc = document.getElementById("pane").contentDocument;
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return Boolean(meta && Number(meta.content) > before && ReplayUI.modules.hostServices.displaySettled());
  }, turn);
}

// Page coordinates of device points of the plot, and the plot's geometry, read in one go from
// the document the frame holds; read again while the frame's document is being replaced (a
// step goes to the plot the page shows).
export async function plot(page) {
  const deadline = Date.now() + 30000;
  for (;;) {
    const g = await plotNow(page).catch((error) => {
      if (/Execution context was destroyed|Cannot find context|not attached|different document/.test(String(error)))
        return null;
      throw error;
    });
    if (g) return g;
    if (Date.now() > deadline) throw new Error("the frame shows no plot");
  }
}

async function plotNow(page) {
  const frame = await page.evaluate(() => {
    const f = document.getElementById("pane");
    const r = f.getBoundingClientRect();
    return { x: r.left + f.clientLeft, y: r.top + f.clientTop };
  });
  const g = await (
    await paneFrame(page)
  ).evaluate(() => {
    const c = document.querySelector("[data-plorimeth-canvas]");
    const parts = window.presentationParts;
    const value = parts && parts.graph && parts.graph().value;
    if (!c || !value || !value.drawn) return null;
    const r = c.getBoundingClientRect();
    return {
      box: { x: r.left, y: r.top, width: r.width, height: r.height },
      width: c.width,
      height: c.height,
      left: value.drawn.plot_left_px,
      plotH: value.plot_height_px,
    };
  });
  if (!g) return null;
  const [sx, sy] = [g.box.width / g.width, g.box.height / g.height];
  // Wheel events carry whole CSS pixels: points are taken at one, so that the wheel and the
  // pointer agree on where it is.
  const at = (x, y) => [Math.round(frame.x + g.box.x + x * sx), Math.round(frame.y + g.box.y + y * sy)];
  return { width: g.width, height: g.height, left: g.left, plotH: g.plotH, plotW: g.width - g.left, sx, sy, at, frame };
}

// The window of each view read the program was asked for, in order.
export function viewReads(server) {
  const windowOf = (value) => {
    if (!value || typeof value !== "object") return null;
    if (Number.isFinite(value.visible_start_us) && Number.isFinite(value.plot_pixel_width))
      return { startUs: value.visible_start_us, endUs: value.visible_end_us };
    for (const key of Object.keys(value)) {
      const found = windowOf(value[key]);
      if (found) return found;
    }
    return null;
  };
  return server.state.requests
    .filter((r) => r.method === "POST" && r.route.startsWith("replay/read/"))
    .map((r) => JSON.parse(r.body.toString("utf8")))
    .filter((body) => JSON.stringify(body).includes("plorimeth_view_tracks"))
    .map(windowOf)
    .filter(Boolean);
}

// Opens the mixed recording on its waveform, with `channel` active when given.
export async function openWaveform(page, channel) {
  const f = await paneFrame(page);
  await f.waitForSelector('[data-plorimeth-shown-display="waveform"]');
  await settledView(page);
  if (channel) {
    await f.evaluate((id) => window.plorimethPost("setActiveChannel", { channel_id: id }), channel);
    await page.waitForFunction((id) => {
      const parts = document.getElementById("pane").contentWindow.presentationParts;
      return Boolean(parts && parts.graph && parts.graph().value.active_channel_id === id);
    }, channel);
  }
  return settledView(page);
}

// The person's steps, each given on the plot as the page lays it out at that moment; `at`,
// `from` and `to` are fractions of the plot's width (of its height in the gutter).
const moveAlong = async (page, from, to, ms) => {
  const moves = Math.max(2, Math.round(ms / 25));
  for (let i = 1; i <= moves; i++) {
    await page.mouse.move(from[0] + ((to[0] - from[0]) * i) / moves, from[1] + ((to[1] - from[1]) * i) / moves);
    await sleep(ms / moves);
  }
};

// Wheel events of `deltaY` dispatched in the pane document on its plot at each of the device
// x `xs` (a third of the way down), with no button down: what the web view can hand the page
// out of turn, or without a turn of the wheel. Each lands on the page pixel a person's wheel
// at that x would (`plot(...).at`), so that the two agree to the pixel: a wheel event carries
// whole pixels, and a fraction given to one is cut off, not rounded.
export async function wheelInPane(page, xs, deltaY) {
  const p = await plot(page);
  const points = xs.map((x) => p.at(x, p.plotH / 3)).map(([x, y]) => [x - p.frame.x, y - p.frame.y]);
  await (
    await paneFrame(page)
  ).evaluate(
    ([points, dy]) => {
      const c = document.querySelector("[data-plorimeth-canvas]");
      for (const [clientX, clientY] of points) {
        const init = { clientX, clientY, deltaY: dy, buttons: 0, bubbles: true, cancelable: true };
        c.dispatchEvent(new WheelEvent("wheel", init));
      }
    },
    [points, deltaY],
  );
}

const PRESSES = { full: '[onclick*="fullCapture"]' };

export const PERSON = {
  // A wheel notch on the plot: up (in) unless `out`.
  notch: async (page, s) => {
    const p = await plot(page);
    await page.mouse.move(...p.at(p.left + s.at * p.plotW, p.plotH / 2));
    await page.mouse.wheel(0, s.out ? 100 : -100);
  },
  // A wheel notch in the gutter: the active channel's gain.
  gain: async (page, s) => {
    const p = await plot(page);
    await page.mouse.move(...p.at(p.left / 2, p.plotH / 2));
    await page.mouse.wheel(0, s.down ? 100 : -100);
  },
  // A drag on the plot from `from` to `to` over `ms`, pressed and let go there.
  // With `notchFirst`, a notch at that place given after the release reaches the page before
  // the release does, as the web view can hand them over when it is busy: a wheel event with
  // no button down while the page still holds the drag.
  drag: async (page, s) => {
    const p = await plot(page);
    const from = p.at(p.left + s.from * p.plotW, p.plotH / 2);
    await page.mouse.move(...from);
    await page.mouse.down();
    await moveAlong(page, from, p.at(p.left + s.to * p.plotW, p.plotH / 2), s.ms ?? 200);
    if (s.notchFirst !== undefined) await wheelInPane(page, [p.left + s.notchFirst * p.plotW], -100);
    await page.mouse.up();
  },
  // A drag in the gutter: the active channel's offset.
  offset: async (page, s) => {
    const p = await plot(page);
    const from = p.at(p.left / 2, s.from * p.plotH);
    await page.mouse.move(...from);
    await page.mouse.down();
    await moveAlong(page, from, p.at(p.left / 2, s.to * p.plotH), s.ms ?? 150);
    await page.mouse.up();
  },
  // A button of the view ("full": the full recording) or a channel's row ("row:ID").
  press: async (page, s) => {
    const selector = s.what.startsWith("row:")
      ? '[data-plorimeth-channel-row="' + s.what.slice(4) + '"]'
      : PRESSES[s.what];
    await (await paneFrame(page)).click(selector);
  },
  // Another view of the recording, chosen in the toolbar's list by its name.
  view: async (page, s) => {
    const value = await page.evaluate(
      (label) => [...document.getElementById("views").options].find((o) => o.textContent === label).value,
      s.label,
    );
    await page.selectOption("#views", value);
  },
};

// What the test does to the program's answers meanwhile (never part of the person's steps):
// hold the view reads from now on, wait until the page waits for one, let them go, answer
// the one held (or the next) with a failure, or wait a while.
const FAILURE = "The viewer could not answer this request: the worker stopped reading";
export const CONTROL = {
  hold: async (page, server) => server.hold(READS),
  held: async (page, server) => server.held(READS),
  release: async (page, server) => server.release(READS),
  fail: async (page, server) => server.failNext(READS, FAILURE),
  pause: async (page, server, s) => sleep(s.ms),
};
export const FAILURE_TEXT = FAILURE;

// Gives `steps` as they come, with the test's own steps among them; after another view is
// chosen, `appears` waits until its document is in the frame (where the person sees it).
export async function giveSteps(page, server, steps) {
  let left = null;
  for (const s of steps) {
    if (s.do === "view") left = await frameTurn(page);
    if (s.do === "appears")
      await page.waitForFunction((turn) => {
        const doc = document.getElementById("pane").contentDocument;
        const meta = doc && doc.querySelector('meta[name="view-epoch"]');
        return Boolean(meta && Number(meta.content) > turn && doc.querySelector("[data-plorimeth-canvas]"));
      }, left);
    else if (CONTROL[s.do]) await CONTROL[s.do](page, server, s);
    else await PERSON[s.do](page, s);
  }
}

// Gives the person's steps of `steps` one at a time, each once the answer to the one before
// has been drawn and the page has settled: what the same steps come to when nobody hurries.
export async function giveStepsOneByOne(page, steps) {
  const calm = steps.flatMap((s) =>
    s.do === "drag" && s.notchFirst !== undefined
      ? [
          { ...s, notchFirst: undefined },
          { do: "notch", at: s.notchFirst },
        ]
      : [s],
  );
  for (const s of calm) {
    if (!PERSON[s.do]) continue;
    const turn = await frameTurn(page);
    await PERSON[s.do](page, s);
    await nextDocument(page, turn);
    await settledView(page);
  }
}

// A step as a failure message names it.
export const stepText = (s) =>
  s.do +
  Object.entries(s)
    .filter(([k]) => k !== "do")
    .map(([k, v]) => " " + k + "=" + v)
    .join("");
