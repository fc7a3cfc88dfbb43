#!/usr/bin/env bash
# Configures (once) and builds everything into build/. Extra arguments go to
# the configure step, e.g. scripts/build.sh -DPLORIMETH_BUILD_BENCH=OFF.
# PLORIMETH_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

configure_args=(-S . -B build)
# The generator can only be chosen when the build folder is first set up.
if [[ ! -f build/CMakeCache.txt ]]; then
  configure_args+=(-G Ninja)
fi
cmake "${configure_args[@]}" "$@"
cmake --build build -j"${PLORIMETH_JOBS:-$(nproc)}"
