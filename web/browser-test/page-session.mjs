// The page in Chromium against the program's own answers, one server per page: what the
// page tests of the host and of the damaged streams share.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer } from "./server.mjs";
import { openPage, openProfile } from "./harness.mjs";

// One browser profile for the tests of a file, opened before them and closed after them, so
// that local storage carries over from page to page; `withPage` opens a page of it.
export function pageProfile() {
  const shared = { profile: null };
  before(async () => {
    shared.profile = await openProfile();
  });
  after(async () => {
    await shared.profile.close();
  });
  shared.withPage = (options, body) => withPage(shared.profile, options, body);
  return shared;
}

// A page of `profile` on a fresh server of `options`; `viewport` sizes the page before it
// loads, so that no window resize comes after. What `body` returns.
export async function withPage(profile, { viewport, ...options }, body) {
  const server = await startServer(options);
  const opened = await openPage(profile.context, server.url, viewport);
  try {
    const result = await body({ ...opened, server });
    // A script error in the page or in a view document fails the test that met it, even
    // when what it checked was drawn before the error.
    assert.deepEqual(opened.errors, [], "no script error in the page or its view documents");
    return result;
  } finally {
    await opened.page.close();
    await server.close();
  }
}

// The frame the person sees. The page's two frames take turns (the next document is made in
// the other one and swapped in), so each call finds the shown one anew, and a wait goes on
// across a swap in whichever frame is shown then.
const GONE = /Execution context was destroyed|Cannot find context|not attached|detached|different document/;
export function paneFrame(page) {
  // Null between a swap and the read of its frame: the element read was the frame left.
  const shown = async () => {
    const element = await page.$("#pane");
    return element && element.contentFrame();
  };
  const call =
    (name) =>
    async (...args) => {
      const at = { waitForSelector: 1, waitForFunction: 2 }[name];
      const options = at === undefined ? {} : { ...(args[at] || {}) };
      const deadline = Date.now() + (options.timeout ?? 30000);
      for (;;) {
        const frame = await shown();
        if (!frame) {
          if (Date.now() >= deadline) throw new Error("no frame is shown");
          continue;
        }
        try {
          if (at === undefined) return await frame[name](...args);
          const given = [...args];
          given[at] = { ...options, timeout: Math.max(1, Math.min(250, deadline - Date.now())) };
          return await frame[name](...given);
        } catch (error) {
          const waited = at !== undefined && error && error.name === "TimeoutError";
          if ((!waited && !GONE.test(String(error))) || Date.now() >= deadline) throw error;
        }
      }
    };
  return new Proxy({}, { get: (_, name) => (name === "then" ? undefined : call(name)) });
}
