#!/usr/bin/env bash
# The peak memory of importing a package into a library, opening it for
# replay and reading one 2000-bucket view over the whole of its first sample
# stream, through the route harness, above the harness's own start (the same
# harness given no requests), for three packages:
#
# - small-files: about 10.5 MB in 980 entries, the frames in files of 12 KiB,
#   on the page grid;
# - small-files-off-grid: about 10.8 MB in 980 entries, the frames in files
#   of 13,680 bytes, off the page grid;
# - large: about 200 MB in 215 entries of up to 1.2 MB.
#
# Each is measured RUNS times (default 5) in two ways, as the maximum
# resident set size /usr/bin/time reports: `together`, a REQUESTS file, for
# which the harness reads every body before the first request, so the open's
# copy of the package is held through the import; and `in-turn` (--serve),
# each body read when its request is sent, as the page posts them.  Printed
# are min/median/max in MiB and as a ratio to the package's size.
#
#   bench/route_peak_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-5}
harness="$build/tools/route-harness"
fixture="$build/tools/recording-fixture"
for tool in "$harness" "$fixture"; do
  [[ -x "$tool" ]] || { echo "route_peak_memory: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fails the run when an answer is not a success.
check_answers() {
  if grep -aq '^status: [^2]' "$work/answers"; then
    echo "route_peak_memory: a request failed:" >&2
    grep -a -A1 '^status: [^2]' "$work/answers" | cut -c1-300 >&2
    exit 1
  fi
}

# Maximum resident set size in KiB of one harness run over a REQUESTS file.
together_kib() {
  rm -rf "$work/library"
  /usr/bin/time -f '%M' -o "$work/time" "$harness" --library "$work/library" "$1" > "$work/answers"
  check_answers
  cat "$work/time"
}

# The same, with each request's body sent when it is: METHOD URI BODY-FILE
# lines on standard input.
in_turn_kib() {
  rm -rf "$work/library"
  while read -r method uri body; do
    printf '%s %s %s\n' "$method" "$uri" "$(stat -c %s "$body")"
    cat "$body"
  done < "$1" | /usr/bin/time -f '%M' -o "$work/time" "$harness" --library "$work/library" --serve > "$work/answers"
  check_answers
  cat "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/none.txt"
start=()
for _ in $(seq "$runs"); do start+=("$(together_kib "$work/none.txt")"); done
start_kib=$(printf '%s\n' "${start[@]}" | median)
echo "harness start: ${start_kib} KiB (median of $runs)"

# measure NAME VISIBLE_END_US FIXTURE-OPTIONS...
measure() {
  local name=$1 end_us=$2
  shift 2
  local package="$work/$name.rcrd"
  rm -rf "$work/root"
  "$fixture" "$work/root" "$package" "$@" > /dev/null
  rm -rf "$work/root"
  local bytes entries
  bytes=$(stat -c %s "$package")
  entries=$(unzip -Z1 "$package" | wc -l)
  printf '%s' '{"project_observation_replay_plorimeth_view":{"replay":{"replay_id":"capture-000000000001"},'\
'"sample_artifact_id":"sample-000000000001","viewport":{"session_id":null,"selected_channel_ids":[],'\
'"visible_start_us":0,"visible_end_us":'"$end_us"',"plot_pixel_width":2000,"plot_pixel_height":400,'\
'"device_pixel_ratio":1.0,"display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}}' \
    > "$work/view.json"
  printf 'POST /library %s\nPOST /replay/open %s\nPOST /replay/read/1 %s\n' "$package" "$package" \
    "$work/view.json" > "$work/requests.txt"
  local mode
  for mode in together in-turn; do
    local peaks=()
    for _ in $(seq "$runs"); do
      peaks+=("$(($("${mode//-/_}_kib" "$work/requests.txt") - start_kib))")
    done
    printf '%s\n' "${peaks[@]}" | sort -n |
      awk -v name="$name" -v mode="$mode" -v bytes="$bytes" -v entries="$entries" '
        { v[NR] = $1 * 1024 }
        END {
          mib = 1048576; m = v[int((NR + 1) / 2)]
          printf "%s (%d bytes, %d entries), %s: min/median/max %.1f/%.1f/%.1f MiB = %.2fx/%.2fx/%.2fx\n",
            name, bytes, entries, mode, v[1] / mib, m / mib, v[NR] / mib, v[1] / bytes, m / bytes, v[NR] / bytes
        }'
  done
  rm -f "$package"
}

# Three noise channels at 1 kHz, 8 bytes a frame, 1536 frames to a file.
measure small-files 1448448000 --frames 1448448 --frames-per-chunk 1536 --channels 3
# Two noise channels at 1 kHz, 6 bytes a frame, 2280 frames to a file.
measure small-files-off-grid 2150000000 --frames 2150000 --frames-per-chunk 2280
# The fixture's sized recording: eight channels at 10 kHz, 18 bytes a frame.
large_frames=$(((200 << 20) / 18))
measure large $((large_frames * 100)) --size-mib 200
