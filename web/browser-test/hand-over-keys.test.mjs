// The keyboard across the change of documents, in Chromium against the program's own answers,
// with the keys handed to the page as the web view of the real window hands them on a busy
// machine (its keyboard and its pointer are queued apart): a Tab out of the pane leaves
// nothing holding the next document; a value typed while the next document comes, each key
// handed late to the document it was typed in, is kept whole; keys handed to the page before
// the press of the field they follow are typed there, across a change of documents too.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import {
  READS,
  controlPoint,
  frameTurn,
  giveSteps,
  holdListening,
  letListen,
  listenHeld,
  openWaveform,
  settledView,
  shownAfter,
  sleep,
} from "./plot-steps.mjs";
import { notch } from "./step-sequences.mjs";

const session = pageSession.pageProfile();
const { paneFrame } = pageSession;

// The turn of the document shown, and whether a document later than `turn` listens, in the
// frame shown or in the one under it.
const documentsNow = (page, turn) =>
  page.evaluate((before) => {
    const turnOf = (id, loaded) => {
      const frame = document.getElementById(id);
      const doc = frame && frame.contentDocument;
      const meta = doc && (!loaded || doc.readyState !== "loading") && doc.querySelector('meta[name="view-epoch"]');
      return meta ? Number(meta.content) : 0;
    };
    return { shown: turnOf("pane"), later: ["pane", "pane-next"].some((id) => turnOf(id, true) > before) };
  }, turn);

test("a Tab out of the pane leaves nothing holding the next document", async () => {
  await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    await openWaveform(page, "encoder");
    await paneFrame(page).click("[data-plorimeth-channel-gain]");
    // Tab on until the focus leaves the pane: that Tab's release goes to the page.
    let left = false;
    for (let i = 0; i < 60 && !left; i++) {
      await page.keyboard.press("Tab");
      left = await page.evaluate(() => document.activeElement !== document.getElementById("pane"));
    }
    assert.ok(left, "the focus left the pane");
    // At a person's pace: keys on the page itself hold the next document for a moment.
    await sleep(400);
    // Each document of a notch is shown as soon as it listens.
    await page.evaluate(() => {
      window.__shownAtOnce = [];
      const listening = window.paneListening;
      window.paneListening = (turn) => {
        listening(turn);
        const meta = document.getElementById("pane").contentDocument.querySelector('meta[name="view-epoch"]');
        window.__shownAtOnce.push(Number(meta.content) === turn);
      };
    });
    await giveSteps(page, server, [notch(0.5)]);
    await settledView(page);
    assert.deepEqual(await page.evaluate(() => window.__shownAtOnce), [true], "shown as it listened");
  });
});

// Types keys as the web view hands them on a busy machine: each key goes to the document the
// person typed it in, `lag` ms after it was typed, one typed every `every` ms or so (so that
// one is always on its way); a key whose document has gone by then is lost with it. Types
// `first`, then `next` until a document later than `since` listens, and `after` more; calls
// `typed` once the first has been handed to its document (until then nothing tells the page
// that the person types, and the next document has no reason to wait). Returns the keys
// given and those lost.
async function typeHandedLate(page, { first, next, since, typed: onFirst, after = 2, every = 40, lag = 150 }) {
  const typed = [];
  let done = false;
  const typing = (async () => {
    let more = after;
    for (let key = first; !done; key = next) {
      const now = await documentsNow(page, since);
      typed.push({ key, turn: now.shown, at: Date.now() });
      if (now.later) more -= 1;
      if (more < 0) done = true;
      else await sleep(every);
    }
  })();
  const lost = [];
  for (let i = 0; !done || i < typed.length; i++) {
    while (typed.length <= i && !done) await sleep(5);
    if (i >= typed.length) break;
    const k = typed[i];
    await sleep(Math.max(0, k.at + lag - Date.now()));
    if ((await frameTurn(page)) !== k.turn) lost.push(k.key);
    else await page.keyboard.press(k.key);
    if (i === 0) onFirst();
  }
  await typing;
  return { typed: typed.map((k) => k.key), lost };
}

