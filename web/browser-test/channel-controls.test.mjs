// A channel's controls across the change of documents, in Chromium against the program's own
// answers, the page's processor slowed down as on a busy machine: a press or a value typed on
// one channel's control, carried to the next document (a view chosen meanwhile, a press held
// past the swap's wait), reaches the control of that same channel there, or none: nothing is
// posted for another channel.
import { test } from "./limited-test.mjs";
import assert from "node:assert/strict";
import * as pageSession from "./page-session.mjs";
import {
  controlPoint,
  frameTurn,
  giveStepsOneByOne,
  holdListening,
  letListen,
  listenHeld,
  settledView,
  shownAfter,
  sleep,
} from "./plot-steps.mjs";
import { press, view } from "./step-sequences.mjs";
import { A, B, FIXTURE, shownLabel } from "./step-views.mjs";

const session = pageSession.pageProfile();
const { paneFrame } = pageSession;

// Every post the host takes from here on, with the channel it names; and each press given on
// the document shown now, by the first data attribute of the control it was given on: seen
// there, or held there for another view chosen meanwhile (which that document does not take,
// and hands to the host).
function recordPosts(page) {
  return page.evaluate(() => {
    window.__posts = [];
    window.__pressed = [];
    const handle = window.handlePane;
    window.handlePane = (turn, action, payload) => {
      if (window.paneIsCurrent(turn))
        window.__posts.push({ action, channel: payload ? payload.channel_id : undefined });
      return handle(turn, action, payload);
    };
    const shown = document.getElementById("pane").contentWindow;
    const controlOf = (el) => {
      const a = el && [...el.attributes].find((x) => x.name.startsWith("data-"));
      return a ? a.name : null;
    };
    shown.addEventListener(
      "pointerdown",
      (e) => window.__pressed.push(controlOf(e.target.closest("button, input, [role=button]"))),
      true,
    );
    // What it held for another view goes to the host as that view is chosen again, or as the
    // next document is swapped in, with a press still down.
    const heldControls = (events) => {
      for (const e of events) if (e.control) window.__pressed.push(e.control.name);
    };
    const [hold, handOff] = [shown.plorimethHold, shown.plorimethHandOff];
    shown.plorimethHold = (...args) => {
      const before = hold(...args);
      heldControls(before);
      return before;
    };
    shown.plorimethHandOff = (...args) => {
      const out = handOff(...args);
      heldControls(out.events);
      // A press still down goes on in the next document.
      if (out.press && out.press.key) window.__pressed.push(out.press.key.name);
      return out;
    };
  });
}
const channelPosts = (page) => page.evaluate(() => window.__posts.filter((p) => p.channel !== undefined));
const pressedOnShown = (page) => page.evaluate(() => [...new Set(window.__pressed)]);

// `steps` with the page's processor slowed down `rate` times.
async function slowed(page, rate, steps) {
  const cpu = await page.context().newCDPSession(page);
  await cpu.send("Emulation.setCPUThrottlingRate", { rate });
  try {
    return await steps();
  } finally {
    await cpu.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await cpu.detach();
  }
}

// Met once the next document has drawn its plot in the frame under the shown one, or a
// document later than `turn` is shown.
const nextDrawn = (page, turn) =>
  page.waitForFunction((before) => {
    const meta = document.getElementById("pane").contentDocument.querySelector('meta[name="view-epoch"]');
    if (meta && Number(meta.content) > before) return true;
    const next = document.getElementById("pane-next");
    const parts = next && next.contentWindow && next.contentWindow.presentationParts;
    const g = parts && parts.graph && parts.graph();
    return Boolean(g && g.value && g.value.drawn);
  }, turn);

// Another view chosen in the toolbar's list, in one task.
const chooseView = (page, label) =>
  page.evaluate((name) => {
    const list = document.getElementById("views");
    list.value = [...list.options].find((o) => o.textContent === name).value;
    list.dispatchEvent(new Event("change", { bubbles: true }));
  }, label);

// B shown once with Level active, then A with Channel 0 active: each view keeps its own.
async function openBothActive(page, server) {
  await page.waitForFunction(() => document.getElementById("views").options.length > 1);
  await giveStepsOneByOne(page, [view(B), press("row:level"), view(A), press("row:ch0")], server);
  const shown = await settledView(page);
  assert.equal(shown.active, "ch0");
}

