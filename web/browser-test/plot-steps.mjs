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
  return page.evaluate(() => {
    const doc = document.getElementById("pane").contentDocument;
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return meta ? Number(meta.content) : 0;
  });
}

// Waits until the document the frame holds is a later one than `turn`, and stays.
export async function nextDocument(page, turn) {
  await page.waitForFunction((before) => {
    const doc = document.getElementById("pane").contentDocument;
    const meta = doc && doc.querySelector('meta[name="view-epoch"]');
    return Boolean(meta && Number(meta.content) > before && ReplayUI.modules.hostServices.displaySettled());
  }, turn);
}

// Waits until the frame shows a document later than `turn`, settled or not.
export const shownAfter = (page, turn, options = {}) =>
  page.waitForFunction(
    (before) => {
      const doc = document.getElementById("pane").contentDocument;
      const meta = doc && doc.querySelector('meta[name="view-epoch"]');
      return Boolean(meta && Number(meta.content) > before);
    },
    turn,
    options,
  );

// The next document held from listening, and so from being shown, until `letListen`: a busy
// machine may take any time to make it, and a test's steps must meet the document shown
// before. `listenHeld` is met once a document waits so.
export const holdListening = (page) =>
  page.evaluate(() => {
    const listening = window.paneListening;
    const waiting = (window.__listenWaiting = []);
    window.paneListening = (turn) => waiting.push(turn);
    window.__letListen = () => {
      window.paneListening = listening;
      waiting.forEach(listening);
    };
  });
export const letListen = (page) => page.evaluate(() => window.__letListen());
export const listenHeld = (page) => page.waitForFunction(() => window.__listenWaiting.length > 0);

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
  // Each with the first track it selects (a view's own sample track, where the recording has
  // several), not enumerable, for a failure to name.
  return server.state.requests
    .filter((r) => r.method === "POST" && r.route.startsWith("replay/read/"))
    .map((r) => JSON.parse(r.body.toString("utf8")))
    .filter((body) => JSON.stringify(body).includes("plorimeth_view_tracks"))
    .map((body) => {
      const found = windowOf(body);
      const tracks = JSON.stringify(body).match(/"selected_track_ids":\["([^"]*)"/);
      if (found) Object.defineProperty(found, "track", { value: tracks ? tracks[1] : null });
      return found;
    })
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

// The plot geometry a page's steps are given on: the plot as laid out when `fixPlot` was
// called, where a test gives steps on several views of one layout, whose documents may not be
// in the frame when a step is given (the person gives it where they saw the plot); else the
// plot as laid out when the step is given.
const fixedPlots = new WeakMap();
export async function fixPlot(page) {
  fixedPlots.set(page, await plot(page));
}
const plotFor = async (page) => fixedPlots.get(page) ?? plot(page);

// The person's steps, each given on the plot as the page lays it out at that moment (see
// `fixPlot`); `at`, `from` and `to` are fractions of the plot's width (of its height in the
// gutter). Each gets the page, the step and the server.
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

const PRESSES = { full: "[data-plorimeth-full-capture]" };

// The middle of a control of the document the frame holds, in page coordinates, or why there
// is none to press yet; run in the page, in one task. With `press`, the place is one a press
// can be given at before another document is shown in the frame's place, whose control may
// stand elsewhere (another view's plot is of another height) and would take a press meant for
// this one: a next document that listens already may be shown at any moment, and there is
// none to press until it is, unless its control stands at the same place; one that listens
// later is held from it until `__pressGiven` is called.
function controlInPage({ sel, press }) {
  const place = (frame) => {
    const doc = frame && frame.contentDocument;
    const el = doc && doc.querySelector(sel);
    if (!el) return null;
    const f = frame.getBoundingClientRect();
    const r = el.getBoundingClientRect();
    if (!(r.width > 0)) return null;
    return [
      Math.round(f.left + frame.clientLeft + r.left + r.width / 2),
      Math.round(f.top + frame.clientTop + r.top + r.height / 2),
    ];
  };
  const at = place(document.getElementById("pane"));
  if (!at) return { wait: "control" };
  if (!press) return { at };
  const next = document.getElementById("pane-next");
  const doc = next && next.contentDocument;
  const meta = doc && doc.querySelector('meta[name="view-epoch"]');
  const listens = meta && doc.readyState !== "loading" && Number(meta.content) === ReplayUI.modules.viewerState.turn;
  const there = listens && place(next);
  if (listens && !(there && there[0] === at[0] && there[1] === at[1])) {
    next.__pressWaits = true;
    return { wait: "next" };
  }
  const listening = window.paneListening;
  const held = [];
  window.paneListening = (turn) => held.push(turn);
  window.__pressGiven = () => {
    window.paneListening = listening;
    held.forEach(listening);
  };
  return { at };
}

// The place of a control (`controlInPage`), read again while the frame's document is being
// replaced.
async function findControl(page, selector, press) {
  const deadline = Date.now() + 30000;
  for (;;) {
    const found = await page.evaluate(controlInPage, { sel: selector, press }).catch(() => ({ wait: "control" }));
    if (found.at) return found.at;
    if (Date.now() > deadline) throw new Error("the frame shows no " + selector);
    if (found.wait === "next")
      await page.waitForFunction(() => {
        const next = document.getElementById("pane-next");
        return !(next && next.__pressWaits);
      });
    else await sleep(10);
  }
}

