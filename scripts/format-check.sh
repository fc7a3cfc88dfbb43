#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted by the tree's .clang-format.
#
#   scripts/format-check.sh        print what would change, fail if anything would
#   scripts/format-check.sh --fix  reformat the files in place
#
# The whole tree was formatted once, in the commit that .git-blame-ignore-revs
# names (`git config blame.ignoreRevsFile .git-blame-ignore-revs` makes blame
# look past it). CLANG_FORMAT names the binary (default clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
  --fix) fix=true ;;
  "") ;;
  *) echo "usage: scripts/format-check.sh [--fix]" >&2; exit 2 ;;
esac

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format-check: $clang_format not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [[ ! -f .clang-format ]]; then
  echo "format-check: no .clang-format at the top of the tree" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Tracked files and files added but not yet committed, as they are on disk.
git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cc' '*.cpp' |
  while IFS= read -r f; do [[ -f "$f" ]] && echo "$f"; done >"$work/files"
files=$(wc -l <"$work/files")

if $fix; then
  xargs -P "$(nproc)" -n 32 "$clang_format" --style=file -i <"$work/files"
  echo "format-check: formatted $files files"
  exit 0
fi

failed=0
while IFS= read -r f; do
  if ! "$clang_format" --style=file "$f" | diff -u --label "a/$f" --label "b/$f" "$f" -; then
    failed=1
  fi
done <"$work/files"
if ((failed)); then
  echo "format-check: the files above are not formatted; scripts/format-check.sh --fix formats them" >&2
  exit 1
fi
echo "format-check: all $files C++ files are formatted"
