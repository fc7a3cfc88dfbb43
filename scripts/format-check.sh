#!/usr/bin/env bash
# Checks that every C++ line written since the tree has had its .clang-format
# is formatted by it; lines older than that are legacy and left alone.
#
#   scripts/format-check.sh        print what would change, fail if anything would
#   scripts/format-check.sh --fix  reformat those lines in place
#
# A line is checked when `git blame` gives it to a commit whose tree holds
# .clang-format, or when it is not committed yet. Going by the commit that
# wrote a line, not by a diff against some base, gives the same answer on a
# fresh clone without an upstream, on a branch and after a merge: lines that a
# merged branch wrote before it had the formatter stay legacy, while what the
# merge itself changed is checked. In a shallow clone the boundary commits
# stand for unknown history and count as legacy. CLANG_FORMAT names the binary
# (default clang-format).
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
cxx='\.(h|hpp|cc|cpp)$'

# The commits that had the formatter: each commit that added .clang-format
# and every commit descending from it up to HEAD.
echo none >"$work/known"  # keeps awk from reading the blame as this list when empty
: >"$work/files"
if git rev-parse --verify -q HEAD >/dev/null; then
  for intro in $(git log --format=%H --diff-filter=A -- .clang-format); do
    echo "$intro" >>"$work/known"
    git rev-list --ancestry-path "$intro..HEAD" >>"$work/known"
    # Files the introducing commit or anything after it touched.
    git diff-tree --root --no-commit-id --name-only -r "$intro" >>"$work/files"
    git diff --name-only --diff-filter=d "$intro" -- >>"$work/files"
  done
fi
git diff --name-only --diff-filter=d HEAD -- >>"$work/files" 2>/dev/null || true
sort -u "$work/files" | grep -E "$cxx" | while IFS= read -r f; do
  [[ -f "$f" ]] && git ls-files --error-unmatch -- "$f" >/dev/null 2>&1 && echo "$f"
done >"$work/checked-files" || true

failed=0
checked_lines=0
while IFS= read -r f; do
  # The line numbers of the working file that the formatter applies to.
  git blame --porcelain -- "$f" | awk '
    FNR == NR { known[$1] = 1; next }
    /^\t/ {
      if ((known[sha] || sha ~ /^0+$/) && !boundary[sha]) print line
      next
    }
    $1 ~ /^[0-9a-f]+$/ && (length($1) == 40 || length($1) == 64) && NF >= 3 { sha = $1; line = $3; next }
    $0 == "boundary" { boundary[sha] = 1 }
  ' "$work/known" - >"$work/lines"
  [[ -s "$work/lines" ]] || continue
  checked_lines=$((checked_lines + $(wc -l <"$work/lines")))
  ranges=()
  while read -r from to; do
    ranges+=("--lines=$from:$to")
  done < <(awk 'NR == 1 { from = $1; to = $1; next }
                $1 == to + 1 { to = $1; next }
                { print from, to; from = $1; to = $1 }
                END { if (NR) print from, to }' "$work/lines")
  if $fix; then
    "$clang_format" --style=file -i "${ranges[@]}" "$f"
  elif ! "$clang_format" --style=file "${ranges[@]}" "$f" |
      diff -u --label "a/$f" --label "b/$f" "$f" -; then
    failed=1
  fi
done <"$work/checked-files"

files=$(wc -l <"$work/checked-files")
if $fix; then
  echo "format-check: reformatted the new lines of $files files"
elif ((failed)); then
  echo "format-check: the lines above are not formatted; scripts/format-check.sh --fix formats them" >&2
  exit 1
else
  echo "format-check: $checked_lines new lines in $files files are formatted"
fi
