#!/usr/bin/env bash
# Installs what is missing, builds a release and makes the Debian package in build-package/.
# Install it with: sudo apt install ./build-package/twirlix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTWIRLIX_TESTS=OFF -DTWIRLIX_BENCH=OFF \
  >/dev/null
cmake --build build-package -j"$(nproc)" >/dev/null
(cd build-package && cpack -G DEB >/dev/null)
echo "Package: $(ls "$(pwd)"/build-package/twirlix_*.deb)"
