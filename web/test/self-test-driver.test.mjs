import { test } from "node:test";
import assert from "node:assert/strict";
import { loadScripts } from "../test-support/load.mjs";

// The driver with a stand-in clock: each wait advances it instead of sleeping.
function driver(paneText) {
  const clock = { now: 0, waits: 0 };
  const body = paneText === null ? null : { innerText: paneText };
  const loaded = loadScripts(["replay-ui.js"], {
    document: { getElementById: () => ({ contentDocument: body ? { body } : null }) },
    Date: { now: () => clock.now },
    setTimeout: (resolve, ms) => {
      clock.now += ms;
      clock.waits++;
      resolve();
    },
  });
  // The host controller the driver starts and the host's services, standing in for viewer.js
  // and host-services.js.
  loaded.get('ReplayUI.define("hostServices", (exports) => { exports.problem = () => {}; })');
  loaded.get('ReplayUI.define("viewer", (exports) => { exports.start = async () => {}; })');
  loaded.run("host/verify.js");
  return { until: loaded.get("ReplayUI.modules.selfTest.until"), clock };
}

test("until returns a condition that is already true without waiting", async () => {
  const { until, clock } = driver("");
  assert.equal(await until(() => "ready", "x"), "ready");
  assert.equal(clock.waits, 0);
  let calls = 0;
  assert.equal(await until(() => ++calls === 3 && calls, "x"), 3);
  assert.equal(clock.waits, 2);
  assert.equal(clock.now, 160, "polled every 80 ms");
});

test("until times out after 60 s with the tail of the pane's text", async () => {
  const long = "a".repeat(300) + "THE END";
  const { until, clock } = driver(long);
  await assert.rejects(
    until(() => false, "caliper A"),
    (error) => {
      assert.equal(error.message, "Timeout caliper A " + long.slice(-220));
      return true;
    },
  );
  assert.ok(clock.now >= 60000 && clock.now < 60080);
  // A condition that throws while a document is being written reads as not ready; a pane
  // without a body gives an empty tail.
  const bare = driver(null);
  await assert.rejects(
    bare.until(() => {
      throw new Error("not yet");
    }, "scene frame"),
    { message: "Timeout scene frame " },
  );
});
