// A small stand-in for the viewer application on 127.0.0.1: it serves the page with every
// script index.html lists and the pinned three.js files, and answers the application's
// routes from recorded answers, with an in-memory Library.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { pageScripts, webDir } from "../test-support/load.mjs";

const fixture = (name) => JSON.parse(fs.readFileSync(path.join(webDir, "test", "fixtures", name), "utf8"));

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png" };
const SERVED = new Set(["index.html", "plorimeth.png", ...pageScripts()]);
const threeDir = path.join(webDir, "node_modules", "three");

// options: names (input file names), samples (name -> bytes, missing = unreadable), verify,
// testStage, library (initial list entries, newest first), libraryBodies (id -> bytes),
// delayMs (per route, e.g. {"DELETE library": 400}), failures (route -> error text),
// unscaled (the recording's channels carry no scale, so it offers no Meters view).
export async function startServer(options = {}) {
  const state = {
    names: options.names ?? ["a.rcrd", "b.rcrd"],
    samples: options.samples ?? { "a.rcrd": Buffer.from("recording a"), "b.rcrd": Buffer.from("recording b") },
    verify: options.verify === true,
    testStage: options.testStage ?? "",
    inputsBody: options.inputsBody ?? null,
    library: options.library ? structuredClone(options.library) : [],
    libraryBodies: new Map(Object.entries(options.libraryBodies ?? {})),
    nextCapture: options.nextCapture ?? 1,
    token: 0,
    delayMs: options.delayMs ?? {},
    failures: options.failures ?? {},
    requests: [],
  };
  const opened = fixture("replay-open.json");
  if (options.unscaled) {
    for (const channels of [opened.sampleTracks[0].descriptor.channels, opened.description.observation_replay_description.sample_descriptor.channels]) {
      for (const channel of channels) delete channel.scale;
    }
  }
  const viewTracks = fixture("view-tracks.json");

  const server = http.createServer(async (request, response) => {
    const chunks = [];
    for await (const chunk of request) chunks.push(chunk);
    const body = Buffer.concat(chunks);
    const route = decodeURI(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    const method = request.method;
    const key = method + " " + route.replace(/\/.*$/, "");
    state.requests.push({ method, route, body });
    const delay = state.delayMs[key];
    if (delay) await new Promise((resolve) => setTimeout(resolve, delay));
    const send = (status, type, data) => {
      response.writeHead(status, { "Content-Type": type, "Cache-Control": "no-store", "X-Content-Type-Options": "nosniff" });
      response.end(data);
    };
    const json = (value) => send(200, "application/json", JSON.stringify(value));
    const fail = (text) => send(400, "text/plain", text);
    if (state.failures[key]) return fail(state.failures[key]);

    if (route === "library" && method === "GET") return json(state.library);
    if (route === "library" && method === "POST") {
      const id = "capture-" + String(state.nextCapture++).padStart(12, "0");
      state.libraryBodies.set(id, body);
      const name = nameOfBody(state, body) ?? id;
      state.library.unshift({ id, name, recordedAt: "2024-05-01T10:00:00Z" });
      return json({ id });
    }
    if (route === "inputs") {
      if (state.inputsBody !== null) return send(200, "application/json", state.inputsBody);
      return json({ names: state.names, testStage: state.testStage, verify: state.verify });
    }
    if (route.startsWith("library/") && method === "GET") {
      const bytes = state.libraryBodies.get(route.slice(8));
      return bytes ? send(200, "application/octet-stream", bytes) : fail("The recording is not in the Library.");
    }
    if (route.startsWith("library/") && method === "DELETE") {
      const id = route.slice(8);
      state.library = state.library.filter((entry) => entry.id !== id);
      state.libraryBodies.delete(id);
      return json({});
    }
    if (route === "replay/open" && method === "POST") {
      state.token += 1;
      return json({ ...opened, token: state.token });
    }
    if (route.startsWith("replay/read/") && method === "POST") {
      if (route.slice(12) !== String(state.token)) return fail("The recording has changed.");
      const envelope = JSON.parse(body.toString("utf8"));
      const operation = Object.keys(envelope)[0];
      if (operation === "project_observation_replay_plorimeth_view_tracks") return json(viewTracks);
      const camel = operation.replace(/(^|_)([a-z])/g, (m, s, c) => c.toUpperCase());
      return json({ failure: { code: "unsupported_protocol_operation", message: "protocol operation " + camel + " is not supported", explanation: null } });
    }
    if (route.startsWith("sample/")) {
      const index = Number(route.slice(7));
      const name = state.names[index];
      if (name === undefined) return fail("Unknown input");
      const bytes = state.samples[name];
      return bytes ? send(200, "application/octet-stream", bytes) : fail("No such file or directory (os error 2)");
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
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        // The browser keeps its connections open; they would hold the close.
        server.closeAllConnections();
      }),
  };
}

// Saved recordings are named after the input whose bytes were posted.
function nameOfBody(state, body) {
  for (const [name, bytes] of Object.entries(state.samples)) if (Buffer.compare(bytes, body) === 0) return name;
  return null;
}
