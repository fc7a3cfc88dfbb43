import { test } from "./limited-test.mjs";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import assert from "node:assert/strict";
import { startServer } from "./server.mjs";
import { recordingBytes } from "./program.mjs";
import { openPage, openProfile, verdict } from "./harness.mjs";

// The Library stages run one page each against one isolated library of the program, as the
// end-to-end harness runs them: save, then (with the sources removed) reopen, delete,
// delete-reopen.
test("Library stages of the self-test end with PASS", async () => {
  const profile = await openProfile();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "plorimeth-library-"));
  const libraryDir = path.join(folder, "Library");
  const samples = { "a.rcrd": recordingBytes("Mixed.rcrd"), "b.rcrd": recordingBytes("Spatial.rcrd") };
  let library = [];
  const run = async (stage, options) => {
    const server = await startServer({ verify: true, testStage: stage, libraryDir, ...options });
    const { page, messages } = await openPage(profile.context, server.url);
    const result = await verdict(messages);
    library = await (await fetch(server.url + "library")).json();
    await page.close();
    await server.close();
    return { result, messages };
  };
  try {
    const save = await run("save", { samples });
    assert.equal(save.result, "PASS", JSON.stringify(save.messages));
    assert.ok(save.messages.includes("Saved once per recording: a.rcrd, b.rcrd"));
    assert.equal(library.length, 2);
    const reopen = await run("reopen", { samples: {} });
    assert.equal(reopen.result, "PASS", JSON.stringify(reopen.messages));
    const removed = library[0].id;
    const del = await run("delete", { samples: {} });
    assert.equal(del.result, "PASS", JSON.stringify(del.messages));
    assert.ok(
      del.messages.includes("Cancelled once, then removed only " + removed + ". The open view stayed available."),
    );
    assert.equal(library.length, 1);
    const again = await run("delete-reopen", { samples: {} });
    assert.equal(again.result, "PASS", JSON.stringify(again.messages));
    assert.ok(again.messages.includes("Opened surviving recording " + library[0].id + "."));
  } finally {
    await profile.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("an unknown stage runs the default stage over every input", async () => {
  const profile = await openProfile();
  const server = await startServer({ verify: true, testStage: "something-else" });
  try {
    const { messages } = await openPage(profile.context, server.url);
    assert.equal(await verdict(messages), "PASS");
    const views = messages.filter((m) => m.startsWith("{")).map((m) => JSON.parse(m));
    assert.deepEqual(
      views.map((v) => [v.file, v.view ?? v.model, v.mode ?? null, v.channels ?? null]),
      [
        ["a.rcrd", "Waveform", "waveform", 2],
        ["a.rcrd", "Meters", "meters", 2],
        ["b.rcrd", "Stabilized body", null, null],
        ["b.rcrd", "Waveform", "waveform", 6],
        ["b.rcrd", "Meters", "meters", 6],
      ],
    );
  } finally {
    await server.close();
    await profile.close();
  }
});
