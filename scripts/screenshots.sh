#!/usr/bin/env bash
# Regenerates the README's screenshots from the real build: installs both programs into a
# temporary folder, drives them on a virtual display at scale factors 1 and 2 with a sample
# tournament, and saves the windows into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-release.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install build-release --prefix "$work/Tablivo" > /dev/null
cp docs/sample/tour1.tour docs/sample/Tablivo.ini "$work/"
mkdir -p docs/screenshots
out=$PWD/docs/screenshots
xvfb-run -a -s "-screen 0 2200x1700x24 -noreset" \
    bash scripts/drive-screenshots.sh "$work/Tablivo" "$work/tour1.tour" "$out"
ls -l "$out"
