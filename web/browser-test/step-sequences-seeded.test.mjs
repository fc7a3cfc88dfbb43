// Sequences of the person's steps on the waveform at seeded paces, and on two views switched
// in quick turn: as in step-sequences.test.mjs, each must settle as the same steps given one
// at a time, each once the answer to the one before has been drawn.
import { test } from "./limited-test.mjs";
import * as pageSession from "./page-session.mjs";
import { fixtureRecordingBytes } from "./program.mjs";
import { chosenView, fixPlot, giveStepsOneByOne, stepText } from "./plot-steps.mjs";
import {
  appears,
  assertSameView,
  bothWays,
  drag,
  failOne,
  failRead,
  gain,
  held,
  heldOne,
  hold,
  holdOne,
  notch,
  pause,
  press,
  release,
  releaseOne,
  settledPlot,
  START,
  type,
  view,
} from "./step-sequences.mjs";

const session = pageSession.pageProfile();

// The fixture's recording has several sample streams, each with views of its own: two
// waveforms of two streams (each with its own window), and the first one's meters.
const A = "Channel 0 / Channel 1 (samples) — Waveform";
const B = "Level / State — Waveform";
const M = "Channel 0 / Channel 1 (samples) — Meters";
// The sample track of each waveform, which its view reads name.
const TRACK = { [A]: "samples", [B]: "rolling" };
const FIXTURE = { names: ["f.rcrd"], samples: { "f.rcrd": fixtureRecordingBytes() } };

// Opens the fixture's recording on A, having shown the views of `before` first (each view's
// first document is fitted to the window: shown once, the next ones are laid out as the first
// was), with A's first channel active when `channel`. The steps are given on A's plot as it
// is then laid out, wherever the person gives them.
function opening(before, channel) {
  const open = async (page, server) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    await giveStepsOneByOne(page, [...before.map((label) => view(label)), view(A)], server);
    if (channel) await giveStepsOneByOne(page, [press("row:ch0")], server);
    await fixPlot(page);
  };
  // The calm runs are kept by the opening's name.
  Object.defineProperty(open, "name", { value: ["open", ...before, channel ? "ch0" : ""].join(" ") });
  return open;
}

// Each waveform as it shows once chosen again, at leisure.
async function settledViews(page) {
  const views = {};
  for (const label of [A, B]) {
    await giveStepsOneByOne(page, [view(label)]);
    views[label] = await settledPlot(page);
  }
  return views;
}

// Gives `steps` both ways from `open` and holds each waveform's settled view against the
// other run's.
async function sameViewsBothWays(steps, open, what) {
  const shownTrack = async (page) => TRACK[await chosenView(page)];
  const { hurried, calm } = await bothWays(session, steps, {
    options: FIXTURE,
    open,
    settled: settledViews,
    shownTrack,
  });
  for (const label of [A, B]) assertSameView(hurried.view[label], calm.view[label], steps, what + ": " + label);
}

test(
  "steps on views left, come back to, or failing to show stay with the view they were given on",
  { concurrency: 3, timeout: 600000 },
  async (t) => {
    const both = opening([B]);
    const onlyA = opening([]);
    const withMeters = opening([B, M]);
    const cases = [
      {
        name: "switched before each notch settles",
        open: both,
        steps: [notch(0.3), view(B), appears, notch(0.6), pause(100), view(A), appears, notch(0.7), view(B), appears],
      },
      {
        name: "switched while a notch's answer is held",
        open: both,
        steps: [hold, notch(0.3), held, notch(0.4), view(B), release, appears, notch(0.6), view(A), appears],
      },
      {
        name: "a notch given on the other view before it shows, and back",
        open: both,
        steps: [view(B), notch(0.6), pause(60), view(A), notch(0.3)],
      },
      // Left for the meters and come back to at once: a notch given then is the waveform's.
      ...[0, 120, 200].map((ms) => ({
        name: "a notch " + ms + " ms after leaving the waveform and coming back",
        open: withMeters,
        steps: [notch(0.5), pause(300), view(M), pause(140), view(A), pause(ms), notch(0.3)],
      })),
      {
        name: "a notch after coming back that the page is handed before the key",
        open: both,
        // B's next document waits for a read (B's notch was told as it was left, not read):
        // the notch is given on the cover.
        steps: [
          view(B),
          notch(0.5),
          view(A),
          appears,
          holdOne,
          view(B),
          heldOne,
          { do: "viewThenNotch", label: A, notchAt: 0.3 },
        ],
      },
      {
        // A late answer of the view shown before a switch that failed changes nothing.
        name: "a notch's late answer after the other view failed to show",
        open: onlyA,
        steps: [holdOne, notch(0.3), heldOne, view(B, { fails: TRACK[B] }), notch(0.6), pause(300), releaseOne],
      },
      {
        // Steps given on the view shown while another one loads and fails go on there.
        name: "a notch and the full recording while the other view's failing read is held",
        open: onlyA,
        steps: [
          holdOne,
          view(B, { fails: TRACK[B], failsLater: true }),
          heldOne,
          notch(0.5),
          press("full"),
          pause(300),
          failOne,
        ],
      },
      {
        name: "a notch while the other view's failing read is held",
        open: onlyA,
        steps: [holdOne, view(B, { fails: TRACK[B], failsLater: true }), heldOne, notch(0.5), pause(300), failOne],
      },
      {
        name: "a notch while the other view's failing read is held, and one after",
        open: onlyA,
        steps: [
          holdOne,
          view(B, { fails: TRACK[B], failsLater: true }),
          heldOne,
          notch(0.5),
          pause(300),
          failOne,
          notch(0.4),
        ],
      },
    ];
    await Promise.all(
      cases.map((c) => t.test(c.name, { timeout: 150000 }, () => sameViewsBothWays(c.steps, c.open, c.name))),
    );
  },
);

