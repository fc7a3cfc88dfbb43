// Sequences of the person's steps on the waveform at seeded paces, and on two views switched
// in quick turn: as in step-sequences.test.mjs, each must settle as the same steps given one
// at a time, each once the answer to the one before has been drawn.
import { test } from "./limited-test.mjs";
import * as pageSession from "./page-session.mjs";
import { fixtureRecordingBytes } from "./program.mjs";
import { giveStepsOneByOne, stepText } from "./plot-steps.mjs";
import {
  appears,
  assertSameView,
  bothWays,
  drag,
  gain,
  held,
  hold,
  notch,
  pause,
  press,
  release,
  settledPlot,
  view,
} from "./step-sequences.mjs";

const session = pageSession.pageProfile();

test(
  "notches on two views switched in quick turn stay with the view they were given on",
  { concurrency: 2 },
  async (t) => {
    // Two sample streams of the fixture's recording, each with a waveform of its own window.
    const [A, B] = ["Channel 0 / Channel 1 (samples) — Waveform", "Level / State — Waveform"];
    const options = { names: ["f.rcrd"], samples: { "f.rcrd": fixtureRecordingBytes() } };
    const open = async function twoViews(page) {
      await page.waitForFunction(() => document.getElementById("views").options.length > 1);
      await giveStepsOneByOne(page, [view(A)]);
    };
    // Each view as it shows once chosen again.
    const settled = async (page) => {
      const views = {};
      for (const label of [A, B]) {
        await giveStepsOneByOne(page, [view(label)]);
        views[label] = await settledPlot(page);
      }
      return views;
    };
    const cases = [
      {
        name: "switched before each notch settles",
        steps: [notch(0.3), view(B), appears, notch(0.6), pause(100), view(A), appears, notch(0.7), view(B), appears],
      },
      {
        name: "switched while a notch's answer is held",
        steps: [hold, notch(0.3), held, notch(0.4), view(B), release, appears, notch(0.6), view(A), appears],
      },
    ];
    await Promise.all(
      cases.map((c) =>
        t.test(c.name, async () => {
          const { hurried, calm } = await bothWays(session, c.steps, { options, open, settled });
          for (const label of [A, B]) assertSameView(hurried.view[label], calm.view[label], c.steps, label);
        }),
      ),
    );
  },
);

// Seeded sequences of the same steps and delays, kept inside the recording (see START): the
// seed of a failing one is in its name.
function randomSequence(seed) {
  let x = seed >>> 0;
  const random = () => {
    x = (x + 0x6d2b79f5) >>> 0;
    let r = Math.imul(x ^ (x >>> 15), 1 | x);
    r = (r + Math.imul(r ^ (r >>> 7), 61 | r)) ^ r;
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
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
