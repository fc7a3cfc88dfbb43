// Sequences of the person's steps on the waveform, given while the program's answers to the
// first of them are held (or fail): each step applies to the view the person saw when they
// gave it, so the view the page settles on, and what the program was told of it, must be the
// ones the same steps come to when each is given after the answer to the one before has been
// drawn. Both are taken from the page against the program's own answers, on two pages.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import {
  FAILURE_TEXT,
  READS,
  frameTurn,
  giveSteps,
  nextDocument,
  settledView,
  shownView,
  span,
  viewReads,
} from "./plot-steps.mjs";
import {
  assertSameView,
  bothWays,
  drag,
  fail,
  gain,
  held,
  hold,
  notch,
  offset,
  openMixed,
  pause,
  press,
  release,
  type,
} from "./step-sequences.mjs";

const session = pageSession.pageProfile();

// Each case, and the table, on a busy machine: a case that hangs fails by its name.
const CASE_LIMIT_MS = 150000;

test(
  "steps given while an answer is on its way settle as the same steps given one by one",
  { concurrency: 6, timeout: 600000 },
  // Kept whole: a table of cases, read side by side.
  async (t) => {
    const cases = [];
    // A notch just after a drag zooms about the time under the pointer in the dragged picture,
    // with the drag's answer held, or let go as the notch comes.
    for (const ms of [0, 50, 100, 200, 400, 700]) {
      cases.push({
        name: "a notch " + ms + " ms after a drag, its answer held",
        steps: [hold, drag(0.6, 0.45), pause(ms), notch(0.6), release],
      });
      cases.push({ name: "a notch " + ms + " ms after a drag", steps: [drag(0.6, 0.45), pause(ms), notch(0.6)] });
    }
    cases.push(
      // A drag that leaves the recording settles where the program keeps it, at once: a notch
      // given before the answer zooms about the time under the pointer there.
      {
        name: "a notch after a drag past the recording's end, a notch's answer held",
        steps: [hold, notch(0.5), held, drag(0.6, 0.25), notch(0.6), release],
      },
      {
        name: "a notch after a drag past the recording's start",
        steps: [notch(0.5), pause(500), drag(0.3, 0.7), pause(50), notch(0.3)],
      },
      {
        name: "a notch that reaches the page before the release of a drag past the recording's end",
        steps: [{ ...drag(0.6, 0.25), notchFirst: 0.6 }],
      },
      {
        name: "four notches 0.1 s apart after a long drag",
        steps: [hold, drag(0.7, 0.3, 300), ...[1, 2, 3, 4].flatMap(() => [pause(100), notch(0.6)]), release],
      },
      {
        name: "a notch, a drag and a notch, the first answer held throughout",
        steps: [hold, notch(0.3), held, drag(0.5, 0.6), notch(0.7, true), notch(0.7), release],
      },
      {
        name: "the full recording, then a notch, while a notch's answer is held",
        steps: [hold, notch(0.5), held, press("full"), notch(0.5), release],
      },
      {
        name: "a notch, then the full recording, while a notch's answer is held",
        steps: [hold, notch(0.5), held, notch(0.3), press("full"), release],
      },
      {
        name: "the full recording pressed twice while a notch's answer is held",
        steps: [hold, notch(0.6), held, pause(50), press("full"), pause(100), press("full"), release],
        // Each press costs at most one read: the notch's, then one a press.
        check: ({ reads }) => assert.ok(reads.length <= 3, "view reads: " + JSON.stringify(reads)),
      },
      {
        name: "a channel's row, then the full recording, while a notch's answer is held",
        steps: [hold, notch(0.6), held, press("row:encoder"), press("full"), release],
      },
      {
        name: "the full recording, then a notch, then the full recording again",
        steps: [hold, notch(0.4), held, press("full"), notch(0.7), press("full"), release],
      },
      {
        name: "a notch, a drag, gain steps and a press mixed",
        channel: "encoder",
        steps: [
          hold,
          notch(0.6),
          held,
          drag(0.5, 0.42),
          gain(),
          gain(),
          press("full"),
          notch(0.35),
          gain(true),
          release,
        ],
      },
      {
        // The failure is said (see below); the steps after it are kept and told.
        name: "a notch whose answer fails, and notches after it",
        steps: [hold, notch(0.6), held, notch(0.6), notch(0.4), fail, notch(0.4, true), release],
      },
      {
        name: "an offset drag and gain steps while a pan's answer is held",
        channel: "encoder",
        steps: [hold, drag(0.4, 0.5), held, offset(0.7, 0.5), gain(), notch(0.5), release],
      },
      // A value typed into the gain field while a notch settles, or while its answer comes:
      // the field keeps the focus and the typing, and the value is the channel's gain.
      ...[0, 100, 300].map((ms) => ({
        name: "a gain typed " + ms + " ms after a notch, a key every 0.3 s",
        channel: "encoder",
        steps: [notch(0.6), pause(ms), type("2", 300)],
      })),
      {
        name: "a gain typed while a notch's answer is held",
        channel: "encoder",
        steps: [hold, notch(0.6), held, type("2.5"), notch(0.4), release],
      },
      {
        // The field says the gain the step gave, before the host is told it: left as it is, it
        // changes nothing.
        name: "the gain field pressed and left after a gain step, while a notch's answer is held",
        channel: "encoder",
        steps: [hold, notch(0.6), held, gain(), pause(300), type(""), release],
      },
      // A press whose button goes down before the frame changes documents and comes up once
      // the next one listens, the page's processor slowed down: one press of that control.
      {
        name: "the full recording held down across the document a notch brings",
        steps: [notch(0.5), pause(100), press("full", { across: true })],
      },
      {
        name: "the full recording pressed while the next document is made and let go after",
        steps: [notch(0.5), press("full", { across: true, whileMade: true })],
      },
      {
        name: "a channel's row held down across the document a notch brings",
        steps: [notch(0.5), pause(100), press("row:current", { across: true }), notch(0.4)],
      },
      {
        // Two presses are two presses: nothing of the pane is selected by the second.
        name: "the full recording pressed twice in quick turn after a notch",
        steps: [notch(0.6), pause(150), press("full"), pause(80), press("full")],
        check: async ({ page }) => {
          const selected = await page.evaluate(() => [
            String(document.getSelection()),
            String(document.getElementById("pane").contentWindow.getSelection()),
          ]);
          assert.deepEqual(selected, ["", ""], "nothing selected");
        },
      },
    );
    await Promise.all(
      cases.map((c) =>
        t.test(c.name, { timeout: CASE_LIMIT_MS }, async () => {
          const { hurried, calm } = await bothWays(session, c.steps, c);
          assertSameView(hurried.view, calm.view, c.steps, c.name);
        }),
      ),
    );
  },
);

