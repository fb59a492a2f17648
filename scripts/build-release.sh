#!/usr/bin/env bash
# Installs what is missing and builds both programs for use (Release, no tests) in build-release/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTABLIVO_TESTS=OFF
cmake --build build-release -j "$(nproc)"
