#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites through ctest, then
# the web front end's Node and browser tests, then the end-to-end stages; each
# of these runs even when one before it failed, and the run then fails at the end.
# Extra arguments go to the configure step (scripts/build.sh), e.g.
# -DPLORIMETH_WARNINGS_AS_ERRORS=ON. PLORIMETH_JOBS caps the parallel build and
# test jobs (default: every core). Each step's start, end and duration are
# printed, and a table of them at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
trap step_table EXIT

step install-deps scripts/install-deps.sh
# Without the tree there is nothing to test.
step build scripts/build.sh "$@"

# Every test step runs, whichever failed before it, so that one run reports every failure;
# the run fails at the end if any did.
failed=()

# A build that registers no test at all is a broken build, not a pass.
step ctest ctest --test-dir build --output-on-failure --no-tests=error -j"${PLORIMETH_JOBS:-$(nproc)}" ||
  failed+=(ctest)

# The web front end: Node tests of the pure logic, then the page in Chromium.
if [[ -x web/run-tests.sh ]]; then
  step web-tests web/run-tests.sh || failed+=(web-tests)
fi

# The end-to-end self-test: the built viewer under Xvfb, one run per stage.
step e2e scripts/e2e.sh || failed+=(e2e)

if ((${#failed[@]} > 0)); then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
