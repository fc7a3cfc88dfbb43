// Seeded sequences of the person's steps on two waveforms and the meters of one recording:
// each must settle, on every view, as the same steps given one at a time. The seed of a
// failing one, and its steps, are in its name.
import { test } from "./limited-test.mjs";
import * as pageSession from "./page-session.mjs";
import { fixPlot, giveStepsOneByOne, stepText } from "./plot-steps.mjs";
import { A, B, M, TRACK, sameViewsBothWays } from "./step-views.mjs";
import {
  START,
  drag,
  failRead,
  gain,
  holdOne,
  notch,
  pause,
  press,
  releaseOne,
  seeded,
  type,
  view,
} from "./step-sequences.mjs";

const session = pageSession.pageProfile();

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
          sameViewsBothWays(session, steps, open, "seed " + seed),
        );
      }),
    );
  },
);
