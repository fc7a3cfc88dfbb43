// Sequences of the person's steps on the waveform at seeded paces: as in
// step-sequences.test.mjs, each must settle as the same steps given one at a time, each once
// the answer to the one before has been drawn. The seed of a failing one is in its name.
import { test } from "./limited-test.mjs";
import * as pageSession from "./page-session.mjs";
import { stepText } from "./plot-steps.mjs";
import { assertSameView, bothWays, drag, gain, hold, notch, pause, press, release, seeded } from "./step-sequences.mjs";

const session = pageSession.pageProfile();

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
