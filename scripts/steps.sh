# Sourced by .ci/run and scripts/test.sh, so that a long run says where its
# time goes:
#
#   step NAME COMMAND...   runs COMMAND; prints its start, and its end with its
#                          duration, each on a line of its own; returns its status
#   step_table             prints every step's duration, as a table (in the
#                          outermost script only; elsewhere it does nothing)
#
# Steps of scripts called from a run (scripts/test.sh's build, ctest, ...) go
# into the same table: the first script to source this file makes the table's
# file, exports its name and prints the table.

if [[ -z "${PLORIMETH_STEP_LOG:-}" ]]; then
  PLORIMETH_STEP_LOG="$(mktemp)"
  export PLORIMETH_STEP_LOG
  PLORIMETH_STEP_LOG_OWNER=$$
fi

step() {
  local name="$1"
  shift
  local started ended status=0
  started="$(date +%s.%N)"
  echo "==> step $name: started at $(date -u +%T)"
  "$@" || status=$?
  ended="$(date +%s.%N)"
  local took
  took="$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')"
  local result=ok
  ((status == 0)) || result="failed with status $status"
  printf '%s\t%s\t%s\t%s\n' "$name" "$(date -u -d "@${started%.*}" +%T)" "$took" "$result" >>"$PLORIMETH_STEP_LOG"
  echo "==> step $name: ended at $(date -u +%T) after $took s, $result"
  return "$status"
}

step_table() {
  [[ "${PLORIMETH_STEP_LOG_OWNER:-}" == $$ ]] || return 0
  if [[ -s "$PLORIMETH_STEP_LOG" ]]; then
    echo "--- where the time went"
    awk -F'\t' '{ printf "%-24s started %s %8s s  %s\n", $1, $2, $3, $4 }' "$PLORIMETH_STEP_LOG"
  fi
  rm -f "$PLORIMETH_STEP_LOG"
}
