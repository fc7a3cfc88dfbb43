// What the step sequences share: the person's steps as values, the opening they are given
// from, and the two runs of a sequence (as it comes, and one step at a time) whose settled
// views are held against each other.
import assert from "node:assert/strict";
import {
  BOTH,
  PERSON,
  READS,
  giveSteps,
  giveStepsOneByOne,
  openWaveform,
  plot,
  settledView,
  stepText,
  viewReads,
} from "./plot-steps.mjs";

export const notch = (at, out = false) => ({ do: "notch", at, out });
export const drag = (from, to, ms = 200) => ({ do: "drag", from, to, ms });
export const gain = (down = false) => ({ do: "gain", down });
export const offset = (from, to) => ({ do: "offset", from, to });
export const press = (what, how = {}) => ({ do: "press", what, ...how });
// With `of`, the field is that channel's: clicked once the document showing it is there.
export const type = (text, ms = 0, field = "gain", of = undefined) => ({
  do: "type",
  text,
  ms,
  field,
  ...(of === undefined ? {} : { of }),
});
export const failRead = (track) => ({ do: "failRead", track });
export const pause = (ms) => ({ do: "pause", ms });
export const view = (label, how = {}) => ({ do: "view", label, ...how });
export const [hold, held, release, fail, appears, holdOne, heldOne, releaseOne, failOne] = [
  "hold",
  "held",
  "release",
  "fail",
  "appears",
  "holdOne",
  "heldOne",
  "releaseOne",
  "failOne",
].map((name) => ({ do: name }));

// The steps given before each sequence, once the recording shows whole: two notches in about
// its middle, so that the sequences' pans and zooms stay inside the recording (the program
// moves a window that leaves it back in, which the same steps given one by one would meet at
// another step).
export const START = [notch(0.5), notch(0.5)];

// Windows settled after many steps agree to a microsecond a step (each settled window is
// rounded to whole microseconds, and the steps given one by one are rounded once each), and
// to the time of a pixel a notch or drag where a channel's gain or offset changed before it:
// its scale labels set where the plot's left edge is, which the document a hurried step is
// given on may not show yet, and the pointer's place is a whole pixel.
export function assertSameView(hurried, calm, steps, what) {
  const rescaled = steps.findIndex((s) => s.do === "gain" || s.do === "offset" || s.do === "type");
  const moved = rescaled < 0 ? 0 : steps.slice(rescaled).filter((s) => s.do === "notch" || s.do === "drag").length;
  const geometry = rescaled < 0 ? 0 : calm.pixelUs * Math.max(1, moved);
  const tolerance = Math.max(1, steps.filter((s) => s.do !== "pause").length) + geometry;
  const text = JSON.stringify({ hurried, calm, steps: steps.map(stepText) });
  assert.ok(
    Math.abs(hurried.startUs - calm.startUs) <= tolerance && Math.abs(hurried.endUs - calm.endUs) <= tolerance,
    what + ": the settled window " + text,
  );
  for (const id of Object.keys(calm.channels)) {
    const [a, b] = [hurried.channels[id], calm.channels[id]];
    assert.ok(
      Math.abs(a.gain - b.gain) < 1e-9 && Math.abs(a.offset - b.offset) < 1e-9,
      what + ": channel " + id + " " + text,
    );
  }
  assert.equal(hurried.active, calm.active, what + ": the active channel " + text);
}

// Opens the mixed recording on its waveform (with `channel` active when given) and gives
// START.
export async function openMixed(page, server, { channel }) {
  await openWaveform(page, channel);
  await giveSteps(page, server, START);
  await settledView(page);
}

// What the settled page shows of its view, and the time of one of its plot's pixels.
export async function settledPlot(page) {
  const view = await settledView(page);
  const p = await plot(page);
  view.pixelUs = Math.ceil((view.endUs - view.startUs) / (p.plotW * p.sx));
  return view;
}

// What the person's steps come to given one by one, by the steps and the opening: the same
// for every case that gives them at other paces.
const calmRuns = new Map();

// Gives `steps` on one page as they come (with the test's holds and failures), and one by one
// on another, side by side; returns what each page settled on (`settled`, by default the
// view shown) and the view reads it made after the opening.
export async function bothWays(
  session,
  steps,
  { channel, check, options = { names: ["a.rcrd"] }, open = openMixed, settled, shownTrack } = {},
) {
  const run = (hurry) =>
    session.withPage(options, async ({ page, server }) => {
      await open(page, server, { channel });
      const before = viewReads(server).length;
      if (hurry) {
        await giveSteps(page, server, steps);
        if (steps.some((s) => s.do === "hold")) server.release(READS);
        server.releaseOne(READS);
      } else await giveStepsOneByOne(page, steps, server);
      const view = await settledPlot(page);
      const reads = viewReads(server).slice(before);
      // What the program was last asked to draw is the window the page settled on: of the
      // view shown, by its sample track (`shownTrack`) where several views are read.
      const track = shownTrack ? await shownTrack(page) : undefined;
      const told = (track === undefined ? reads : viewReads(server).filter((r) => r.track === track)).at(-1);
      assert.ok(
        (settled && !shownTrack) ||
          (told && Math.abs(told.startUs - view.startUs) <= 1 && Math.abs(told.endUs - view.endUs) <= 1),
        "the program was told of the settled window: " + JSON.stringify({ told, view }),
      );
      if (check && hurry) await check({ page, server, view, reads });
      // The windows the program was asked for go with the view, for a failure to name.
      view.reads = reads.map((r) => [r.startUs, r.endUs]);
      const views = settled ? await settled(page) : view;
      // What each view was read at, with the other views' reads, for a failure to name.
      if (settled) for (const v of Object.values(views)) v.reads = reads.map((r) => [r.track, r.startUs, r.endUs]);
      return { view: views, reads };
    });
  // How the person's steps were hurried (a press held across a change of documents, a
  // failure the test gives later) is not what they come to.
  const calmSteps = steps
    .filter((s) => PERSON[s.do] || BOTH[s.do])
    .map(({ across, whileMade, pastWait, rate, failsLater, ...s }) => s);
  const key = JSON.stringify([calmSteps, channel, options.names, open.name]);
  if (!calmRuns.has(key)) calmRuns.set(key, run(false));
  const [hurried, calm] = await Promise.all([run(true), calmRuns.get(key)]);
  return { hurried, calm };
}

// A seeded source of numbers in [0, 1), and a pick of one of a list by it.
export function seeded(seed) {
  let x = seed >>> 0;
  const random = () => {
    x = (x + 0x6d2b79f5) >>> 0;
    let r = Math.imul(x ^ (x >>> 15), 1 | x);
    r = (r + Math.imul(r ^ (r >>> 7), 61 | r)) ^ r;
    return ((r ^ (r >>> 14)) >>> 0) / 4294967296;
  };
  return { random, pick: (list) => list[Math.floor(random() * list.length)] };
}
