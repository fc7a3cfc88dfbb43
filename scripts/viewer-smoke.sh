#!/usr/bin/env bash
# Starts the built viewer in self-test mode on a virtual X display and checks
# that it loads its page over the viewer scheme, that the page's verdict
# reaches standard output through the message channel, and that the process
# ends with the exit code that verdict asks for ("PASS" 0, "FAIL ..." 1).
#
#   scripts/viewer-smoke.sh [path/to/plorimeth-replay]
#
# The run gets its own, empty user data folder, so the user's library is
# never touched. A viewer that hangs is stopped after SMOKE_TIMEOUT seconds
# (default 120) and counts as a failure, as does a crash.
set -euo pipefail
cd "$(dirname "$0")/.."

viewer="${1:-build/plorimeth-replay-viewer/plorimeth-replay}"
if [[ ! -x "$viewer" ]]; then
  echo "viewer-smoke: no viewer at $viewer" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# On the virtual display the web view composites in Mesa's software renderer,
# at tens of processor-seconds per redraw and with a crash of the page's
# process now and then; compositing is off unless the caller set the variable.
if [[ -z "${WEBKIT_DISABLE_COMPOSITING_MODE+set}" ]]; then
  export WEBKIT_DISABLE_COMPOSITING_MODE=1
fi
status=0
LOCALAPPDATA="$work/data" timeout --kill-after=10 "${SMOKE_TIMEOUT:-120}" \
  xvfb-run -a "$viewer" --verify >"$work/stdout" 2>"$work/stderr" || status=$?

echo "--- standard output"
cat "$work/stdout"
verdict="$(grep -E '^(PASS$|FAIL )' "$work/stdout" | tail -n 1 || true)"

if [[ -z "$verdict" ]]; then
  echo "--- standard error"
  cat "$work/stderr"
  echo "viewer-smoke: the page posted no verdict (exit code $status)" >&2
  exit 1
fi
expected=0
[[ "$verdict" == PASS ]] || expected=1
if [[ "$status" != "$expected" ]]; then
  echo "--- standard error"
  cat "$work/stderr"
  echo "viewer-smoke: verdict \"$verdict\" but exit code $status" >&2
  exit 1
fi
echo "viewer-smoke: the viewer served its page and ended with $status after \"$verdict\""
