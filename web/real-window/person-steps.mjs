// The person's steps in the real window: the built viewer on a virtual X display, driven with
// xdotool as a person would (the pointer, the wheel, the keys), each sequence once as it
// comes and once at leisure (each step once the one before has settled), and what the page
// settled on held against each other. The page says what it shows through its self-test
// stage "person" (web/host/verify.js); a web view hands the page its input in its own way, so
// these are given to the real one.
//
//   node web/real-window/person-steps.mjs [--viewer PATH] [--recording FILE] [--tries N] [--jobs N]
//                                 [--only NAME,...] [--table ci|steps|sequences] [--json FILE]
//
// --table ci (the default) gives the end-to-end stage's few sequences; --table steps a gain
// typed at a quick pace 0.05, 0.1 and 0.3 s after each kind of step; --table sequences some of
// the page's own tests' sequences that a busy web view hands out of turn. A sequence passes only
// when every try settles as the same steps at leisure. The exit code is 0 when all passed.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf("--" + name);
  return i >= 0 ? args[i + 1] : fallback;
};
const viewer = path.resolve(option("viewer", path.join(root, "build/plorimeth-replay-viewer/plorimeth-replay")));
const tries = Number(option("tries", "1"));
const jobs = Number(option("jobs", String(Math.max(1, Math.min(4, Math.floor(os.cpus().length / 4))))));
const only = option("only", "");
const jsonOut = option("json", "");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The fixture tool's default recording, unless one is given.
function recording() {
  const given = option("recording", "");
  if (given) return path.resolve(given);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-person-"));
  const file = path.join(dir, "Complete.rcrd");
  // The fixture tool of the viewer's build.
  const tool = path.join(path.dirname(path.dirname(viewer)), "tools", "recording-fixture");
  execFileSync(tool, [path.join(dir, "root"), file]);
  return file;
}

