#!/usr/bin/env bash
# Runs one compile or link of a build that shares the machine with other
# builds (CI runs its sanitizer and fuzz builds side by side). Each takes a
# slot before it starts and gives it back when it ends, so that all the
# builds together never run more compiles than memory holds, however many
# jobs each build's ninja starts.
#
# PLORIMETH_COMPILE_SLOTS names a FIFO that holds one byte per free slot
# (.ci/run makes it and fills it). Without it, or once it is gone, the
# command simply runs.
slots="${PLORIMETH_COMPILE_SLOTS:-}"
if [[ -z "$slots" || ! -p "$slots" ]]; then
  exec "$@"
fi
exec 9<>"$slots"
# A read blocks until a slot is free; bash reads a pipe one byte at a time,
# so each waiting command takes exactly one.
IFS= read -r -n 1 -u 9 token
status=0
"$@" 9>&- || status=$?
printf '%s' "${token:-x}" >&9
exit "$status"
