// Sequences of the person's steps across the change of documents: a value typed at a quick
// person's pace just after each kind of step, presses held down across the next document's
// swap with the page's processor slowed down, and steps on a view being left. As in
// step-sequences.test.mjs, each must settle as the same steps given one at a time, each once
// the answer to the one before has been drawn; the seeded ones draw from all of these.
import { test } from "./limited-test.mjs";
import * as pageSession from "./page-session.mjs";
import { stepText } from "./plot-steps.mjs";
import {
  assertSameView,
  bothWays,
  drag,
  gain,
  heldOne,
  holdOne,
  notch,
  offset,
  pause,
  press,
  releaseOne,
  seeded,
  type,
  view,
} from "./step-sequences.mjs";
import { A, B, TRACK, opening, sameViewsBothWays } from "./step-views.mjs";

const session = pageSession.pageProfile();

// The steps after which a value is typed: each kind of step a person gives.
const KINDS = {
  "a notch": [notch(0.6)],
  "a drag": [drag(0.6, 0.45)],
  "a gain step": [gain()],
  "an offset drag": [offset(0.6, 0.45)],
  "the full recording": [notch(0.5), pause(300), press("full")],
  "a channel's row": [press("row:current")],
};
// The channel whose field is typed in after each kind of step: the one active, and after a
// press of a channel's row that channel, whose field the person types in once they see it
// (the field shown until then is the channel before's, and takes the value as its own).
const TYPED_OF = { "a channel's row": "current" };

test("a value typed at a quick pace just after a step is the channel's", { concurrency: 4 }, async (t) => {
  const cases = Object.entries(KINDS).map(([kind, steps], i) => {
    // A key every 30 to 100 ms, 0 to 100 ms after the step; the gain or the offset.
    const [ms, after, field] = [[30, 100, 60, 50, 80, 40][i], [0, 50, 100, 0, 50, 100][i], i % 2 ? "offset" : "gain"];
    // Then the full recording, whose document the program draws from what it was told (a
    // press: a notch would be given where a hurried person saw the plot's edge, which a typed
    // offset moves with its scale labels).
    return {
      name:
        (field === "gain" ? "a gain" : "an offset") +
        " typed " +
        after +
        " ms after " +
        kind +
        ", a key every " +
        ms +
        " ms",
      steps: [
        ...steps,
        pause(after),
        type(field === "gain" ? "2" : "0.5", ms, field, TYPED_OF[kind]),
        pause(300),
        press("full"),
      ],
    };
  });
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 150000 }, async () => {
        const { hurried, calm } = await bothWays(session, c.steps, { channel: "encoder" });
        assertSameView(hurried.view, calm.view, c.steps, c.name);
      }),
    ),
  );
});

test(
  "steps across the next document's swap settle as the same steps given one by one",
  { concurrency: 4, timeout: 600000 },
  async (t) => {
    const slow = { across: true, rate: 30 };
    const cases = [
      // Let go while the swap waits for the press, and after the second it waits.
      { name: "the full recording held across a notch's swap", steps: [notch(0.5), pause(100), press("full", slow)] },
      {
        name: "the full recording held past the swap's wait",
        steps: [notch(0.5), pause(100), press("full", { ...slow, pastWait: true })],
      },
      {
        name: "a channel's row held past the swap's wait",
        steps: [notch(0.5), pause(100), press("row:current", { ...slow, pastWait: true }), notch(0.4)],
      },
    ];
    // On the two waveforms of the fixture's recording, A's first channel active.
    const views = [
      {
        name: "a gain typed at a quick pace after another view and back",
        steps: [view(B), pause(100), view(A), pause(50), type("2", 50)],
      },
      // B never shown before, its first read held: the notch given on A meanwhile is B's,
      // and never A's.
      {
        name: "a notch on the view left while the chosen one's read is held",
        open: opening([], true),
        steps: [holdOne, view(B), heldOne, notch(0.4), releaseOne],
      },
      // A's notch not settled as B is chosen, and B fails to show: A tells it and draws it.
      {
        name: "a notch just before another view that fails to show",
        steps: [notch(0.5), view(B, { fails: TRACK[B] })],
      },
    ];
    await Promise.all([
      ...cases.map((c) =>
        t.test(c.name, { timeout: 150000 }, async () => {
          const { hurried, calm } = await bothWays(session, c.steps, { channel: "encoder" });
          assertSameView(hurried.view, calm.view, c.steps, c.name);
        }),
      ),
      ...views.map((c) =>
        t.test(c.name, { timeout: 150000 }, () =>
          sameViewsBothWays(session, c.steps, c.open ?? opening([B], true), c.name),
        ),
      ),
    ]);
  },
);

