#!/usr/bin/env bash
# Installs the Debian packages Twirlix needs (only the missing ones), by purpose:
#
#   ./scripts/install-deps.sh --play       building and playing the game
#   ./scripts/install-deps.sh --package    the above and the Debian package's tools
#   ./scripts/install-deps.sh --test       the above and every test, check and benchmark
#   ./scripts/install-deps.sh --web        building and testing the browser build
#   ./scripts/install-deps.sh              all of them
set -euo pipefail

# Building and playing: the compiler, the libraries (libwebp's animation encoder for the run's
# clip) and the font the game reads.
play_packages=(build-essential cmake pkg-config libsdl2-dev libbox2d-dev libopenal-dev
               nlohmann-json3-dev libstb-dev libwebp-dev fonts-dejavu-core)
# The Debian package: CPack's dependency list (dpkg-shlibdeps) and Debian's policy checker.
package_packages=(dpkg-dev lintian)
# The suite, the benchmarks and the checks: GoogleTest and Google Benchmark; Xvfb, xdotool and
# a small window manager (with xprop to see that it is up) for the window tests; the entry and
# metadata validators; clang for the sanitizers and the fuzz targets; clang-format and
# clang-tidy; python3 for the scripted tests; webp's command-line tools (webpmux, dwebp) to look
# into a clip.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xdotool evilwm x11-utils
               desktop-file-utils appstream clang-14 libclang-rt-14-dev clang-format clang-tidy
               webp)
# The browser build: Debian's emscripten, whose -O2 optimiser needs node's acorn module;
# dpkg-dev and ninja for building SDL2 and Box2D from their source packages (util-linux's flock
# keeps two of those builds apart); fonttools to cut the font down to the glyphs the game draws;
# brotli and gzip for the page's compressed files; Chromium for the test in a browser (Node and
# npm are checked apart, below).
web_packages=(emscripten node-acorn dpkg-dev ninja-build util-linux python3-fonttools brotli gzip
              chromium)

packages=()
web=false
[ $# -eq 0 ] && set -- --test --web
for purpose in "$@"; do
  case "$purpose" in
    --play) packages+=("${play_packages[@]}") ;;
    --package) packages+=("${play_packages[@]}" "${package_packages[@]}") ;;
    --test) packages+=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
    --web) packages+=("${play_packages[@]}" "${web_packages[@]}"); web=true ;;
    *) echo "usage: ./scripts/install-deps.sh [--play] [--package] [--test] [--web]" >&2; exit 2 ;;
  esac
done
missing=()
declare -A seen=()
for p in "${packages[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if $web; then
  # Node and npm may come from elsewhere than Debian (the machine's own Node.js, say).
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi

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
