// The program's own answers for the browser tests: the route harness of the build
// (tools/route-harness --serve) holds one worker, with one replay session, for as long as a
// test server lives, and each request the page makes is handed to it as the web view would.
// The recordings are the ones the build writes beside the viewer.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { webDir } from "../test-support/load.mjs";

export const buildDir = path.resolve(process.env.PLORIMETH_BUILD_DIR || path.join(webDir, "..", "build"));
const harnessPath = path.join(buildDir, "tools", "route-harness");
const recordingsDir = path.join(buildDir, "plorimeth-replay-viewer");

function needBuild(file) {
  if (!fs.existsSync(file)) throw new Error(file + " is missing: build the tree first (or set PLORIMETH_BUILD_DIR)");
  return file;
}

// A recording the build writes ("Spatial.rcrd", "Raster.rcrd", "Scene.rcrd", "Mixed.rcrd").
export function recordingPath(name) {
  return needBuild(path.join(recordingsDir, name));
}
export function recordingBytes(name) {
  return fs.readFileSync(recordingPath(name));
}

// A recording the build's recording-fixture writes, with its arguments after the two paths
// (tools/recording_fixture/main.cpp): by default every kind of stream, its video packets
// filler bytes that no decoder takes.
export function fixtureRecordingBytes(args = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-fixture-"));
  try {
    const file = path.join(dir, "fixture.rcrd");
    execFileSync(needBuild(path.join(buildDir, "tools", "recording-fixture")), [path.join(dir, "root"), file, ...args]);
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// options: libraryDir, inputs (paths), verify, testStage.
export function startProgram(options = {}) {
  const args = ["--serve"];
  if (options.libraryDir) args.push("--library", options.libraryDir);
  for (const input of options.inputs ?? []) args.push("--input", input);
  if (options.verify) args.push("--verify");
  if (options.testStage) args.push("--test-stage", options.testStage);
  const child = spawn(needBuild(harnessPath), args, { stdio: ["pipe", "pipe", "inherit"] });
  const waiting = [];
  // Chunks not yet taken as answers; joined only once an answer is whole, so a body of
  // megabytes costs one copy, not one per chunk.
  let chunks = [];
  let pending = 0;
  let ended = null;

  // Each answer: "=== label", "status: N", headers, "body-length: N", a blank line, the
  // body and a newline.
  let need = 0;
  function takeAnswer() {
    if (pending < need) return null;
    const buffer = chunks.length === 1 ? chunks[0] : Buffer.concat(chunks, pending);
    chunks = [buffer];
    const head = buffer.indexOf("\n\n");
    if (head < 0) {
      need = pending + 1;
      return null;
    }
    const lines = buffer.subarray(0, head).toString("utf8").split("\n");
    const length = Number(lines.find((l) => l.startsWith("body-length: ")).slice(13));
    if (buffer.length < head + 2 + length + 1) {
      need = head + 2 + length + 1;
      return null;
    }
    const body = Buffer.from(buffer.subarray(head + 2, head + 2 + length));
    const rest = buffer.subarray(head + 2 + length + 1);
    chunks = rest.length ? [rest] : [];
    pending = rest.length;
    need = 0;
    const headers = {};
    for (const line of lines.slice(2, -1)) {
      const colon = line.indexOf(": ");
      headers[line.slice(0, colon)] = line.slice(colon + 2);
    }
    return { status: Number(lines[1].slice(8)), headers, body };
  }
  child.stdout.on("data", (chunk) => {
    chunks.push(chunk);
    pending += chunk.length;
    for (let answer = takeAnswer(); answer; answer = takeAnswer()) waiting.shift().resolve(answer);
  });
  child.on("exit", (code) => {
    ended = new Error("the route harness ended with code " + code);
    for (const w of waiting.splice(0)) w.reject(ended);
  });

  // Requests are answered in the order they are sent, as the worker serves them.
  let queue = Promise.resolve();
  function request(method, uri, body = Buffer.alloc(0)) {
    const sent = queue.then(
      () =>
        new Promise((resolve, reject) => {
          if (ended) return reject(ended);
          waiting.push({ resolve, reject });
          child.stdin.write(method + " " + uri + " " + body.length + "\n");
          child.stdin.write(body);
        }),
    );
    queue = sent.catch(() => {});
    return sent;
  }
  return {
    request,
    close: () =>
      new Promise((resolve) => {
        if (ended) return resolve();
        child.once("exit", () => resolve());
        child.stdin.end();
      }),
  };
}
