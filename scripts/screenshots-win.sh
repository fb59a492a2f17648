#!/usr/bin/env bash
# Screenshots of the Windows programs under Wine: the package's programs at start (main
# windows, Tablivo's start-up About window), then every window of both programs (main,
# settings, About, at scale 1 and 2) as the Windows build draws them, with the sample
# tournament loaded and converted.
#   scripts/screenshots-win.sh [output folder]   (default: build-win/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/screenshots}")
TABLIVO_WIN_PACKAGE_ONLY=1 TABLIVO_WIN_SHOTS=$out bash scripts/test-win.sh
ls -l "$out"
