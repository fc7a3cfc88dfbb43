#!/usr/bin/env bash
# Builds everything and starts the viewer on its default sample recordings.
# Arguments are passed to the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

viewer=build/plorimeth-replay-viewer/plorimeth-replay
if [[ ! -x "$viewer" ]]; then
  echo "The viewer is not built yet; everything else was built."
  exit 0
fi

# Without a display (a headless machine or a remote shell) the window is
# opened on a virtual X server instead.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a "$viewer" "$@"
fi
exec "$viewer" "$@"
