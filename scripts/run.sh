#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the viewer. Without a display it
# runs the viewer on a virtual display just long enough to save a screenshot of its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-release.sh

viewer=$PWD/build-release/viewer/Tablivo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$viewer"
fi

shot=$PWD/build-release/tablivo-main-window.png
echo "No display found: running Tablivo on a virtual display (Xvfb) to take a screenshot."
xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/screenshot.sh "$viewer" "$shot"
echo "Screenshot of the main window saved to $shot"
