#!/usr/bin/env bash
# Installs the Debian packages Twirlix needs to build, test and run (only the missing ones).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libbox2d-dev libopenal-dev
          nlohmann-json3-dev libstb-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev python3 xvfb xdotool dpkg-dev desktop-file-utils appstream
          clang-14 libclang-rt-14-dev clang-format clang-tidy)
# A small window manager, so the window tests under Xvfb see a real full screen (and xprop to
# see that it is up).
packages+=(evilwm x11-utils)
# The browser build: Debian's emscripten, whose -O2 optimiser needs node's acorn module;
# dpkg-dev and ninja for building SDL2 and Box2D from their source packages (util-linux's flock
# keeps two of those builds apart); fonttools to cut the font down to the glyphs the game draws;
# brotli and gzip for the page's compressed files; Chromium for the test in a browser.
packages+=(emscripten node-acorn dpkg-dev ninja-build util-linux python3-fonttools brotli gzip
           chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm may come from elsewhere than Debian (the machine's own Node.js, say).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

# Runs apt-get; while another package manager holds apt's lock (an unattended upgrade, a second
# install), says so and waits for it, for a few minutes at most.
apt_get() {
  local waited=0 limit=300 log
  log=$(mktemp)
  while true; do
    if DEBIAN_FRONTEND=noninteractive $SUDO apt-get "$@" 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock" "$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [ "$waited" -ge "$limit" ]; then
      echo "Gave up after ${limit}s: another package manager still holds apt's lock:" >&2
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    holder=$(grep -oE "held by process [0-9]+ \([^)]*\)" "$log" | head -n 1 || true)
    [ -n "$holder" ] && holder=" (the lock is $holder)"
    echo "Waiting for another package manager to finish$holder..."
    sleep 5
    waited=$((waited + 5))
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}" >/dev/null
fi
