#!/usr/bin/env bash
# Builds the viewer and the sample recordings beside it (nothing else: no
# tests, no benchmarks), says where they are, and starts the viewer on its
# default sample recordings. Arguments are passed to the viewer: recording
# paths to open instead of the defaults, or --verify for the page's self-test.
# Recording paths are taken relative to the folder the script is run from.
# PLORIMETH_JOBS caps the build's parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${PLORIMETH_JOBS:-$(nproc)}"

# The build runs in the repository; the viewer is started from the caller's
# folder, so that it resolves the recording paths it is given from there.
(
  cd "$root"
  scripts/install-deps.sh

  # The generator can only be chosen when the build folder is first set up.
  if [[ ! -f build/CMakeCache.txt ]]; then
    cmake -S . -B build -G Ninja
  fi
  targets=(shipped-sample-recordings)
  if cmake --build build --target help | grep -q '^plorimeth-replay:'; then
    targets+=(plorimeth-replay)
  fi
  cmake --build build -j"$jobs" --target "${targets[@]}"
)

folder="$root/build/plorimeth-replay-viewer"
viewer="$folder/plorimeth-replay"
if [[ ! -x "$viewer" ]]; then
  echo "The viewer was not built: GTK 3 or WebKitGTK 4.1 is missing (see the configure output)." >&2
  exit 1
fi
echo "Viewer:            $viewer"
echo "Sample recordings: $folder/{Spatial,Raster,Mixed,Scene}.rcrd"

# Without a display (a headless machine or a remote shell) the window is
# opened on a virtual X server instead, where nobody can see it: it runs until
# it is stopped (Ctrl+C), unless --verify makes it test itself and exit.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  if [[ " $* " != *" --verify "* ]]; then
    echo "No display: the window opens on a virtual X server and cannot be seen; stop it with Ctrl+C," >&2
    echo "or run with --verify to have the page test itself and print PASS or FAIL." >&2
  fi
  # There the web view composites its layers in Mesa's software renderer, which
  # costs tens of processor-seconds per redraw and now and then crashes the
  # page's process; the picture is the same without compositing. A value the
  # user set, even an empty one, is left as it is.
  if [[ -z "${WEBKIT_DISABLE_COMPOSITING_MODE+set}" ]]; then
    export WEBKIT_DISABLE_COMPOSITING_MODE=1
  fi
  exec xvfb-run -a "$viewer" "$@"
fi
exec "$viewer" "$@"
