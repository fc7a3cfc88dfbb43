#!/usr/bin/env bash
# Builds the viewer and the sample recordings beside it (nothing else: no
# tests, no benchmarks), says where they are, and starts the viewer on its
# default sample recordings. Arguments are passed to the viewer: recording
# paths to open instead of the defaults, or --verify for the page's self-test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The generator can only be chosen when the build folder is first set up.
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja
fi
targets=(shipped-sample-recordings)
if cmake --build build --target help | grep -q '^plorimeth-replay:'; then
  targets+=(plorimeth-replay)
fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"

folder="$PWD/build/plorimeth-replay-viewer"
viewer="$folder/plorimeth-replay"
if [[ ! -x "$viewer" ]]; then
  echo "The viewer was not built: GTK 3 or WebKitGTK 4.1 is missing (see the configure output)." >&2
  exit 1
fi
echo "Viewer:            $viewer"
echo "Sample recordings: $folder/{Spatial,Raster,Mixed,Scene}.rcrd"

# Without a display (a headless machine or a remote shell) the window is
# opened on a virtual X server instead.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a "$viewer" "$@"
fi
exec "$viewer" "$@"
