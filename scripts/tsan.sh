#!/usr/bin/env bash
# Builds the threaded test programs with ThreadSanitizer into build-tsan/ and
# runs them through `ctest -L concurrency`. Threaded tests live in files
# named *_concurrency_test.cpp under tests/ (see tests/CMakeLists.txt); only
# the target `concurrency_tests` (those programs and the libraries they
# link) is built, never the whole tree. A data race or lock-order report
# fails its test. The folder is removed afterwards unless
# PLORIMETH_CI_KEEP_BUILDS=1. Extra arguments go to the configure step.
#
#   TSAN_JOBS  parallel compile and test jobs (default: nproc)
#   TSAN_DIR   build folder (default: build-tsan)
#
# Warnings are not errors here, as in scripts/sanitize.sh: the normal build
# is the one whose warnings fail CI.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${TSAN_DIR:-build-tsan}"
jobs="${TSAN_JOBS:-$(nproc)}"

if [[ "${PLORIMETH_CI_KEEP_BUILDS:-0}" != 1 ]]; then
  trap 'rm -rf "$dir"' EXIT
fi

configure_args=(-S . -B "$dir")
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  configure_args+=(-G Ninja)
fi
# -O1 keeps the reports' stacks readable and the build quick; line tables
# (-g1) name every frame's function, file and line. The viewer and the
# benchmarks are left out: no threaded test needs them.
configure_args+=(
  -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
  -DPLORIMETH_SANITIZE=thread
  -DPLORIMETH_BUILD_BENCH=OFF
  -DPLORIMETH_BUILD_VIEWER=OFF
)
if command -v ccache >/dev/null 2>&1; then
  configure_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake "${configure_args[@]}" "$@"
cmake --build "$dir" -j"$jobs" --target concurrency_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
ctest --test-dir "$dir" -L concurrency --output-on-failure --no-tests=error -j"$jobs"
