// The viewer application on 127.0.0.1 for the browser tests: it serves the page with every
// script index.html lists and the pinned three.js files, hands every replay route to the
// program itself (the build's route harness, see program.mjs), the Library routes included,
// and keeps the inputs in memory. A test can hold a route's answer or make it fail.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pageScripts, webDir } from "../test-support/load.mjs";
import { recordingBytes, startProgram } from "./program.mjs";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png" };
const SERVED = new Set(["index.html", "plorimeth.png", ...pageScripts()]);
const threeDir = path.join(webDir, "node_modules", "three");

// options: names (input file names), samples (name -> bytes, missing = answered as the program answers a missing file), verify,
// testStage, saved (recordings the build writes, saved into the program's Library before the
// page opens, oldest first), libraryList (a list answered in place of the program's own, for
// a page that must bear an odd one), holds (routes, e.g. ["DELETE library"], whose requests
// wait until the test lets them go: `held(route)` is met once one waits, `release(route)`
// lets it and every later one through; `hold(route)` holds a route from then on, e.g. the
// replay reads once a recording is open; `failNext(route, text)` answers the next request of
// the route, or the one held, as the program answers a failure inside a route), failures
// (route -> error text), libraryDir (the folder of the program's Library; by
// default a fresh one that goes with the server). The default inputs are recordings the
// build writes.
export async function startServer(options = {}) {
  const state = {
    names: options.names ?? ["a.rcrd", "b.rcrd"],
    samples: options.samples ?? defaultSamples(),
    verify: options.verify === true,
    testStage: options.testStage ?? "",
    inputsBody: options.inputsBody ?? null,
    libraryList: options.libraryList ?? null,
    failures: options.failures ?? {},
    // Route -> the text of the failure its next request is answered with.
    failNext: {},
    // Failures answered at once to the next request of a route whose body holds a text, held
    // or not: `{ key, match, text }`.
    failArriving: [],
    // Answers changed before the page gets them (`reshape`): `{ key, match, change }`.
    reshaping: [],
    requests: [],
  };
  // The program's sessions live beside its library folder; both go with the server.
  // With `libraryDir` the Library is kept in that folder instead (the caller's).
  const programDir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-program-"));
  const program = startProgram({ libraryDir: options.libraryDir ?? path.join(programDir, "Library") });
  for (const name of options.saved ?? []) {
    const answer = await program.request("POST", "/library", recordingBytes(name));
    if (answer.status !== 200) throw new Error("saving " + name + ": " + answer.body.toString("utf8"));
  }
  const holding = routeHolds(options.holds ?? []);
  // What the program answered on the replay routes, in order.
  state.answers = [];
  const server = http.createServer(async (request, response) => {
    const chunks = [];
    for await (const chunk of request) chunks.push(chunk);
    const body = Buffer.concat(chunks);
    const route = decodeURI(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    const method = request.method;
    const key = method + " " + route.replace(/\/.*$/, "");
    state.requests.push({ method, route, body });
    const send = (status, type, data) => {
      response.writeHead(status, {
        "Content-Type": type,
        "Cache-Control": "no-store",
        "X-Content-Type-Options": "nosniff",
      });
      response.end(data);
    };
    const json = (value) => send(200, "application/json", JSON.stringify(value));
    const fail = (text) => send(400, "text/plain", text);
    const failing = state.failArriving.findIndex((f) => f.key === key && body.includes(f.match));
    if (failing >= 0) return fail(state.failArriving.splice(failing, 1)[0].text);
    const failure = await holding.pass(key);
    if (failure !== null) return fail(failure);
    if (state.failures[key]) return fail(state.failures[key]);
    if (key in state.failNext) {
      const text = state.failNext[key];
      delete state.failNext[key];
      return fail(text);
    }

    if (route === "library" && method === "GET" && state.libraryList !== null) return json(state.libraryList);
    if (route === "library" || route.startsWith("library/")) {
      const answer = await program.request(method, "/" + route, body);
      return send(answer.status, answer.headers["Content-Type"], answer.body);
    }
    if (route === "inputs") {
      if (state.inputsBody !== null) return send(200, "application/json", state.inputsBody);
      return json({ names: state.names, testStage: state.testStage, verify: state.verify });
    }
    if (route === "replay/open" || route.startsWith("replay/read/")) {
      const answer = await program.request(method, "/" + route, body);
      reshapeAnswer(state, key, body, answer);
      // Parsed when a test reads it: a view answer is megabytes, and parsing each one here
      // would sit in the page's wait for every read.
      if (answer.status === 200) {
        const requestText = body.length && route !== "replay/open" ? body.toString("utf8") : null;
        const answerBytes = answer.body;
        state.answers.push({
          route,
          get request() {
            return requestText === null ? null : JSON.parse(requestText);
          },
          get answer() {
            return JSON.parse(answerBytes.toString("utf8"));
          },
        });
      }
      return send(answer.status, answer.headers["Content-Type"], answer.body);
    }
    if (route.startsWith("sample/")) {
      const index = Number(route.slice(7));
      const name = state.names[index];
      if (name === undefined) return fail("Unknown input");
      const bytes = state.samples[name];
      return bytes ? send(200, "application/octet-stream", bytes) : fail("No such file or directory");
    }
    const file = route === "" ? "index.html" : route;
    if (file.startsWith("three/") && !file.includes("..")) {
      const three = path.join(threeDir, file.slice(6));
      if (fs.existsSync(three)) return send(200, "text/javascript", fs.readFileSync(three));
    }
    if (!SERVED.has(file)) return fail("Unknown resource");
    return send(200, TYPES[path.extname(file)] ?? "text/plain", fs.readFileSync(path.join(webDir, file)));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: "http://127.0.0.1:" + server.address().port + "/",
    state,
    hold: holding.holdFrom,
    held: (key) => arrival(holding.hold(key).arrived, key),
    release: (key) => holding.hold(key).release(),
    failNext: (key, text) => {
      state.failNext[key] = text;
    },
    // The next request of the route whose body holds `match` is answered with the failure at
    // once, held or not.
    failArriving: (key, text, match) => state.failArriving.push({ key, text, match }),
    // Until `reshapeNoMore`, answers of the route whose request holds `match` go through `change`.
    reshape: (key, match, change) => state.reshaping.push({ key, match, change }),
    reshapeNoMore: () => state.reshaping.splice(0),
    // The next request of the route is held alone: `heldOne` is met once it waits, and
    // `releaseOne` lets it go, answered by the program, or with the failure `failure`.
    holdOne: holding.holdOne,
    heldOne: (key) => arrival(holding.singles.get(key).arrived, key),
    releaseOne: (key, failure = null) => holding.singles.get(key)?.release(failure),
    // The program's own Library list, as the page would read it.
    library: async () => JSON.parse((await program.request("GET", "/library")).body.toString("utf8")),
    close: () =>
      new Promise((resolve) => {
        // A test that failed while holding a route leaves no request waiting.
        holding.releaseAll();
        server.close(resolve);
        // The browser keeps its connections open; they would hold the close.
        server.closeAllConnections();
      })
        .then(program.close)
        .then(() => fs.rmSync(programDir, { recursive: true, force: true })),
  };
}

// The program's answer to a request of `key` with `body`, changed as a `reshape` of the test's
// says, if one does.
function reshapeAnswer(state, key, body, answer) {
  const reshape = state.reshaping.find((r) => r.key === key && body.includes(r.match));
  if (reshape && answer.status === 200)
    answer.body = Buffer.from(JSON.stringify(reshape.change(JSON.parse(answer.body.toString("utf8")))));
}

// Met once a request of `key` waits, or failed after a while: a page that never asks (a view
// shown from what it had, say) fails the test that waited, by its name, instead of holding
// it and its server open until the whole run's limit.
const ARRIVAL_LIMIT_MS = 60000;
function arrival(arrived, key) {
  let timer = null;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(
      () => reject(new Error("no request of " + key + " came to be held in " + ARRIVAL_LIMIT_MS + " ms")),
      ARRIVAL_LIMIT_MS,
    );
  });
  return Promise.race([arrived, late]).finally(() => clearTimeout(timer));
}

