#!/usr/bin/env bash
# Installs the Debian packages this project builds, tests, fuzzes (clang 19
# with its libFuzzer and sanitizer runtimes, and its symbolizer) and runs with.
# Safe to run repeatedly: when everything is already present it touches
# nothing and does not even refresh the package lists.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  clang-19 libclang-rt-19-dev llvm-19
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libzip-dev zlib1g-dev libdeflate-dev libssl-dev libkissfft-dev libvpx-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  rapidjson-dev nlohmann-json3-dev libsimdjson-dev
  nodejs npm
  xvfb xauth xdotool chromium
)

is_installed() {
  local status
  status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]]
}

missing=()
for pkg in "${packages[@]}"; do
  if is_installed "$pkg"; then
    continue
  fi
  # Some Node.js builds ship npm inside the nodejs package and conflict with
  # Debian's separate npm package; asking for it there would make apt try to
  # replace the installed Node.js. A working npm command is what we need.
  if [[ "$pkg" == npm ]] && command -v npm >/dev/null 2>&1; then
    continue
  fi
  missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if ((EUID != 0)); then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
