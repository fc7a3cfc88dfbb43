#!/usr/bin/env bash
# The end-to-end self-test: runs the built viewer once per self-test stage on
# a virtual X display, in self-test mode, and passes a stage only when the
# viewer ends with exit code 0 and the last line it printed is exactly "PASS";
# beside them, the person's steps given in the real window with xdotool.
#
#   scripts/e2e.sh [path/to/plorimeth-replay]
#
# Stages that must see what an earlier one stored share one user data folder
# (and with it one library and one web-view profile): save, reopen, delete
# and delete-reopen share one; theme and theme-reopen share another; every
# other stage gets its own. The virtual display has only Mesa's software GL,
# whose rasteriser crashed the page's web process about once in 30 stages
# while the web view painted its composited layers; the stages therefore run
# with the web view's compositing mode off (WebGL still draws). Each run is
# stopped after E2E_TIMEOUT seconds (default 120). The output of every stage is kept in E2E_LOG_DIR (default
# build/e2e).
set -uo pipefail
cd "$(dirname "$0")/.."

viewer="${1:-build/plorimeth-replay-viewer/plorimeth-replay}"
if [[ ! -x "$viewer" ]]; then
  echo "e2e: no viewer at $viewer" >&2
  exit 1
fi
viewer="$(cd "$(dirname "$viewer")" && pwd)/$(basename "$viewer")"
exe_dir="$(dirname "$viewer")"
for file in Spatial.rcrd Raster.rcrd Scene.rcrd Mixed.rcrd; do
  if [[ ! -f "$exe_dir/$file" ]]; then
    echo "e2e: the sample recording $file is missing beside the viewer" >&2
    exit 1
  fi
done
# A web-view folder beside the executable would be shared by every stage.
if [[ -e "$exe_dir/WebView2" ]]; then
  echo "e2e: $exe_dir/WebView2 exists; the stages would share its profile" >&2
  exit 1
fi

logs="${E2E_LOG_DIR:-build/e2e}"
mkdir -p "$logs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
results=()
failures=()

# The person's steps in the real window beside the self-test stages, each on a virtual
# display of its own: values typed at a quick pace after a drag, a notch and a gain step, and
# the full recording held across a notch's document, each against the same steps at leisure
# (web/real-window/person-steps.mjs).
# Every wait in it has a limit; the whole run has one too, as each stage has.
timeout --kill-after=10 "${PERSON_STEPS_TIMEOUT:-1500}" \
  node web/real-window/person-steps.mjs --viewer "$viewer" >"$logs/person-steps.log" 2>&1 &
person_steps=$!

# run_stage <stage> <data folder> <input>...
run_stage() {
  local stage="$1" data="$2"
  shift 2
  local out="$logs/$stage.stdout" err="$logs/$stage.stderr" status=0
  mkdir -p "$data"
  LOCALAPPDATA="$data" PLORIMETH_LIBRARY_TEST="$stage" WEBKIT_DISABLE_COMPOSITING_MODE=1 \
    timeout --kill-after=10 "${E2E_TIMEOUT:-120}" \
    xvfb-run -a "$viewer" --verify "$@" >"$out" 2>"$err" || status=$?
  local last
  last="$(tail -n 1 "$out")"
  if [[ "$status" == 0 && "$last" == PASS ]]; then
    passed=$((passed + 1))
    results+=("PASS  $stage")
  else
    failed=$((failed + 1))
    results+=("FAIL  $stage (exit code $status; last line: ${last:-nothing})")
    failures+=("$stage")
  fi
}

# The viewer's own defaults: the two recordings beside it.
run_stage default "$work/default"
run_stage parity "$work/parity"
# Every shipped recording, the mixed-sample one last as its check expects.
run_stage sample-v2 "$work/sample-v2" \
  "$exe_dir/Spatial.rcrd" "$exe_dir/Raster.rcrd" "$exe_dir/Scene.rcrd" "$exe_dir/Mixed.rcrd"

# One library: saved from copies, reopened once the copies are gone (the
# sources must no longer be readable), then one recording deleted.
library="$work/library"
mkdir -p "$work/sources"
cp "$exe_dir/Spatial.rcrd" "$work/sources/Spatial.rcrd"
cp "$exe_dir/Raster.rcrd" "$work/sources/Raster.rcrd"
sources=("$work/sources/Spatial.rcrd" "$work/sources/Raster.rcrd")
run_stage save "$library" "${sources[@]}"
rm -f "${sources[@]}"
run_stage reopen "$library" "${sources[@]}"
run_stage delete "$library" "${sources[@]}"
run_stage delete-reopen "$library" "${sources[@]}"

