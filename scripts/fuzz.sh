#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang 19 (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak checking) into build-fuzz/, writes their
# seed corpora with the fixture builder, and runs each target for a fixed
# time. Any crash, leak, sanitizer finding, time-out or out-of-memory fails
# the run; the failing input is kept in build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 seconds, every target)
#
#   FUZZ_DIR       build folder (default: build-fuzz)
#   FUZZ_JOBS      parallel compile jobs (default: nproc)
#   FUZZ_PARALLEL  targets run at once (default: nproc)
#   CXX_CLANG      the clang++ to build with (default: clang++-19)
#   FUZZ_SCRATCH   where the targets' scratch files go (default: /dev/shm when
#                  it has 1 GiB free, else the build folder)
#   FUZZ_WARNINGS_AS_ERRORS  ON (default) fails the build on any clang warning
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

seconds="${1:-60}"
shift || true
dir="${FUZZ_DIR:-build-fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"
cxx="${CXX_CLANG:-clang++-19}"
cc="${cxx/clang++/clang}"

all_targets=(replay_read_route json_text package_import stream_archive recording_reads scene_cbor glb_check)
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=("${all_targets[@]}")
fi

# Largest input per target: a little above its seeds, and small enough that
# a run spends its time on shapes rather than on copying bytes.
declare -A max_len=(
  [replay_read_route]=4096
  [json_text]=8192
  [package_import]=262144
  [stream_archive]=262144
  [recording_reads]=131072
  [scene_cbor]=16384
  [glb_check]=16384
)

configure_args=(-S . -B "$dir")
if [[ ! -f "$dir/CMakeCache.txt" ]]; then
  configure_args+=(-G Ninja "-DCMAKE_CXX_COMPILER=$cxx" "-DCMAKE_C_COMPILER=$cc")
fi
configure_args+=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  # Line tables are enough to symbolize a finding's stack trace.
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  -DPLORIMETH_FUZZ=ON
  # clang sees what GCC does not (it once printed 74 warnings at one line of
  # the codec), so its build fails on a warning too.
  "-DPLORIMETH_WARNINGS_AS_ERRORS=${FUZZ_WARNINGS_AS_ERRORS:-ON}"
  -DPLORIMETH_BUILD_BENCH=OFF
  -DPLORIMETH_BUILD_VIEWER=OFF
)
if command -v ccache >/dev/null 2>&1; then
  configure_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake "${configure_args[@]}"
cmake --build "$dir" -j"$jobs" --target fuzz-all

# Scratch files of the targets (temporary libraries, sessions): every input
# imports a package, and the time of that went to the disk (file creation,
# syncs) more than to the code under test, so they go to a memory file
# system when one has room (FUZZ_SCRATCH names another folder); otherwise
# they stay inside the build folder and go with it.
if [[ -n "${FUZZ_SCRATCH:-}" ]]; then
  scratch_parent="$FUZZ_SCRATCH"
elif [[ -d /dev/shm && -w /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 {print $4}') >= 1048576)); then
  scratch_parent=/dev/shm
else
  scratch_parent="$PWD/$dir"
fi
mkdir -p "$scratch_parent"
scratch="$(mktemp -d "$scratch_parent/plorimeth-fuzz-scratch.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

seeds="$dir/seeds"
rm -rf "$seeds"
"$dir/fuzz/fuzz-seeds" "$seeds"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-toolkit.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
if command -v llvm-symbolizer-19 >/dev/null 2>&1; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-19)"
fi

# One target: its corpus grows from the seeds within this run only, so every
# run starts from the same place.
run_target() {
  local target="$1"
  local program="$dir/fuzz/fuzz-$target"
  local corpus="$dir/corpus/$target"
  local findings="$dir/findings/$target"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  "$program" "$corpus" "$seeds/$target" \
    -max_total_time="$seconds" \
    -max_len="${max_len[$target]}" \
    -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 \
    -timeout=25 \
    -print_final_stats=1 \
    -artifact_prefix="$findings/" \
    >"$dir/fuzz-$target.log" 2>&1
}

for target in "${targets[@]}"; do
  if [[ ! -x "$dir/fuzz/fuzz-$target" ]]; then
    echo "unknown fuzz target: $target (known: ${all_targets[*]})" >&2
    exit 2
  fi
done

# The targets are single processes; they run side by side, FUZZ_PARALLEL at
# a time (default: as many as there are cores), so the wall time is about
# the time of one when the cores allow.
parallel="${FUZZ_PARALLEL:-$(nproc)}"
declare -A pids=()
failed=()
collect() {
  local target="$1"
  if wait "${pids[$target]}"; then
    echo "fuzz-$target: $(grep -E '^Done [0-9]+ runs' "$dir/fuzz-$target.log" || echo 'done')," \
      "corpus $(find "$dir/corpus/$target" -type f | wc -l) inputs"
  else
    echo "fuzz-$target FAILED; its log: $dir/fuzz-$target.log, its input: $dir/findings/$target/" >&2
    tail -n 60 "$dir/fuzz-$target.log" >&2
    failed+=("$target")
  fi
  unset "pids[$target]"
}
running=()
for target in "${targets[@]}"; do
  echo "=== fuzz-$target for ${seconds}s"
  run_target "$target" &
  pids[$target]=$!
  running+=("$target")
  if ((${#running[@]} >= parallel)); then
    collect "${running[0]}"
    running=("${running[@]:1}")
  fi
done
for target in "${running[@]}"; do
  collect "$target"
done

# libFuzzer ends a timed run without the targets' own clean-up.
rm -rf "$scratch"

if ((${#failed[@]} > 0)); then
  echo "fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