// Seeded sequences of steps, each followed now and then by a value typed at a quick person's
// pace (a key every 30 to 100 ms, into the gain or the offset field) or by a press held down
// across the next document's swap, the processor slowed down 30 times: the seed of a failing
// one, and its steps, are in its name. Kept inside the recording, as step-sequences-seeded's.
function randomHandOverSequence(seed) {
  const { random, pick } = seeded(seed);
  let [start, end] = [0.5 - 0.5 / 1.44, 0.5 + 0.5 / 1.44];
  let gains = 0;
  let across = 0;
  const steps = [];
  const count = 4 + Math.floor(random() * 3);
  for (let i = 0; i < count; i++) {
    const kind = pick(["notch", "drag", "gain", "offset", "press"]);
    const w = end - start;
    if (kind === "notch") {
      const at = Math.round(random() * 60 + 20) / 100;
      const [s, e] = [start + at * w - (at * w) / 1.2, start + at * w + ((1 - at) * w) / 1.2];
      [start, end] = [s, e];
      steps.push(notch(at));
    } else if (kind === "drag") {
      const from = Math.round(random() * 40 + 30) / 100;
      const to = from + Math.round(random() * 20 - 10) / 100;
      const moved = (to - from) * w;
      if (start - moved < 0.02 || end - moved > 0.98) continue;
      [start, end] = [start - moved, end - moved];
      steps.push(drag(from, to, pick([100, 200])));
    } else if (kind === "gain") {
      if (gains >= 4) continue;
      gains += 1;
      steps.push(gain());
    } else if (kind === "offset") {
      steps.push(offset(0.6, pick([0.5, 0.7])));
    } else {
      [start, end] = [0, 1];
      const held = across < 1 && random() < 0.5;
      if (held) across += 1;
      steps.push(press("full", held ? { across: true, rate: 30, pastWait: random() < 0.5 } : {}));
      steps.push(notch(0.5), notch(0.5));
      [start, end] = [0.5 - 0.5 / 1.44, 0.5 + 0.5 / 1.44];
    }
    steps.push(pause(pick([0, 30, 60, 100])));
    if (random() < 0.5) {
      const field = pick(["gain", "offset"]);
      const value = field === "gain" ? pick(["2", "1.5", "0.5"]) : pick(["0.5", "-1", "1"]);
      steps.push(type(value, pick([30, 50, 100]), field), pause(pick([0, 100])));
    }
  }
  // Then the full recording, whose document the program draws from what it was told.
  steps.push(pause(300), press("full"));
  return steps;
}

test(
  "seeded sequences with values typed at a quick pace and presses held across a swap",
  { concurrency: 3 },
  async (t) => {
    await Promise.all(
      [3, 404, 2718, 65537].map((seed) => {
        const steps = randomHandOverSequence(seed);
        return t.test("seed " + seed + ": " + steps.map(stepText).join(", "), { timeout: 300000 }, async () => {
          const { hurried, calm } = await bothWays(session, steps, { channel: "encoder" });
          assertSameView(hurried.view, calm.view, steps, "seed " + seed);
        });
      }),
    );
  },
);
