#!/usr/bin/env bash
# Builds every C++ test program with AddressSanitizer (leak checking
# included) and UndefinedBehaviorSanitizer into build-asan/ and runs them
# through ctest; with SANITIZE_BENCH=1, every benchmark program too, each
# run once at its smallest inputs (label `bench`). Any finding ends its
# program with a failure, so one finding fails the run. Extra arguments go to
# the configure step.
#
#   SANITIZE_JOBS   parallel compile and test jobs (default: nproc)
#   SANITIZE_DIR    build folder (default: build-asan)
#   SANITIZE_BENCH  1: the benchmark programs as well (default: 0). CI runs
#                   them once in the warnings build only: here, their eleven
#                   instrumented programs took its sanitizer lane from about
#                   400 to 455 s, the longest wait of the run.
#
# Warnings are not errors here: the instrumentation changes what g++'s flow
# analysis sees and brings warnings of its own that say nothing about the
# code. The normal build (scripts/build.sh) is the one whose warnings fail CI.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${SANITIZE_DIR:-build-asan}"
jobs="${SANITIZE_JOBS:-$(nproc)}"
bench=OFF
if [[ "${SANITIZE_BENCH:-0}" == 1 ]]; then
  bench=ON
fi

configure_args=(-S . -B "$dir")
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  configure_args+=(-G Ninja)
fi
# -O1 keeps the stack traces readable and the build quick; assertions stay on.
# Line tables (-g1) name every frame's function, file and line, which is all
# a report needs, at a fraction of full debug information's disk. Even so an
# instrumented program came to 470 MB, most of it the names in its line
# tables, and the folder with the benchmark programs to 13 GB, enough to fill
# a shared disk in CI; kept
# compressed (-gz) in every object and program, it is about half that, and
# the symbolizer reads it as it is.
configure_args+=(
  -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1 -gz"
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1 -gz"
  -DCMAKE_EXE_LINKER_FLAGS=-gz
  -DPLORIMETH_SANITIZE=address,undefined
  "-DPLORIMETH_BUILD_BENCH=$bench"
)
if command -v ccache >/dev/null 2>&1; then
  configure_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake "${configure_args[@]}" "$@"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-toolkit.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
run_tests() {
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" "$@"
}

# The benchmark programs are built while the tests run, and run once after
# them: built first, their eleven compiles and links were the build's last
# minute, and the tests' last half minute leaves most cores idle. Ninja
# names each folder's programs (bench/all); any other generator builds
# everything, then tests.
ninja_file="$dir/build.ninja"
if [[ "$bench" == OFF || ! -f "$ninja_file" ]] || ! grep -q '^build bench/all:' "$ninja_file"; then
  cmake --build "$dir" -j"$jobs"
  run_tests
  exit 0
fi
mapfile -t programs < <(sed -n 's/^build all: phony //p' "$ninja_file" | tr ' ' '\n' | grep -v -x 'bench/all')
cmake --build "$dir" -j"$jobs" --target "${programs[@]}"
mkdir -p "$dir/Testing"
tests_log="$dir/Testing/beside-benchmark-build.log"
run_tests -LE '^bench$' >"$tests_log" 2>&1 &
tests=$!
status=0 built=1
cmake --build "$dir" -j"$jobs" || status=1 built=0
wait "$tests" || status=1
cat "$tests_log"
if ((built)); then
  run_tests -L '^bench$' || status=1
fi
exit "$status"
