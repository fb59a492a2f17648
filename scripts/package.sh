#!/usr/bin/env bash
# Builds the programs and packs the portable folder into
# build-release/Tablivo-<version>-Plivex-<version>-Linux-<machine>.tar.gz.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-release.sh
(cd build-release && cpack -G TGZ > /dev/null)
ls -l build-release/Tablivo-*.tar.gz