// The middle of a control of the document the frame holds, in page coordinates.
export const controlPoint = (page, selector) => findControl(page, selector, false);

// A press of a control where the person sees it, given before another document can be shown
// in the frame's place.
export async function clickControl(page, selector) {
  const at = await findControl(page, selector, true);
  try {
    await page.mouse.click(...at);
  } finally {
    await page.evaluate(() => window.__pressGiven());
  }
}

// True once a document later than `turn` listens: the next one, made in its frame under the
// shown one (whose swap a press that is down then holds), or the shown one.
const listeningAfter = (page, turn, shown = false) =>
  page.waitForFunction(
    ([before, shownOnly]) =>
      (shownOnly ? ["pane"] : ["pane", "pane-next"]).some((id) => {
        const frame = document.getElementById(id);
        const doc = frame && frame.contentDocument;
        const meta = doc && doc.querySelector('meta[name="view-epoch"]');
        const parts = frame && frame.contentWindow && frame.contentWindow.presentationParts;
        return Boolean(meta && Number(meta.content) > before && parts && parts.graph);
      }),
    [turn, shown],
    { timeout: 5000 },
  );

// True once the next document is being made: written into its frame, not shown yet.
export const nextWritten = (page) =>
  page.waitForFunction(() => Boolean(document.getElementById("pane-next")), null, { timeout: 5000 });

