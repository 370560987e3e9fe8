#!/usr/bin/env bash
# Checks what an install and the Debian package hold, and that both run from where they land:
#   packaging/check-package.sh BUILD_DIR
# cmake --install into scratch prefixes (one with a space in its path): the entry and the
# metadata validate, the entry starts the installed binary and that game finds its data there.
# CPack's package: dpkg-deb lists the binary, the data, the entry, the icons, the manual page,
# copyright and changelog; its dependencies name the runtime libraries; lintian (where it is
# installed) finds no error; and unpacked into a scratch root it runs a headless minute of the
# menu and finds its font and designer sets.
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

# The command of a desktop entry's Exec line, unquoted as the entry format says.
entry_command() {
  python3 -c '
import re, sys
line = next(l for l in open(sys.argv[1]) if l.startswith("Exec="))[5:].rstrip("\n")
line = line.replace("\\\\", "\\")  # the string escape comes before the quoting
if line.startswith("\""):
    print(re.sub(r"\\(.)", r"\1", re.match(r"\"((?:[^\"\\]|\\.)*)\"", line).group(1)))
else:
    print(line.split(" ")[0])' "$1"
}

for prefix in "$scratch/prefix" "$scratch/my games"; do
  echo "== cmake --install into $prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  entry="$prefix/share/applications/$app.desktop"
  desktop-file-validate "$entry"
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"
  [ "$(entry_command "$entry")" = "$prefix/games/twirlix" ] ||
    fail "the menu entry starts $(entry_command "$entry"), not $prefix/games/twirlix"
  [ -x "$prefix/games/twirlix" ] || fail "no game in $prefix/games"
  report=$("$prefix/games/twirlix" --paths --data-dir "$scratch/player")
  [ "$(field appData <<<"$report")" = "$prefix/share/twirlix" ] || fail "installed game reads $report"
  [ "$(field designerSets <<<"$report")" -ge 12 ] || fail "designer sets not found: $report"
done

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/twirlix_*.deb)
listing=$(dpkg-deb -c "$deb")
for path in ./usr/games/twirlix ./usr/share/twirlix/Data/PresetPaints \
            ./usr/share/man/man6/twirlix.6.gz ./usr/share/doc/twirlix/copyright \
            ./usr/share/doc/twirlix/changelog.gz \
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
for lib in libsdl2-2.0-0 libopenal1 libbox2d libwebpmux3 libwebpdemux2 libwebp7 libc6 libstdc++6 \
  fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "Depends: $depends"
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/twirlix/changelog.gz |
  gzip -dc | head -n 1 | sed -n 's/^twirlix (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's last entry is version '$changelog_version', the package $(dpkg-deb -f "$deb" Version)"
if command -v lintian >/dev/null; then
  lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "^running with root privileges") || true
  grep -q "^E: " <<<"$lintian_out" && fail "lintian finds errors:
$lintian_out"
  echo "lintian: ${lintian_out:-clean}"
else
  echo "lintian is not installed: the package's policy check is skipped"
fi

echo "== the package unpacked into a scratch root"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
report=$("$root/usr/games/twirlix" --paths --data-dir "$scratch/player")
[ "$(field appData <<<"$report")" = "$root/usr/share/twirlix" ] || fail "unpacked game reads $report"
[ "$(field designerSets <<<"$report")" -ge 12 ] || fail "designer sets not found: $report"
[ "$(field fontFound <<<"$report")" = True ] || fail "font not found: $report"
"$root/usr/games/twirlix" --headless --frames 240 --size 270x480 --data-dir "$scratch/player" \
  --screenshot "$scratch/menu.png" >"$scratch/run.out" 2>"$scratch/run.err" ||
  fail "the unpacked game did not run: $(cat "$scratch/run.err")"
[ -s "$scratch/menu.png" ] || fail "no screenshot"
if grep -qi "font" "$scratch/run.err"; then fail "font trouble: $(cat "$scratch/run.err")"; fi
# The picture atlases' own lines ("pictures: no baked atlases ...", "pictures: cannot use ...").
if grep -qi "pictures: " "$scratch/run.err"; then fail "baked pictures unused: $(cat "$scratch/run.err")"; fi
echo "ok: $(basename "$deb")"