test("a view read that fails after a gesture is said, and the next step is sent and answered", async () => {
  await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    await openMixed(page, server, {});
    // The first notch's answer fails while three more notches come in; the reads after it are
    // held, so that what the failure left can be looked at.
    await giveSteps(page, server, [hold, notch(0.6), held, notch(0.6), notch(0.4), notch(0.4, true), fail, release]);
    server.hold(READS);
    await server.held(READS);
    const failed = await shownView(page);
    assert.equal(failed.message, FAILURE_TEXT, "the plot says the failure in its words");
    assert.equal(failed.status, "failed", "the pane's pill is the failed one");
    assert.deepEqual(
      await page.evaluate(() => [
        document.getElementById("status").textContent,
        document.getElementById("status").className,
      ]),
      [FAILURE_TEXT, "failed"],
      "and the status line says it",
    );
    server.release(READS);
    const drawn = await settledView(page);
    assert.deepEqual([drawn.startUs, drawn.endUs], [failed.startUs, failed.endUs], "the notches after it are kept");
    assert.notEqual(drawn.status, "failed", "a read that answers draws again");
    assert.deepEqual(viewReads(server).at(-1), { startUs: drawn.startUs, endUs: drawn.endUs }, "and is what was told");
    // The next notch is sent and answered.
    const turn = await frameTurn(page);
    await giveSteps(page, server, [notch(0.5)]);
    await nextDocument(page, turn);
    const after = await settledView(page);
    assert.ok(after.endUs - after.startUs < drawn.endUs - drawn.startUs, JSON.stringify([drawn, after]));
    assert.deepEqual(viewReads(server).at(-1), { startUs: after.startUs, endUs: after.endUs });
  });
});

test("failure words of one long run are said, and the page goes on answering", async () => {
  await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    await openMixed(page, server, {});
    // A path of a hundred thousand characters, say, with no space to break it at.
    const words = "/" + "x".repeat(99999);
    server.failArriving(READS, words, "");
    const before = await settledView(page);
    await giveSteps(page, server, [notch(0.6)]);
    // The plot says the failure (until the window is read again, as the refitted document
    // does), its pill failed, and meanwhile the status line says it too.
    const line = await (
      await page.waitForFunction((length) => {
        const doc = document.getElementById("pane").contentDocument;
        const canvas = doc && doc.querySelector("[data-plorimeth-canvas]");
        const pill = doc && doc.querySelector("[data-plorimeth-status]");
        const shown =
          canvas &&
          (canvas.getAttribute("aria-label") || "").length === length &&
          pill.getAttribute("data-plorimeth-status") === "failed";
        const status = document.getElementById("status");
        return shown
          ? { text: status.textContent, failed: status.classList.contains("failed"), height: status.offsetHeight }
          : null;
      }, words.length)
    ).jsonValue();
    assert.deepEqual([line.text, line.failed], [words, true], "and the status line");
    assert.ok(line.height < 100, "in a few lines: " + line.height + " px");
    // The next notch is answered.
    const failed = await settledView(page);
    const next = await frameTurn(page);
    await giveSteps(page, server, [notch(0.5)]);
    await nextDocument(page, next);
    const after = await settledView(page);
    assert.ok(span(failed) < span(before) && span(after) < span(failed), JSON.stringify([before, failed, after]));
    assert.notEqual(after.status, "failed");
  });
});