// ---------------------------------------------------------------------------------------------
// The steps, each as xdotool commands on the places the page gave (`p`, in window pixels), and
// how long a person takes for it. `at`, `from`, `to` are fractions of the plot's width.
const plotX = (p, f) => Math.round(p.plot.x + p.plotLeft + f * (p.plot.width - p.plotLeft));
const plotY = (p) => Math.round(p.plot.y + p.plotHeight / 2);
const middle = (box) => [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
const seconds = (ms) => String(ms / 1000);

// A value's characters as the keys that type them (xdotool's "type" would take every word after
// it as text).
const KEY_NAMES = { ".": "period", "-": "minus" };
const keysOf = (text) => [...text].map((c) => KEY_NAMES[c] ?? c);

const STEPS = {
  notch: (p, s) => ["mousemove", "--window", "%W", plotX(p, s.at), plotY(p), "click", s.out ? "5" : "4"],
  // A drag on the plot, pressed and let go there, over `ms`.
  drag: (p, s) => {
    const ms = s.ms ?? 200;
    const moves = Math.max(2, Math.round(ms / 25));
    const out = ["mousemove", "--window", "%W", plotX(p, s.from), plotY(p), "mousedown", "1"];
    for (let i = 1; i <= moves; i++) {
      const x = plotX(p, s.from + ((s.to - s.from) * i) / moves);
      out.push("sleep", seconds(ms / moves), "mousemove", "--window", "%W", x, plotY(p));
    }
    return out.concat(["mouseup", "1"]);
  },
  // A wheel notch in the gutter: the active channel's gain.
  gain: (p, s) => [
    "mousemove",
    "--window",
    "%W",
    Math.round(p.plot.x + p.plotLeft / 2),
    plotY(p),
    "click",
    s.down ? "5" : "4",
  ],
  full: (p) => ["mousemove", "--window", "%W", ...middle(p.full), "click", "1"],
  // The full recording's button held down for `ms`.
  hold: (p, s) => [
    "mousemove",
    "--window",
    "%W",
    ...middle(p.full),
    "mousedown",
    "1",
    "sleep",
    seconds(s.ms),
    "mouseup",
    "1",
  ],
  // The view list given the focus without its menu, then a key on it.
  focusList: (p) => ["mousemove", "--window", "%W", ...middle(p.list), "click", "1", "sleep", "0.3", "key", "Escape"],
  down: () => ["key", "Down"],
  up: () => ["key", "Up"],
  // A value typed into the active channel's field: a click in it, all of it chosen, the value,
  // Enter, `ms` apart.
  type: (p, s) => {
    const pause = ["sleep", seconds(s.ms)];
    const field = ["mousemove", "--window", "%W", ...middle(p[s.field ?? "gain"]), "click", "1"];
    // Nothing typed: the field pressed and left as it stands.
    if (!s.text) return [...field, ...pause, "key", "Return"];
    return [...field, ...pause, "key", "ctrl+a", ...pause, "key", ...keysOf(s.text), ...pause, "key", "Return"];
  },
  pause: (p, s) => ["sleep", seconds(s.ms)],
};

// ---------------------------------------------------------------------------------------------
// One run of the viewer on its own display: the steps given as they come (one xdotool call,
// so that its pauses are kept to the millisecond) or one at a time, each once the page has
// settled after the one before; what the page settled on at the end.
async function run(file, steps, leisure) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-person-home-"));
  // A display of its own, whichever is free: the server writes its number once it listens.
  const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1000x750x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let number = "";
    x.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (number.includes("\n")) resolve(":" + number.trim());
    });
    x.on("exit", () => reject(new Error("the virtual display did not start")));
  });
  const env = {
    ...process.env,
    DISPLAY: display,
    LOCALAPPDATA: home,
    XDG_DATA_HOME: home,
    PLORIMETH_LIBRARY_TEST: "person",
    WEBKIT_DISABLE_COMPOSITING_MODE: process.env.WEBKIT_DISABLE_COMPOSITING_MODE ?? "1",
  };
  const app = spawn(viewer, ["--verify", file], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  const states = [];
  // The driver's marks given so far: clicks on the status line, Shift keys.
  const marks = [0, 0];
  let failure = null;
  let text = "";
  app.stdout.on("data", (chunk) => {
    text += chunk;
    for (let end = text.indexOf("\n"); end >= 0; end = text.indexOf("\n")) {
      const line = text.slice(0, end);
      text = text.slice(end + 1);
      if (line.startsWith("SETTLED ")) states.push({ at: Date.now(), state: JSON.parse(line.slice(8)) });
      else if (line.startsWith("FAIL ")) failure = line;
    }
  });
  const xdotool = (words) =>
    execFileSync("xdotool", words.map(String), {
      env: { ...process.env, DISPLAY: display },
      encoding: "utf8",
    }).trim();
  const waitFor = async (test, ms, what) => {
    const deadline = Date.now() + ms;
    while (!test()) {
      if (failure) throw new Error(failure);
      if (Date.now() > deadline) throw new Error("no " + what + " in " + ms + " ms");
      await sleep(20);
    }
  };
  // Settled: a state said once the page was handed the driver's marks so far (given after
  // the steps: see verify.js), and nothing new said for `quiet` ms.
  const settledAfter = async (quiet = 800, ms = 30000) => {
    const heard = () => states.length && states.at(-1).state.marks.every((m, i) => m >= marks[i]);
    await waitFor(() => heard() && Date.now() - states.at(-1).at > quiet, ms, "settled state");
    return states.at(-1).state;
  };
  try {
    await waitFor(() => states.length > 0, 180000, "first settled state");
    await sleep(500);
    const windowId = xdotool(["search", "--onlyvisible", "--pid", app.pid, "--name", "."]).split("\n").at(-1);
    // The places the person aims at: where they saw the plot and the controls before the
    // steps (a hurried person does not wait for the page to lay itself out again).
    let places = states.at(-1).state.places;
    const words = (s) => STEPS[s.do](places, s).map((w) => (w === "%W" ? windowId : w));
    // After the steps, the marks the page counts: a click on the status line and a Shift key,
    // or the key alone after the list's keys (a click elsewhere would take the list's focus).
    const mark = (keysOnly) => {
      marks[1]++;
      if (keysOnly) return ["key", "shift"];
      marks[0]++;
      return ["mousemove", "--window", windowId, ...middle(places.status), "click", "1", "key", "shift"];
    };
    const KEYS_ONLY = ["focusList", "down", "up"];
    if (leisure) {
      for (const s of steps) {
        if (s.do === "pause") continue;
        xdotool([...words(s), ...mark(KEYS_ONLY.includes(s.do))]);
        const state = await settledAfter(1000, 10000).catch(() => states.at(-1).state);
        places = state.places;
      }
    } else xdotool([...steps.flatMap((s) => [...words(s), "sleep", "0"]), ...mark(false)]);
    return await settledAfter();
  } finally {
    app.kill("SIGKILL");
    x.kill("SIGKILL");
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// What two runs settled on, held against each other: the view chosen and shown, the window
// (to a microsecond a step), each channel's gain and offset, the active channel's fields, and
// nothing selected.
function differences(hurried, calm, steps) {
  const out = [];
  if (hurried.chosen !== hurried.shown)
    out.push("the list says " + hurried.chosen + ", the frame shows " + hurried.shown);
  if (hurried.shown !== calm.shown) out.push("shown " + hurried.shown + " / " + calm.shown);
  // To a microsecond a step, and to the time of a pixel a notch or drag after a channel's gain
  // or offset changed: its scale labels set where the plot's left edge is, which the person
  // aimed at as it was before.
  const rescaled = steps.findIndex((s) => s.do === "gain" || s.do === "type");
  const moved = rescaled < 0 ? 0 : steps.slice(rescaled).filter((s) => s.do === "notch" || s.do === "drag").length;
  const p = calm.places;
  const pixelUs = (calm.window[1] - calm.window[0]) / Math.max(1, p.plot.width - p.plotLeft);
  const tolerance = steps.length + 1 + Math.ceil(pixelUs) * moved;
  if (hurried.window.some((v, i) => Math.abs(v - calm.window[i]) > tolerance))
    out.push("window " + hurried.window + " / " + calm.window);
  for (const id of Object.keys(calm.channels)) {
    const [a, b] = [hurried.channels[id], calm.channels[id]];
    if (!a || Math.abs(a.gain - b.gain) > 1e-9 || Math.abs(a.offset - b.offset) > 1e-9)
      out.push("channel " + id + " " + JSON.stringify(a) + " / " + JSON.stringify(b));
  }
  for (const k of ["active", "gain", "offset"])
    if (hurried[k] !== calm[k]) out.push(k + " " + hurried[k] + " / " + calm[k]);
  if (hurried.selected !== "") out.push("selected " + JSON.stringify(hurried.selected));
  return out;
}

// ---------------------------------------------------------------------------------------------
// The sequences. Each ends with a notch at leisure's pace, so that what the host was told is
// what the last document draws: a value the page showed and never told would go there.
const type = (ms, text = "2", field = "gain") => ({
  do: "type",
  text,
  ms,
  field,
});
const notch = (at = 0.6, out = false) => ({ do: "notch", at, out });
const pause = (ms) => ({ do: "pause", ms });
const END = [pause(600), notch(0.5)];
const KINDS = {
  notch: [notch(0.6)],
  drag: [{ do: "drag", from: 0.6, to: 0.45, ms: 200 }],
  gain: [{ do: "gain" }],
  full: [notch(0.5), pause(700), { do: "full" }],
  switch: [{ do: "focusList" }, pause(600), { do: "down" }, pause(100), { do: "up" }],
};

function table(name) {
  // The sequences of the page's own tests that a busy web view can hand the page out of turn.
  if (name === "sequences")
    return [
      { name: "a notch just after a drag", steps: [...KINDS.drag, pause(50), notch(0.6)] },
      { name: "a notch just after another view and back", steps: [...KINDS.switch, pause(50), notch(0.3)] },
      {
        name: "the gain field pressed and left after a gain step",
        steps: [...KINDS.gain, pause(300), type(50, ""), ...END],
      },
      {
        name: "the full recording pressed twice in quick turn",
        steps: [notch(0.6), pause(150), { do: "full" }, pause(80), { do: "full" }],
      },
    ];
  if (name === "steps") {
    const out = [];
    for (const [kind, steps] of Object.entries(KINDS))
      for (const ms of [50, 100, 300])
        out.push({
          name: "a gain typed " + ms + " ms after " + kind,
          steps: [...steps, pause(ms), type(50), ...END],
        });
    return out;
  }
  return [
    {
      name: "a gain typed quickly after a drag",
      steps: [...KINDS.drag, pause(100), type(50), ...END],
    },
    {
      name: "a gain typed quickly after a notch",
      steps: [...KINDS.notch, pause(50), type(50), ...END],
    },
    {
      name: "an offset typed quickly after a gain step",
      steps: [...KINDS.gain, pause(100), type(50, "0.5", "offset"), ...END],
    },
    // Down across the next document's swap, and down past the second the swap waits for it.
    {
      name: "the full recording held across a notch's document",
      steps: [notch(0.4), pause(100), { do: "hold", ms: 600 }, ...END],
    },
    {
      name: "the full recording held past the wait",
      steps: [notch(0.4), pause(100), { do: "hold", ms: 1600 }, ...END],
    },
  ];
}

const file = recording();
const cases = table(option("table", "ci")).filter((c) => !only || only.split(",").some((n) => c.name.includes(n)));
const results = [];
const calm = new Map();
const queue = cases.flatMap((c) => Array.from({ length: tries }, (_, i) => ({ c, i })));
async function worker() {
  for (let job = queue.shift(); job; job = queue.shift()) {
    const { c } = job;
    try {
      if (!calm.has(c.name)) calm.set(c.name, run(file, c.steps, true));
      const [hurried, leisure] = await Promise.all([run(file, c.steps, false), calm.get(c.name)]);
      const off = differences(hurried, leisure, c.steps);
      results.push({
        name: c.name,
        ok: off.length === 0,
        off,
        hurried,
        calm: leisure,
      });
      console.log((off.length ? "FAIL  " : "PASS  ") + c.name + (off.length ? ": " + off.join("; ") : ""));
    } catch (error) {
      results.push({
        name: c.name,
        ok: false,
        off: [String(error.message || error)],
      });
      console.log("FAIL  " + c.name + ": " + (error.message || error));
    }
  }
}
await Promise.all(Array.from({ length: jobs }, worker));
const passed = results.filter((r) => r.ok).length;
console.log(passed + " of " + results.length + " passed");
if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify(results, null, 1));
process.exit(passed === results.length ? 0 : 1);