test("a value typed while the next document comes, its keys handed late to the document typed in, is kept whole", async () => {
  await session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
    await openWaveform(page, "encoder");
    // A notch whose answer is held; the gain field pressed and typed in, and the answer let go
    // once the first key is in: the notch's document comes while the keys do, and goes on
    // being typed in until a while after it listens.
    const turn = await frameTurn(page);
    server.holdOne(READS);
    await giveSteps(page, server, [notch(0.5)]);
    await server.heldOne(READS);
    await page.mouse.click(...(await controlPoint(page, "[data-plorimeth-channel-gain]")));
    const { typed, lost } = await typeHandedLate(page, {
      first: "Control+A",
      next: "1",
      since: turn,
      typed: () => server.releaseOne(READS),
    });
    await shownAfter(page, turn);
    assert.deepEqual(lost, [], "no key lost with its document");
    const text = await paneFrame(page).evaluate(() => {
      const field = document.querySelector("[data-plorimeth-channel-gain]");
      return document.activeElement === field ? field.value : null;
    });
    assert.equal(text, "1".repeat(typed.length - 1), "the field of the next document holds every key typed");
    await page.keyboard.press("Escape");
    const shown = await settledView(page);
    assert.equal(shown.channels.encoder.gain, 1, "Escape leaves the gain as it was");
  });
});

// The pointer's input handed to the document shown, a move every 40 ms from the page itself
// (whose timers, unlike the test's, no round trip delays), from now until `on` is false. Each
// move is made in the document it is handed to, as the web view's are: an event's time counts
// from its own window's start, and one made in the page would come stamped later by as long
// as the page is older than the document.
const pointerGoesOn = (page, on) =>
  page.evaluate((going) => {
    clearInterval(window.__pointerGoesOn);
    if (!going) return;
    window.__pointerGoesOn = setInterval(() => {
      const doc = document.getElementById("pane").contentDocument;
      const init = { clientX: 5, clientY: 5, pointerType: "mouse", isPrimary: true, bubbles: true };
      if (doc && doc.body) doc.body.dispatchEvent(new doc.defaultView.PointerEvent("pointermove", init));
    }, 40);
  }, on);

// Keys given after the press of the gain field, handed to the page's body ahead of that press,
// each with the time it was given: after the press, which comes once `between` is done.
async function keysAheadOfPress(page, keys, between) {
  await page.evaluate((given) => {
    const from = performance.now() + 2500;
    given.forEach((k, i) => {
      const e = new KeyboardEvent("keydown", { key: k.key, ctrlKey: Boolean(k.ctrl), bubbles: true, cancelable: true });
      Object.defineProperty(e, "timeStamp", { value: from + i * 40 });
      document.body.dispatchEvent(e);
    });
  }, keys);
  await between();
  await page.mouse.click(...(await controlPoint(page, "[data-plorimeth-channel-gain]")));
}

test("keys handed to the page ahead of the press of a field given before them are typed there", async (t) => {
  const keys = [{ key: "a", ctrl: true }, { key: "2" }, { key: "Enter" }];
  const cases = [
    { name: "in the same document", between: async () => {} },
    {
      // The notch's document made meanwhile, and swapped in while the pointer's input goes on
      // coming (as it does while the web view hands over a drag's): the keys wait with the
      // page, not with the document they came over.
      name: "across a change of documents",
      between: async (page, turn) => {
        await pointerGoesOn(page, true);
        await letListen(page);
        await shownAfter(page, turn);
      },
      notchFirst: true,
    },
  ];
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage({ names: ["a.rcrd"] }, async ({ page, server }) => {
          await openWaveform(page, "encoder");
          const turn = await frameTurn(page);
          if (c.notchFirst) {
            await holdListening(page);
            await giveSteps(page, server, [notch(0.5)]);
            await listenHeld(page);
          }
          await keysAheadOfPress(page, keys, () => c.between(page, turn));
          await pointerGoesOn(page, false);
          const shown = await settledView(page);
          assert.equal(shown.channels.encoder.gain, 2, "the gain typed: " + JSON.stringify(shown.channels));
        }),
      ),
    ),
  );
});
