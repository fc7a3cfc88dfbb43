// Sequences of the person's steps on two waveforms and the meters of one recording: views left
// and come back to at once, a view chosen whose read fails, a late answer of the view shown
// before. As in step-sequences.test.mjs, each must settle as the same steps given one at a
// time, each once the answer to the one before has been drawn, on every view.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import { giveStepsOneByOne, settledView, stepText } from "./plot-steps.mjs";
import { A, B, FIXTURE, M, TRACK, opening, sameViewsBothWays } from "./step-views.mjs";
import {
  appears,
  failOne,
  held,
  heldOne,
  hold,
  holdOne,
  notch,
  pause,
  press,
  release,
  releaseOne,
  type,
  view,
} from "./step-sequences.mjs";

const session = pageSession.pageProfile();
const { paneFrame } = pageSession;

test(
  "steps on views left, come back to, or failing to show stay with the view they were given on",
  { concurrency: 3, timeout: 600000 },
  async (t) => {
    const both = opening([B]);
    const onlyA = opening([]);
    const withMeters = opening([B, M]);
    // B chosen, its first read held; `meanwhile` on A, still shown; B's read failing once the
    // steps on A would have settled; then `after`.
    const whileBFails = (meanwhile, after = []) => [
      holdOne,
      view(B, { fails: TRACK[B], failsLater: true }),
      heldOne,
      ...meanwhile,
      pause(300),
      failOne,
      ...after,
    ];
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
        // B not shown before: its first document waits for its first read, held, whatever
        // the machine's load, and the notch is given on the cover.
        open: onlyA,
        steps: [holdOne, view(B), heldOne, { do: "viewThenNotch", label: A, notchAt: 0.3 }],
      },
      {
        // A late answer of the view shown before a switch that failed changes nothing.
        name: "a notch's late answer after the other view failed to show",
        open: onlyA,
        steps: [holdOne, notch(0.3), heldOne, view(B, { fails: TRACK[B] }), notch(0.6), pause(300), releaseOne],
      },
      // Steps given on the view shown while another one loads and fails go on there.
      {
        name: "a notch and the full recording while the other view's failing read is held",
        open: onlyA,
        steps: whileBFails([notch(0.5), press("full")]),
      },
      { name: "a notch while the other view's failing read is held", open: onlyA, steps: whileBFails([notch(0.5)]) },
      // A's notch not settled as B is chosen, and B's failing read held past the notch's
      // settle: A, current again, settles what it showed.
      {
        name: "a notch just before the other view, whose failing read is held",
        open: onlyA,
        steps: [notch(0.5), ...whileBFails([])],
      },
      {
        name: "a notch while the other view's failing read is held, and one after",
        open: onlyA,
        steps: whileBFails([notch(0.5)], [notch(0.4)]),
      },
      // A's gain field pressed on the frame's cover (B chosen) and typed in: the typing is
      // kept in its place, and A's document, current again, takes it.
      ...[0, 300].map((ms) => ({
        name: "a gain typed (a key every " + ms + " ms) while the other view's failing read is held",
        open: opening([], true),
        steps: whileBFails([type("2", ms)], [notch(0.4)]),
      })),
    ];
    await Promise.all(
      cases.map((c) => t.test(c.name, { timeout: 150000 }, () => sameViewsBothWays(session, c.steps, c.open, c.name))),
    );
  },
);

test("the triggered waveform reads its camera's markers zoomed anywhere, and says no failure", async () => {
  const triggered = "Channel 0 / Channel 1 (triggered) \u2014 Waveform";
  await session.withPage(FIXTURE, async ({ page, server }) => {
    await page.waitForFunction(() => document.getElementById("views").options.length > 1);
    // The whole recording, and windows from it that begin between the camera's packets:
    // before a delta packet, after the key packet it depends on (at a fifth and two fifths
    // of the plot), and after the last key packet.
    const zooms = [[], [notch(0.2)], [notch(0.4)], [notch(0.25), notch(0.25)], [notch(0.75)]];
    for (const steps of zooms.map((z) => [press("full"), ...z])) {
      await giveStepsOneByOne(page, [view(triggered), ...steps], server);
      const shown = await settledView(page);
      const lanes = await paneFrame(page).evaluate(() => window.presentationParts.graph().value.unread_lanes);
      assert.deepEqual(lanes, [], JSON.stringify(steps.map(stepText)) + ": " + JSON.stringify(lanes));
      assert.notEqual(shown.status, "failed");
    }
  });
});