// The routes whose requests wait until the test lets them go. A held route answers only after
// the test has seen the page wait for it: a fixed delay could end before a busy machine got
// the test to look. `pass(key)` waits as the route's holds say, and gives the failure a
// request held alone is let go with, or null.
function routeHolds(initial) {
  const holds = new Map();
  const holdFrom = (key) => {
    const hold = {};
    hold.arrived = new Promise((resolve) => (hold.arrive = resolve));
    hold.released = new Promise((resolve) => (hold.release = resolve));
    holds.set(key, hold);
  };
  for (const key of initial) holdFrom(key);
  // Route -> the next request of it, held alone until the test lets it go (`holdOne`).
  const singles = new Map();
  const holdOne = (key) => {
    const one = { taken: false };
    one.arrived = new Promise((resolve) => (one.arrive = resolve));
    one.released = new Promise((resolve) => (one.release = resolve));
    singles.set(key, one);
  };
  const hold = (key) => {
    const found = holds.get(key);
    if (!found) throw new Error("no hold on " + key);
    return found;
  };
  const pass = async (key) => {
    // A request held alone waits, and every later one goes by it.
    const single = singles.get(key);
    if (single && !single.taken) {
      single.taken = true;
      single.arrive();
      const failure = await single.released;
      if (singles.get(key) === single) singles.delete(key);
      return failure;
    }
    if (holds.has(key)) {
      // The hold met, even when the test holds the route afresh before this one is let go.
      const waiting = holds.get(key);
      waiting.arrive();
      await waiting.released;
    }
    return null;
  };
  // Every request held let go.
  const releaseAll = () => {
    for (const each of holds.values()) each.release();
    for (const each of singles.values()) each.release(null);
  };
  return { singles, holdFrom, holdOne, hold, pass, releaseAll };
}

// Two inputs of different content: the mixed-sample recording and the Spatial one.
function defaultSamples() {
  return { "a.rcrd": recordingBytes("Mixed.rcrd"), "b.rcrd": recordingBytes("Spatial.rcrd") };
}
