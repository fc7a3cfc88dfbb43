#!/usr/bin/env bash
# Looks for tests that fail only now and then: runs the browser tests, the
# end-to-end stages and ctest over and over on an already built tree while
# other processes keep every core busy, and reports each test that failed at
# least once, with how often. Not part of CI: a run takes long.
#
#   scripts/stress.sh [PAGE_ROUNDS] [CTEST_ROUNDS]   (default 20 and 5)
#
#   STRESS_BUILD_DIR  the built tree (default: build)
#   STRESS_LOAD       busy processes beside the tests (default: nproc; 0 for none)
#   STRESS_LOG_DIR    where every round's output is kept (default: build/stress)
#
# The load is stress-ng when it is installed (Debian's stress-ng), else one
# shell loop per process; it ends with the script.
set -uo pipefail
cd "$(dirname "$0")/.."

page_rounds="${1:-20}"
ctest_rounds="${2:-5}"
build="${STRESS_BUILD_DIR:-build}"
load="${STRESS_LOAD:-$(nproc)}"
logs="${STRESS_LOG_DIR:-$build/stress}"
viewer="$build/plorimeth-replay-viewer/plorimeth-replay"

if [[ ! -x "$viewer" || ! -f "$build/CTestTestfile.cmake" ]]; then
  echo "stress: build the tree first (scripts/build.sh); nothing at $build" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
viewer="$build/plorimeth-replay-viewer/plorimeth-replay"
rm -rf "$logs"
mkdir -p "$logs"
logs="$(cd "$logs" && pwd)"

load_pids=()
stop_load() {
  if ((${#load_pids[@]} > 0)); then
    kill "${load_pids[@]}" 2>/dev/null
    wait "${load_pids[@]}" 2>/dev/null
  fi
  load_pids=()
}
trap stop_load EXIT
if ((load > 0)); then
  if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu "$load" --quiet >/dev/null 2>&1 &
    load_pids+=($!)
  else
    for ((i = 0; i < load; i++)); do
      (while :; do :; done) &
      load_pids+=($!)
    done
  fi
fi

declare -A failures=()
note_failure() {
  local name="$1"
  failures[$name]=$((${failures[$name]:-0} + 1))
}

export PLORIMETH_BUILD_DIR="$build"
for ((round = 1; round <= page_rounds; round++)); do
  out="$logs/page-$round.log"
  (cd web && node --test browser-test/) >"$out" 2>&1
  # node's test runner writes one "not ok" line per failed test, nested ones indented.
  while IFS= read -r name; do
    note_failure "page: $name"
  done < <(sed -nE 's/^ *not ok [0-9]+ - (.*)$/\1/p' "$out")

  out="$logs/e2e-$round.log"
  E2E_LOG_DIR="$logs/e2e-$round" scripts/e2e.sh "$viewer" >"$out" 2>&1
  while IFS= read -r name; do
    note_failure "e2e: $name"
  done < <(sed -nE 's/^FAIL  ([^ ]+).*$/\1/p' "$out")
  echo "round $round of $page_rounds: ${#failures[@]} tests have failed so far"
done

for ((round = 1; round <= ctest_rounds; round++)); do
  out="$logs/ctest-$round.log"
  ctest --test-dir "$build" --no-tests=error -j"$(nproc)" >"$out" 2>&1
  while IFS= read -r name; do
    note_failure "ctest: $name"
  done < <(sed -nE 's/^ *[0-9]+ - (.*) \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run|.*)\)$/\1/p' "$out")
  echo "ctest round $round of $ctest_rounds done"
done
stop_load

echo "--- $page_rounds rounds of the browser tests and the end-to-end stages, $ctest_rounds of ctest, beside $load busy processes"
if ((${#failures[@]} == 0)); then
  echo "no test failed"
  exit 0
fi
for name in "${!failures[@]}"; do
  echo "${failures[$name]}  $name"
done | sort -rn
echo "every round's output: $logs"
exit 1
