#!/usr/bin/env bash
# Builds everything and runs every test: the C++ suites through ctest, then
# the web front end's Node tests if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

# A build that registers no test at all is a broken build, not a pass.
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)"

if [[ -d web ]]; then
  mapfile -t web_tests < <(
    {
      find web/test -maxdepth 1 -type f -name '*.test.mjs' 2>/dev/null || true
      find web -path web/node_modules -prune -o -type f -name '*.test.js' -print
    } | sort -u
  )
  if ((${#web_tests[@]} > 0)); then
    if [[ -f web/package.json && ! -d web/node_modules ]]; then
      if [[ -f web/package-lock.json ]]; then
        (cd web && npm ci --no-audit --no-fund)
      else
        (cd web && npm install --no-audit --no-fund)
      fi
    fi
    node --test "${web_tests[@]}"
  fi
fi
