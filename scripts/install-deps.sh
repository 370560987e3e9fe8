#!/usr/bin/env bash
# Installs the Debian packages Twirlix needs to build, test and run (only the missing ones):
# the desktop build, and the browser build with its test in headless Chromium.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libbox2d-dev libopenal-dev
          nlohmann-json3-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev python3 xvfb xdotool)
# The browser build: Debian's emscripten, whose -O2 optimiser needs node's acorn module;
# dpkg-dev and ninja for building SDL2 and Box2D from their source packages; Chromium for the
# test in a browser.
packages+=(emscripten node-acorn dpkg-dev ninja-build chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm may come from elsewhere than Debian (the machine's own Node.js, say).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
