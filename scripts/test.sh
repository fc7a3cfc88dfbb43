#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites through ctest, then
# the web front end's Node and browser tests. Extra arguments go to the
# configure step (scripts/build.sh), e.g. -DPLORIMETH_WARNINGS_AS_ERRORS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh "$@"

# A build that registers no test at all is a broken build, not a pass.
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"

# The web front end: Node tests of the pure logic, then the page in Chromium.
if [[ -x web/run-tests.sh ]]; then
  web/run-tests.sh
fi

# The end-to-end self-test: the built viewer under Xvfb, one run per stage.
scripts/e2e.sh
