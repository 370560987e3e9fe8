#!/usr/bin/env bash
# Checks what an install and the Debian package hold, and that both run from where they land:
#   packaging/check-package.sh BUILD_DIR
# cmake --install into a scratch prefix: the entry and the metadata validate, and the installed
# game finds its data there. CPack's package: dpkg-deb lists the binary, the data, the entry
# and the icons, its dependencies name the runtime libraries, and unpacked into a scratch root
# it runs a headless minute of the menu and finds its font and designer sets.
# Exits 77 (skipped) when the validators are not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
app=org.twirlix.Twirlix
for tool in desktop-file-validate appstreamcli dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d /tmp/twirlix-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Values of one --paths report, e.g. field appData.
field() { python3 -c 'import json,sys; print(json.loads(sys.stdin.read())[sys.argv[1]])' "$1"; }

echo "== cmake --install into a scratch prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"
report=$("$prefix/bin/twirlix" --paths --data-dir "$scratch/player")
[ "$(field appData <<<"$report")" = "$prefix/share/twirlix" ] || fail "installed game reads $report"
[ "$(field designerSets <<<"$report")" -ge 12 ] || fail "designer sets not found: $report"

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/twirlix_*.deb)
listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/twirlix ./usr/share/twirlix/Data/PresetPaints \
            ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
            ./usr/share/twirlix/screenshots/menu.png \
            ./usr/share/twirlix/Pictures/pictures-start@1x.png \
            ./usr/share/twirlix/Pictures/pictures@1x.json \
            ./usr/share/twirlix/Pictures/pictures@2x.png; do
  grep -q " $path\$" <<<"$listing" || fail "$path is not in the package"
done
for size in 16 24 32 48 64 128 256 512; do
  grep -q " ./usr/share/icons/hicolor/${size}x${size}/apps/$app.png\$" <<<"$listing" ||
    fail "the ${size}x${size} icon is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libopenal1 libbox2d libc6 libstdc++6 fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "Depends: $depends"

echo "== the package unpacked into a scratch root"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
report=$("$root/usr/bin/twirlix" --paths --data-dir "$scratch/player")
[ "$(field appData <<<"$report")" = "$root/usr/share/twirlix" ] || fail "unpacked game reads $report"
[ "$(field designerSets <<<"$report")" -ge 12 ] || fail "designer sets not found: $report"
[ "$(field fontFound <<<"$report")" = True ] || fail "font not found: $report"
"$root/usr/bin/twirlix" --headless --frames 240 --size 270x480 --data-dir "$scratch/player" \
  --screenshot "$scratch/menu.png" >"$scratch/run.out" 2>"$scratch/run.err" ||
  fail "the unpacked game did not run: $(cat "$scratch/run.err")"
[ -s "$scratch/menu.png" ] || fail "no screenshot"
if grep -qi "font" "$scratch/run.err"; then fail "font trouble: $(cat "$scratch/run.err")"; fi
# The picture atlases' own lines ("pictures: no baked atlases ...", "pictures: cannot use ...").
if grep -qi "pictures: " "$scratch/run.err"; then fail "baked pictures unused: $(cat "$scratch/run.err")"; fi
echo "ok: $(basename "$deb")"