// A seeded source of numbers in [0, 1), and a pick of one of a list by it.
function seeded(seed) {
  let x = seed >>> 0;
  const random = () => {
    x = (x + 0x6d2b79f5) >>> 0;
    let r = Math.imul(x ^ (x >>> 15), 1 | x);
    r = (r + Math.imul(r ^ (r >>> 7), 61 | r)) ^ r;
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
  return { random, pick: (list) => list[Math.floor(random() * list.length)] };
}

// Seeded sequences of the same steps and delays, kept inside the recording (see START): the
// seed of a failing one is in its name.
function randomSequence(seed) {
  const { random, pick } = seeded(seed);
  // The window as a part of the recording, START's two notches in: to keep the steps inside it.
  let [start, end] = [0.5 - 0.5 / 1.44, 0.5 + 0.5 / 1.44];
  let gains = 0;
  const steps = [hold];
  const count = 4 + Math.floor(random() * 4);
  let releasedAt = Math.floor(random() * (count + 1));
  for (let i = 0; i < count; i++) {
    if (i === releasedAt) steps.push(release);
    const kind = pick(["notch", "notch", "drag", "gain", "press"]);
    const w = end - start;
    if (kind === "notch") {
      const at = Math.round(random() * 60 + 20) / 100;
      const out = random() < 0.3;
      const f = out ? 1.2 : 1 / 1.2;
      const [s, e] = [start + at * w - at * w * f, start + at * w + (1 - at) * w * f];
      if (s < 0.02 || e > 0.98) continue;
      [start, end] = [s, e];
      steps.push(notch(at, out));
    } else if (kind === "drag") {
      const from = Math.round(random() * 40 + 30) / 100;
      const to = from + Math.round(random() * 20 - 10) / 100;
      const moved = (to - from) * w;
      if (start - moved < 0.02 || end - moved > 0.98) continue;
      [start, end] = [start - moved, end - moved];
      steps.push(drag(from, to, pick([100, 200])));
    } else if (kind === "gain") {
      const down = random() < 0.4;
      if (Math.abs(gains + (down ? -1 : 1)) > 4) continue;
      gains += down ? -1 : 1;
      steps.push(gain(down));
    } else {
      // The full recording overtakes the window; the steps after it are made on it, which
      // must leave room again.
      [start, end] = [0, 1];
      steps.push(press("full"), notch(0.5), notch(0.5));
      [start, end] = [0.5 - 0.5 / 1.44, 0.5 + 0.5 / 1.44];
    }
    steps.push(pause(pick([0, 30, 100, 250])));
  }
  steps.push(release);
  return steps;
}

test(
  "seeded sequences of steps and delays settle as the same steps given one by one",
  { concurrency: 2 },
  async (t) => {
    await Promise.all(
      [7, 1931, 40487, 90001].map((seed) => {
        const steps = randomSequence(seed);
        return t.test("seed " + seed + ": " + steps.map(stepText).join(", "), async () => {
          const { hurried, calm } = await bothWays(session, steps, { channel: "encoder" });
          assertSameView(hurried.view, calm.view, steps, "seed " + seed);
        });
      }),
    );
  },
);

// The window of a view as a part of its recording after a notch at `at` of the plot's width,
// or after a drag from `from` to `to`, or null when it would leave the recording (which the
// program moves back in, at another step one by one than hurried).
function notched([start, end], at, out) {
  const w = end - start;
  const f = out ? 1.2 : 1 / 1.2;
  const [s, e] = [start + at * w - at * w * f, start + at * w + (1 - at) * w * f];
  return s < 0.02 || e > 0.98 ? null : [s, e];
}
function dragged([start, end], from, to) {
  const moved = (to - from) * (end - start);
  return start - moved < 0.02 || end - moved > 0.98 ? null : [start - moved, end - moved];
}

// Seeded sequences on the two waveforms and the meters of the fixture's recording: the steps
// of the sequences above, a value typed into the gain field, views left and come back to at
// seeded delays (through the meters, too), a view read that fails, a read held while the ones
// after it are answered and let go later, and a press held down across the document a notch
// brings. The steps on a view are kept inside its recording, as above.
function randomViewSequence(seed) {
  const { random, pick } = seeded(seed);
  const inside = [0.5 - 0.5 / 1.44, 0.5 + 0.5 / 1.44];
  const windows = { [A]: inside, [B]: inside };
  const other = (label) => (label === A ? B : A);
  let on = A;
  let gains = 0;
  let across = false;
  let releaseAt = -1;
  const steps = [];
  const count = 5 + Math.floor(random() * 4);
  let switchedWhileHeld = false;
  for (let i = 0; i < count; i++) {
    if (i === releaseAt) {
      steps.push(releaseOne);
      switchedWhileHeld = false;
    } else if (releaseAt < i && random() < 0.25) {
      steps.push(holdOne);
      releaseAt = i + 1 + Math.floor(random() * 3);
    }
    const holding = releaseAt >= i;
    const kind = pick(["notch", "notch", "drag", "gain", "type", "press", "across", "away", "back", "fail"]);
    if (kind === "notch") {
      const at = Math.round(random() * 60 + 20) / 100;
      const out = random() < 0.3;
      const next = notched(windows[on], at, out);
      if (!next) continue;
      windows[on] = next;
      steps.push(notch(at, out));
    } else if (kind === "drag") {
      const from = Math.round(random() * 40 + 30) / 100;
      const to = from + Math.round(random() * 20 - 10) / 100;
      const next = dragged(windows[on], from, to);
      if (!next) continue;
      windows[on] = next;
      steps.push(drag(from, to, pick([100, 200])));
    } else if (kind === "gain" || kind === "type") {
      // The first channel of A is the active one; B has none. Its field is typed in once it is
      // there: not while the read of a view chosen is held.
      if (on !== A || (kind === "type" && switchedWhileHeld)) continue;
      if (kind === "type") steps.push(type(pick(["2", "1.5", "0.5"]), pick([0, 300])));
      else {
        const down = random() < 0.4;
        if (Math.abs(gains + (down ? -1 : 1)) > 4) continue;
        gains += down ? -1 : 1;
        steps.push(gain(down));
      }
    } else if (kind === "press" || kind === "across") {
      if (kind === "across") {
        // Held down once the notch before it settles, until the document it brings listens.
        if (across) continue;
        across = true;
        steps.push(notch(0.5), pause(pick([0, 100])), press("full", { across: true }));
      } else steps.push(press("full"));
      // The full recording, then two notches in its middle to leave room again.
      steps.push(notch(0.5), notch(0.5));
      windows[on] = inside;
    } else if (kind === "away") {
      // To the other waveform, at once or through the meters, and staying there.
      switchedWhileHeld = switchedWhileHeld || holding;
      if (random() < 0.4) steps.push(view(M), pause(pick([0, 60, 140, 300])));
      on = other(on);
      steps.push(view(on));
    } else if (kind === "back") {
      // To the meters or the other waveform and back, a notch given there or not.
      switchedWhileHeld = switchedWhileHeld || holding;
      const there = pick([M, other(on)]);
      steps.push(view(there), pause(pick([0, 60, 140, 300])));
      const at = Math.round(random() * 60 + 20) / 100;
      const next = there !== M && random() < 0.5 && notched(windows[there], at, false);
      if (next) {
        windows[there] = next;
        steps.push(notch(at));
      }
      steps.push(view(on), pause(pick([0, 120, 200])));
    } else steps.push(failRead(TRACK[pick([A, B])]));
    steps.push(pause(pick([0, 30, 100, 250])));
  }
  return steps;
}

test(
  "seeded sequences on views left and come back to settle as the same steps given one by one",
  { concurrency: 2, timeout: 900000 },
  async (t) => {
    // Each waveform shown once and two notches in its middle, then A with its first channel
    // active, the steps given on A's plot.
    const open = async function openViewsInside(page, server) {
      await page.waitForFunction(() => document.getElementById("views").options.length > 1);
      await giveStepsOneByOne(page, [view(B), ...START, view(M), view(A), press("row:ch0"), ...START], server);
      await fixPlot(page);
    };
    await Promise.all(
      [11, 2024, 31337, 65521, 800813].map((seed) => {
        const steps = randomViewSequence(seed);
        return t.test("seed " + seed + ": " + steps.map(stepText).join(", "), { timeout: 300000 }, () =>
          sameViewsBothWays(steps, open, "seed " + seed),
        );
      }),
    );
  },
);
