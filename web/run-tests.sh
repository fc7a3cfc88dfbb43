#!/usr/bin/env bash
# Runs the web front end's checks: the linter, the Node tests of the pure logic, then the
# browser tests (playwright-core driving the chromium found on PATH against the program's
# own answers: the route harness and the recordings of the build in ../build, or in
# PLORIMETH_BUILD_DIR). Exits non-zero when any check fails.
set -euo pipefail
cd "$(dirname "$0")"

# Install again whenever the lock file has changed since the last install.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi

# Each check runs whichever failed before it, so that one run reports every failure; the
# script fails at the end if any did.
status=0
npx --no-install eslint . || status=1
# Every script formatted by the pinned Prettier (`npx prettier --write .` formats them).
npx --no-install prettier --check --log-level warn "**/*.{js,mjs}" || status=1
# Node's "spec" reporter ends with the failing tests and their errors, so a failure is
# found at the bottom of a long log. Every browser test has a time limit of its own
# (browser-test/limited-test.mjs); a file's whole run has one too, in case a page stops
# answering outside any test.
node --test --test-reporter=spec --test-timeout=300000 test/ || status=1
# The page's benchmark runs once beside them, as every benchmark program does in CI: one
# timed notch a case, and a case it cannot time fails it (its figures then measure nothing).
# A case that never settles would leave the run waiting: it has a limit, as every test has.
bench_log="$(mktemp)"
timeout --kill-after=10 900 node bench/redraw.mjs --once >"$bench_log" 2>&1 &
bench=$!
node --test --test-reporter=spec --test-timeout=900000 browser-test/ || status=1
if wait "$bench"; then
  echo "--- the page's benchmark, run once:"
  cat "$bench_log"
else
  echo "--- the page's benchmark, run once, failed:"
  cat "$bench_log"
  status=1
fi
rm -f "$bench_log"
exit "$status"
