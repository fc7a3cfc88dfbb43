#!/usr/bin/env bash
# Runs the web front end's tests: the Node tests of the pure logic, then the browser tests
# (playwright-core driving the chromium found on PATH against a stand-in of the
# application's routes). Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")"

if [[ ! -d node_modules ]]; then
  npm ci --no-audit --no-fund
fi

node --test test/
node --test browser-test/
