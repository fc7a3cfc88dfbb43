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

// The pane frame object stays the same across the documents written into it.
export async function paneFrame(page) {
  return (await page.$("#pane")).contentFrame();
}
