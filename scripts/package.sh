#!/usr/bin/env bash
# Builds the programs and packs the portable folder into
# build-release/Tablivo-<version>-Plivex-<version>-Linux-<machine>.tar.gz.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTABLIVO_TESTS=OFF
cmake --build build-release -j "$(nproc)"
(cd build-release && cpack -G TGZ > /dev/null)
ls -l build-release/Tablivo-*.tar.gz
