#!/usr/bin/env bash
# Installs the Debian packages Twirlix needs to build, test and run (only the missing ones).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libbox2d-dev libopenal-dev
          nlohmann-json3-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev python3 xvfb xdotool clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
