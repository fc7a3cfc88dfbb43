// node:test's `test` with a time limit for every test that names none, so that a page that
// stops answering fails the test that waited on it, by its name, instead of holding the whole
// run until CI gives up. The limit is generous beside what a test takes on a busy machine; a
// table of cases gives itself (and each case) a limit of its own. Subtests are bounded by
// their parent: one still waiting when its parent's time is up is named as cancelled.
import { test as nodeTest } from "node:test";

export const TEST_LIMIT_MS = 180000;

export function test(name, options, fn) {
  if (typeof options === "function") [options, fn] = [{}, options];
  return nodeTest(name, { timeout: TEST_LIMIT_MS, ...options }, fn);
}