test("a press or a value typed on a channel's control reaches that channel's control in the next document, or none", async (t) => {
  const rates = [10, 20];
  // B chosen, and at once A's gain field pressed and typed in, Enter once B shows.
  const typedWhileChosen = async (page) => {
    const gainAt = await controlPoint(page, "[data-plorimeth-channel-gain]");
    await holdListening(page);
    await chooseView(page, B);
    await page.mouse.click(...gainAt);
    await page.keyboard.press("Control+A");
    await page.keyboard.type("3");
    await letListen(page);
    await page.waitForFunction((label) => {
      const s = ReplayUI.modules.hostServices.shownView();
      return Boolean(s && ReplayUI.modules.viewerState.views[s.index].label === label);
    }, B);
    await page.keyboard.press("Enter");
  };
  // B chosen, and at once A's coupling button pressed.
  const pressedWhileChosen = async (page) => {
    const couplingAt = await controlPoint(page, "[data-plorimeth-channel-coupling]");
    await page.mouse.move(...couplingAt);
    await holdListening(page);
    await chooseView(page, B);
    await page.mouse.down();
    await page.mouse.up();
    await letListen(page);
  };
  const cases = rates.flatMap((rate) => [
    { name: "A's gain typed in as B is chosen, " + rate + "x slower", rate, steps: typedWhileChosen, on: "gain" },
    {
      name: "A's coupling pressed as B is chosen, " + rate + "x slower",
      rate,
      steps: pressedWhileChosen,
      on: "coupling",
    },
  ]);
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage(FIXTURE, async ({ page, server }) => {
          await openBothActive(page, server);
          await recordPosts(page);
          await slowed(page, c.rate, () => c.steps(page));
          assert.deepEqual(await pressedOnShown(page), ["data-plorimeth-channel-" + c.on], "pressed on A, still shown");
          const shown = await settledView(page);
          assert.equal(await shownLabel(page), B);
          const posts = await channelPosts(page);
          assert.deepEqual(
            posts.filter((p) => p.channel !== "ch0"),
            [],
            "nothing posted for another channel than A's Channel 0: " + JSON.stringify(posts),
          );
          assert.deepEqual(shown.channels.level, { ...shown.channels.level, gain: 1, offset: 0 });
          const coupling = await paneFrame(page).evaluate(() =>
            document.querySelector("[data-plorimeth-channel-coupling]").textContent.trim(),
          );
          assert.equal(coupling, "DC", "Level's coupling as it was");
        }),
      ),
    ),
  );
});

// A with Channel 0 active, its posts recorded from here on: the places of Channel 1's row and
// of Channel 0's `control`, pressed one just after the other, and the turn of the document
// they are pressed on.
async function channel1RowThen(page, server, control) {
  await page.waitForFunction(() => document.getElementById("views").options.length > 1);
  await giveStepsOneByOne(page, [view(A), press("row:ch0")], server);
  await settledView(page);
  await recordPosts(page);
  return [
    await controlPoint(page, '[data-plorimeth-channel-row="ch1"]'),
    await controlPoint(page, "[data-plorimeth-channel-" + control + "]"),
    await frameTurn(page),
  ];
}

test("a press of Channel 0's coupling just after Channel 1's row is Channel 0's, let go soon or held past the wait", async (t) => {
  const cases = [10, 20].flatMap((rate) => [
    { name: "let go after 150 ms, " + rate + "x slower", rate, pastWait: false },
    { name: "held until the next document is shown, " + rate + "x slower", rate, pastWait: true },
  ]);
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage(FIXTURE, async ({ page, server }) => {
          const [rowAt, couplingAt, turn] = await channel1RowThen(page, server, "coupling");
          await slowed(page, c.rate, async () => {
            await holdListening(page);
            await page.mouse.click(...rowAt);
            await page.mouse.move(...couplingAt);
            await page.mouse.down();
            await letListen(page);
            if (c.pastWait) await shownAfter(page, turn, { timeout: 30000 });
            else await sleep(150);
            await page.mouse.up();
          });
          const shown = await settledView(page);
          assert.deepEqual(
            await pressedOnShown(page),
            ["data-plorimeth-channel-row", "data-plorimeth-channel-coupling"],
            "both pressed on the document of Channel 0",
          );
          assert.equal(shown.active, "ch1");
          const couplings = (await channelPosts(page)).filter((p) => p.action === "setChannelCoupling");
          if (c.pastWait)
            assert.ok(
              couplings.every((p) => p.channel === "ch0"),
              JSON.stringify(couplings),
            );
          else assert.deepEqual(couplings, [{ action: "setChannelCoupling", channel: "ch0" }]);
          assert.equal(shown.channels.ch1.coupling ?? "dc", "dc", "Channel 1's coupling as it was");
        }),
      ),
    ),
  );
});

test("a value typed into Channel 0's gain just after Channel 1's row, its keys handed on late, is Channel 0's", async (t) => {
  const cases = [1, 10].map((rate) => ({ name: rate === 1 ? "at full speed" : rate + "x slower", rate }));
  await Promise.all(
    cases.map((c) =>
      t.test(c.name, { timeout: 120000 }, () =>
        session.withPage(FIXTURE, async ({ page, server }) => {
          const [rowAt, gainAt, turn] = await channel1RowThen(page, server, "gain");
          await slowed(page, c.rate, async () => {
            await holdListening(page);
            await page.mouse.click(...rowAt);
            await page.mouse.click(...gainAt);
            const pressedAt = Date.now();
            await listenHeld(page);
            await letListen(page);
            // The next document drawn (or shown already): nothing but what the person does
            // holds it now. The keys come past the moment a press of a field holds it for, as
            // the web view hands them on on a busy machine.
            await nextDrawn(page, turn);
            await sleep(Math.max(0, pressedAt + 400 - Date.now()));
            await page.keyboard.press("Control+A");
            await page.keyboard.type("7");
            await page.keyboard.press("Enter");
          });
          const shown = await settledView(page);
          assert.deepEqual(
            await pressedOnShown(page),
            ["data-plorimeth-channel-row", "data-plorimeth-channel-gain"],
            "both pressed on the document of Channel 0",
          );
          assert.equal(shown.active, "ch1");
          assert.equal(shown.channels.ch0.gain, 7, "the value typed is Channel 0's");
          assert.equal(shown.channels.ch1.gain, 1, "Channel 1's gain as it was");
          const displays = (await channelPosts(page)).filter((p) => p.action === "setChannelDisplay");
          assert.deepEqual(displays, [{ action: "setChannelDisplay", channel: "ch0" }]);
        }),
      ),
    ),
  );
});
