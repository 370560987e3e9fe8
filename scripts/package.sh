#!/usr/bin/env bash
# Installs what is missing, builds the game and makes the Debian package in build-package/.
# Install it with: sudo apt install ./build-package/twirlix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
log=build-package/build.log
mkdir -p build-package
# Optimised with debug information, which CPack strips from the packaged binary.
if ! { cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWIRLIX_TESTS=OFF \
         -DTWIRLIX_BENCH=OFF && cmake --build build-package -j"$(nproc)" &&
       (cd build-package && cpack -G DEB); } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "Packaging failed; the whole log is in $log" >&2
  exit 1
fi
deb=$(ls "$(pwd)"/build-package/twirlix_*.deb)
# Debian's policy checker; errors would stop the package from being accepted anywhere.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "^running with root privileges" || true
echo "Package: $deb"
