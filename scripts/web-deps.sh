#!/usr/bin/env bash
# Builds SDL2, Box2D and libwebp for the browser with Debian's emscripten, from Debian's own source
# packages (the versions the native build links), into a cache folder that later builds reuse.
# Progress goes to stderr; the last line on stdout is the install prefix to hand to CMake.
#
#   TWIRLIX_WEB_CACHE   where the builds are kept (default: ~/.cache/twirlix/web-deps)
set -euo pipefail
cache_root="${TWIRLIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/twirlix/web-deps}"
jobs="$(nproc)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

say() { echo "web-deps: $*" >&2; }

for tool in emcmake emcc cmake dpkg-source; do
  command -v "$tool" >/dev/null || { say "$tool is missing (./scripts/install-deps.sh --web)"; exit 1; }
done

# The source version of an installed binary package, so the browser build uses the same library
# release as the native one; empty when the package is not installed.
source_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }
sdl_version="$(source_version libsdl2-dev)"
box2d_version="$(source_version libbox2d-dev)"
webp_version="$(source_version libwebp-dev)"
emscripten_version="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || emcc --version | head -1)"

# Anything that changes the output changes the folder: library and compiler versions and this
# script's own build options.
key="$(printf '%s\n' "$sdl_version" "$box2d_version" "$webp_version" "$emscripten_version" |
       cat - "$0" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# One build per key at a time: a second run waits for the first and then reuses its result,
# instead of wiping the folders the first one is building in.
command -v flock >/dev/null || { say "flock is missing (Debian package util-linux)"; exit 1; }
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
if ! flock -n 9; then
  say "another build of these libraries is running; waiting for it"
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# apt-get source needs deb-src entries. Each Debian entry of the machine's own sources for its
# release gets a twin of type deb-src, so the sources come from the mirror it already uses.
add_source_entries() {
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || { say "cannot tell the Debian release from /etc/os-release"; exit 1; }
  local deb822 oneline
  deb822="$({ cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } | awk -v cn="$codename" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "" &&
          (" " suites " ") ~ (" " cn " ") && (" " comps " ") ~ / main /) {
        print "Types: deb-src"; print "URIs: " uris; print "Suites: " cn
        print "Components: main"; if (signed != "") print "Signed-By: " signed; print ""
      }
      types = uris = suites = comps = signed = enabled = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      field = tolower($1); $1 = ""; sub(/^ +/, "")
      if (field == "types:") types = $0
      else if (field == "uris:") uris = $0
      else if (field == "suites:") suites = $0
      else if (field == "components:") comps = $0
      else if (field == "signed-by:") signed = $0
      else if (field == "enabled:") enabled = tolower($0)
    }
    END { flush() }')"
  oneline="$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk -v cn="$codename" '$1 == "deb" {
      i = 2; opts = ""
      if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts $i " "; i++ } opts = opts $i " "; i++ }
      if ($(i + 1) == cn) print "deb-src " opts $i " " cn " main"
    }')"
  [ -n "$deb822$oneline" ] || { say "no Debian entry for $codename in the apt sources"; exit 1; }
  say "adding deb-src entries for $codename to the apt sources"
  [ -n "$deb822" ] && printf '%s\n' "$deb822" |
    $SUDO tee /etc/apt/sources.list.d/twirlix-deb-src.sources >/dev/null
  [ -n "$oneline" ] && printf '%s\n' "$oneline" |
    $SUDO tee /etc/apt/sources.list.d/twirlix-deb-src.list >/dev/null
  $SUDO apt-get update -qq
}
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  add_source_entries
fi

# The prefix may hold a half install from a run that was stopped; the lock makes it ours.
rm -rf "$prefix"
work="$(mktemp -d "$cache_root/work-$key.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
# As root apt fetches as the _apt user, who cannot write here; the folder is ours anyway.
apt_opts=(-qq)
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
fetch() {  # package, wanted version (may be empty)
  if [ -n "$2" ] && apt-get source "${apt_opts[@]}" "$1=$2" >/dev/null; then return; fi
  [ -n "$2" ] && say "$1 $2 is not in the source archive; taking its current version"
  apt-get source "${apt_opts[@]}" "$1" >/dev/null
}
say "fetching the Debian sources of SDL2 ${sdl_version:-(current)} and Box2D ${box2d_version:-(current)}"
fetch libsdl2 "$sdl_version"
fetch box2d "$box2d_version"
say "fetching the Debian source of libwebp ${webp_version:-(current)}"
fetch libwebp "$webp_version"
sdl_src="$(find . -maxdepth 1 -type d -name 'libsdl2-*' | head -1)"
box2d_src="$(find . -maxdepth 1 -type d -name 'box2d-*' | head -1)"
webp_src="$(find . -maxdepth 1 -type d -name 'libwebp-*' | head -1)"
[ -n "$sdl_src" ] && [ -n "$box2d_src" ] && [ -n "$webp_src" ] ||
  { say "the source packages did not unpack"; exit 1; }

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# Only what the game uses: video (canvas, WebGL or a 2D framebuffer), events, the renderer.
# Sound is emscripten's own OpenAL; threads stay off, as the page runs on one thread.
say "building SDL2 (configuring takes a while: every feature check runs the compiler)"
emcmake cmake "${generator[@]}" -S "$sdl_src" -B sdl-build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF \
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
  -DSDL_FILESYSTEM=OFF -DSDL_MISC=OFF >sdl-configure.log 2>&1 ||
  { tail -30 sdl-configure.log >&2; exit 1; }
cmake --build sdl-build -j"$jobs" >sdl-build.log 2>&1 || { tail -30 sdl-build.log >&2; exit 1; }
cmake --install sdl-build >/dev/null

say "building Box2D"
emcmake cmake "${generator[@]}" -S "$box2d_src" -B box2d-build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
  -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF >box2d-configure.log 2>&1 ||
  { tail -30 box2d-configure.log >&2; exit 1; }
cmake --build box2d-build -j"$jobs" >box2d-build.log 2>&1 || { tail -30 box2d-build.log >&2; exit 1; }
cmake --install box2d-build >/dev/null

# The clip worker's encoder: the library with its animation encoder (mux) and reader (demux),
# none of its tools; one thread, as the worker draws and encodes on its own.
say "building libwebp"
emcmake cmake "${generator[@]}" -S "$webp_src" -B webp-build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
  -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_WEBP_JS=OFF \
  -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_USE_THREAD=OFF >webp-configure.log 2>&1 ||
  { tail -30 webp-configure.log >&2; exit 1; }
cmake --build webp-build -j"$jobs" >webp-build.log 2>&1 || { tail -30 webp-build.log >&2; exit 1; }
cmake --install webp-build >/dev/null

cd /
rm -rf "$work"
printf 'SDL2 %s\nBox2D %s\nlibwebp %s\nemscripten %s\n' "$sdl_version" "$box2d_version" \
  "$webp_version" "$emscripten_version" >"$prefix/.complete"
say "built into $prefix"
echo "$prefix"
