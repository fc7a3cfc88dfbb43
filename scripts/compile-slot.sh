#!/usr/bin/env bash
# Runs one compile or link of a build that shares the machine with other
# builds (CI runs its sanitizer and fuzz builds side by side). Each takes a
# slot before it starts and gives it back when it ends, so that all the
# builds together never run more compiles than memory holds, however many
# jobs each build's ninja starts.
#
#   compile-slot.sh [--slots FIFO] COMMAND...
#
# The FIFO holds one byte per free slot (.ci/run makes and fills it); the
# build folder passes the one it was set up with, and PLORIMETH_COMPILE_SLOTS
# overrides it (empty: none). Without a FIFO, or once it is gone, the command
# simply runs. With PLORIMETH_COMPILE_SLOT_PRIORITY=low a command waits
# behind the others: only one low command at a time competes for a slot.
slots=""
if [[ "${1:-}" == --slots ]]; then
  slots="$2"
  shift 2
fi
slots="${PLORIMETH_COMPILE_SLOTS-$slots}"
if [[ -z "$slots" || ! -p "$slots" ]]; then
  exec "$@"
fi
exec 9<>"$slots"
if [[ "${PLORIMETH_COMPILE_SLOT_PRIORITY:-}" == low ]]; then
  exec 8>"$slots.low"
  flock 8
fi
# A read blocks until a slot is free; bash reads a pipe one byte at a time,
# so each waiting command takes exactly one.
IFS= read -r -n 1 -u 9 token
exec 8>&-
status=0
"$@" 9>&- || status=$?
printf '%s' "${token:-x}" >&9
exit "$status"