# A recording chosen in the file picker: every shipped one opened from a File made in
# the page, then one saved to an empty library after being opened that way.
run_stage picker-open "$work/picker-open" \
  "$exe_dir/Spatial.rcrd" "$exe_dir/Raster.rcrd" "$exe_dir/Scene.rcrd" "$exe_dir/Mixed.rcrd"
run_stage picker-save "$work/picker-save" "$exe_dir/Mixed.rcrd"
# The shown recording deleted from the Library, then saved again and reopened.
run_stage delete-save "$work/delete-save" "$exe_dir/Mixed.rcrd"
# The last frame and the whole length of the ten-second recording are reachable.
run_stage extent "$work/extent" "$exe_dir/Spatial.rcrd"
# Meters show the reading at the cursor as soon as they are shown.
run_stage meters-open "$work/meters-open" "$exe_dir/Mixed.rcrd" "$exe_dir/Spatial.rcrd"

# Opens that fail, each after a recording that opened: a missing file, an empty file, a
# file that is no package, a package holding no recording, a recording package without its
# recording.json. Each leaves the window without a recording.
broken="$work/broken"
mkdir -p "$broken"
: >"$broken/empty.rcrd"
printf 'just text\n' >"$broken/text.rcrd"
# Node (which the web tests need anyway) writes the two packages with the web
# tests' ZIP writer: entries are copied as they are stored.
node --input-type=module - "$exe_dir/Mixed.rcrd" "$broken" <<'JS'
import fs from "node:fs";
import { storedEntry, zipBytes, zipEntries } from "./web/test/stored-zip.mjs";
const [source, folder] = process.argv.slice(2);
fs.writeFileSync(folder + "/readme.rcrd", zipBytes([storedEntry("readme.txt", "hello\n")]));
const kept = zipEntries(fs.readFileSync(source)).filter((e) => e.name !== "recording.json");
fs.writeFileSync(folder + "/no-metadata.rcrd", zipBytes(kept));
JS
run_stage failed-opens "$work/failed-opens" "$exe_dir/Mixed.rcrd" "$broken/gone.rcrd" "$broken/empty.rcrd" \
  "$broken/text.rcrd" "$broken/readme.rcrd" "$broken/no-metadata.rcrd"
# A camera whose packets are filler bytes that no decoder takes: the fixture
# builder's complete recording.
fixture_tool="$(dirname "$exe_dir")/tools/recording-fixture"
if [[ -x "$fixture_tool" ]] && "$fixture_tool" "$work/fixture-root" "$work/Complete.rcrd" >/dev/null; then
  run_stage undecodable-camera "$work/undecodable-camera" "$work/Complete.rcrd"
else
  echo "no recording fixture beside the viewer's build" >"$logs/undecodable-camera.stdout"
  : >"$logs/undecodable-camera.stderr"
  failed=$((failed + 1))
  results+=("FAIL  undecodable-camera (no recording fixture: build the target tool-recording-fixture)")
  failures+=("undecodable-camera")
fi

# A fresh profile: the first run stores the light theme, the second reads it.
run_stage theme "$work/theme"
run_stage theme-reopen "$work/theme"

if wait "$person_steps"; then
  passed=$((passed + 1))
  results+=("PASS  person-steps")
else
  failed=$((failed + 1))
  results+=("FAIL  person-steps (web/real-window/person-steps.mjs)")
  failures+=("person-steps")
  cp "$logs/person-steps.log" "$logs/person-steps.stdout"
  : >"$logs/person-steps.stderr"
fi

# A failed stage's last words, so that a log read from its end says what went wrong.
for stage in "${failures[@]}"; do
  echo "--- $stage: the last lines it printed"
  tail -n 15 "$logs/$stage.stdout" | cut -c1-400
  echo "--- $stage: the last lines of its error output"
  tail -n 25 "$logs/$stage.stderr" | cut -c1-400
done
printf '%s\n' "${results[@]}"
echo "$passed passed, $failed failed"
[[ "$failed" == 0 ]]