export const PERSON = {
  // A wheel notch on the plot: up (in) unless `out`.
  notch: async (page, s) => {
    const p = await plotFor(page);
    await page.mouse.move(...p.at(p.left + s.at * p.plotW, p.plotH / 2));
    await page.mouse.wheel(0, s.out ? 100 : -100);
  },
  // A wheel notch in the gutter: the active channel's gain.
  gain: async (page, s) => {
    const p = await plotFor(page);
    await page.mouse.move(...p.at(p.left / 2, p.plotH / 2));
    await page.mouse.wheel(0, s.down ? 100 : -100);
  },
  // A drag on the plot from `from` to `to` over `ms`, pressed and let go there.
  // With `notchFirst`, a notch at that place given after the release reaches the page before
  // the release does, as the web view can hand them over when it is busy: a wheel event with
  // no button down while the page still holds the drag.
  drag: async (page, s) => {
    const p = await plotFor(page);
    const from = p.at(p.left + s.from * p.plotW, p.plotH / 2);
    await page.mouse.move(...from);
    await page.mouse.down();
    await moveAlong(page, from, p.at(p.left + s.to * p.plotW, p.plotH / 2), s.ms ?? 200);
    if (s.notchFirst !== undefined) await wheelInPane(page, [p.left + s.notchFirst * p.plotW], -100);
    await page.mouse.up();
  },
  // A drag in the gutter: the active channel's offset.
  offset: async (page, s) => {
    const p = await plotFor(page);
    const from = p.at(p.left / 2, s.from * p.plotH);
    await page.mouse.move(...from);
    await page.mouse.down();
    await moveAlong(page, from, p.at(p.left / 2, s.to * p.plotH), s.ms ?? 150);
    await page.mouse.up();
  },
  // A button of the view ("full": the full recording) or a channel's row ("row:ID"), pressed
  // where it stands. With `across`, the button goes down now (once the next document is being
  // made, with `whileMade`), the page's processor slowed down `rate` times (20 unless given:
  // as on a busy machine, where a change of documents takes long), and comes up once the next
  // document listens, its swap held for the press (or after 5 s, when none comes); with
  // `pastWait`, once that document is shown while the press is still down, as it is after a
  // second.
  press: async (page, s) => {
    const selector = s.what.startsWith("row:")
      ? '[data-plorimeth-channel-row="' + s.what.slice(4) + '"]'
      : PRESSES[s.what];
    if (!s.across) {
      await clickControl(page, selector);
      return;
    }
    const at = await controlPoint(page, selector);
    const cpu = await page.context().newCDPSession(page);
    await cpu.send("Emulation.setCPUThrottlingRate", { rate: s.rate ?? 20 });
    try {
      if (s.whileMade) await nextWritten(page).catch(() => {});
      const turn = await frameTurn(page);
      await page.mouse.move(...at);
      await page.mouse.down();
      await listeningAfter(page, turn, Boolean(s.pastWait)).catch(() => {});
      await page.mouse.up();
    } finally {
      await cpu.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      await cpu.detach();
    }
  },
  // A value typed into the active channel's gain field (or its offset field, `field`; of the
  // channel `of`, once a document shows it): a click in it, all of it chosen, the value, Enter,
  // `ms` apart.
  type: async (page, s) => {
    const of = s.of === undefined ? "" : '[data-plorimeth-of="' + s.of + '"]';
    await clickControl(page, "[data-plorimeth-channel-" + (s.field ?? "gain") + "]" + of);
    await sleep(s.ms ?? 0);
    await page.keyboard.press("Control+A");
    await sleep(s.ms ?? 0);
    await page.keyboard.type(s.text);
    await sleep(s.ms ?? 0);
    await page.keyboard.press("Enter");
  },
  // Another view chosen with the list's keyboard, and a notch at `notchAt` given just after
  // the key, that the web view hands the page before the key, as a busy one can.
  viewThenNotch: async (page, s) => {
    const p = await plotFor(page);
    await page.evaluate(() => {
      window.__keyDown = new KeyboardEvent("keydown", { key: "ArrowUp", bubbles: true });
    });
    await sleep(30);
    await page.mouse.move(...p.at(p.left + s.notchAt * p.plotW, p.plotH / 2));
    await page.mouse.wheel(0, -100);
    await page.evaluate((label) => {
      const list = document.getElementById("views");
      list.dispatchEvent(window.__keyDown);
      list.value = [...list.options].find((o) => o.textContent === label).value;
      list.dispatchEvent(new Event("change", { bubbles: true }));
    }, s.label);
  },
  // Another view of the recording, chosen in the toolbar's list by its name. With `fails`,
  // the next view read of that view's sample track (`fails` names it) fails.
  view: async (page, s, server) => {
    // With `failsLater`, the test fails it itself, later (CONTROL.failOne).
    if (s.fails && !s.failsLater) server.failArriving(READS, FAILURE, '"selected_track_ids":["' + s.fails + '"');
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
// Or hold only the next view read, wait for it, and let it go (answered, or with the
// failure), while the reads after it go by.
const FAILURE = "The viewer could not answer this request: the worker stopped reading";
export const CONTROL = {
  hold: async (page, server) => server.hold(READS),
  held: async (page, server) => server.held(READS),
  release: async (page, server) => server.release(READS),
  fail: async (page, server) => server.failNext(READS, FAILURE),
  holdOne: async (page, server) => server.holdOne(READS),
  heldOne: async (page, server) => server.heldOne(READS),
  releaseOne: async (page, server) => server.releaseOne(READS),
  failOne: async (page, server) => server.releaseOne(READS, FAILURE),
  pause: async (page, server, s) => sleep(s.ms),
};

// What the test does to the program's answers in both runs of a sequence, at the same point of
// the person's steps: the next view read of a sample track (`track`) fails.
export const BOTH = {
  failRead: async (page, server, s) => server.failArriving(READS, FAILURE, '"selected_track_ids":["' + s.track + '"'),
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
    else if (BOTH[s.do]) await BOTH[s.do](page, server, s);
    else await PERSON[s.do](page, s, server);
  }
}

// Waits until what a step given on document `turn` asked for stays: a later document, or the
// failure of a display said (the frame's document current again), or for a typed value, which
// the host is told without a new document, the document itself settled.
async function afterStep(page, s, turn) {
  if (s.do !== "type")
    await page.waitForFunction((before) => {
      const services = ReplayUI.modules.hostServices;
      const doc = document.getElementById("pane").contentDocument;
      const meta = doc && doc.querySelector('meta[name="view-epoch"]');
      const failed = document.getElementById("status").classList.contains("failed");
      return Boolean(((meta && Number(meta.content) > before) || failed) && services.displaySettled());
    }, turn);
  await page.waitForFunction(() => {
    const parts =
      ReplayUI.modules.hostServices.displaySettled() && document.getElementById("pane").contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    return Boolean(g && g.value && !g.value.gesture_active && (g.value.drawn || g.value.display_mode === "meters"));
  });
}

// The name of the view the toolbar's list shows.
export const chosenView = (page) =>
  page.evaluate(() => {
    const list = document.getElementById("views");
    return list.selectedIndex >= 0 ? list.options[list.selectedIndex].textContent : null;
  });

// Gives the person's steps of `steps` one at a time, each once the answer to the one before
// has been drawn and the page has settled: what the same steps come to when nobody hurries.
export async function giveStepsOneByOne(page, steps, server) {
  const calm = steps.flatMap((s) =>
    s.do === "drag" && s.notchFirst !== undefined
      ? [
          { ...s, notchFirst: undefined },
          { do: "notch", at: s.notchFirst },
        ]
      : s.do === "viewThenNotch"
        ? [
            { do: "view", label: s.label },
            { do: "notch", at: s.notchAt },
          ]
        : [{ ...s, across: false, failsLater: false }],
  );
  for (const s of calm) {
    if (BOTH[s.do]) await BOTH[s.do](page, server, s);
    if (!PERSON[s.do]) continue;
    // The view the list shows already, chosen again, changes nothing.
    if (s.do === "view" && (await chosenView(page)) === s.label && !s.fails) continue;
    const turn = await frameTurn(page);
    // A failure said before this step is not this step's.
    await page.evaluate(() => document.getElementById("status").classList.remove("failed"));
    await PERSON[s.do](page, s, server);
    await afterStep(page, s, turn);
  }
}

// A step as a failure message names it.
export const stepText = (s) =>
  s.do +
  Object.entries(s)
    .filter(([k]) => k !== "do")
    .map(([k, v]) => " " + k + "=" + v)
    .join("");
