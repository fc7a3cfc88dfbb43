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

npx --no-install eslint .
# Every script formatted by the pinned Prettier (`npx prettier --write .` formats them).
npx --no-install prettier --check --log-level warn "**/*.{js,mjs}"
# Node's "spec" reporter ends with the failing tests and their errors, so a failure is
# found at the bottom of a long log.
node --test --test-reporter=spec test/
node --test --test-reporter=spec browser-test/
