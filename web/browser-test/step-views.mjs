// What the sequences on several views share: the views of the fixture's recording, the
// openings the sequences are given from, and the two runs of a sequence, each waveform's
// settled view held against the other run's.
import assert from "node:assert/strict";
import { fixtureRecordingBytes } from "./program.mjs";
import { chosenView, fixPlot, giveStepsOneByOne } from "./plot-steps.mjs";
import { assertSameView, bothWays, press, settledPlot, view } from "./step-sequences.mjs";

// The fixture's recording has several sample streams, each with views of its own: two
// waveforms of two streams (each with its own window), and the first one's meters.
export const A = "Channel 0 / Channel 1 (samples) — Waveform";
export const B = "Level / State — Waveform";
export const M = "Channel 0 / Channel 1 (samples) — Meters";
// The sample track of each waveform, which its view reads name.
export const TRACK = { [A]: "samples", [B]: "rolling" };
export const FIXTURE = { names: ["f.rcrd"], samples: { "f.rcrd": fixtureRecordingBytes() } };

// The name of the view whose document the frame shows.
export const shownLabel = (page) =>
  page.evaluate(() => {
    const s = ReplayUI.modules.hostServices.shownView();
    return s ? ReplayUI.modules.viewerState.views[s.index].label : null;
  });

// Opens the fixture's recording on A, having shown the views of `before` first (each view's
// first document is fitted to the window: shown once, the next ones are laid out as the first
// was), with A's first channel active when `channel`. The steps are given on A's plot as it
// is then laid out, wherever the person gives them.
export function opening(before, channel) {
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
export async function settledViews(page) {
  const views = {};
  for (const label of [A, B]) {
    await giveStepsOneByOne(page, [view(label)]);
    views[label] = await settledPlot(page);
  }
  return views;
}

// Gives `steps` both ways from `open` and holds each waveform's settled view against the
// other run's.
export async function sameViewsBothWays(session, steps, open, what) {
  const shownTrack = async (page) => TRACK[await chosenView(page)];
  // The list names the view the frame shows.
  const check = async ({ page }) => assert.equal(await chosenView(page), await shownLabel(page), what + ": the list");
  const { hurried, calm } = await bothWays(session, steps, {
    options: FIXTURE,
    open,
    settled: settledViews,
    shownTrack,
    check,
  });
  for (const label of [A, B]) assertSameView(hurried.view[label], calm.view[label], steps, what + ": " + label);
}
