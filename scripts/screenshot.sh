#!/usr/bin/env bash
# Starts the viewer on the current X display, saves a screenshot of its main window once the
# start-up fade is over, and ends it.
set -euo pipefail
viewer=$1
shot=$2
source "$(dirname "$0")/version.sh"
title=$tablivo_title

"$viewer" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
sleep 3 # the splash and the fade take about 1.3 s
for _ in $(seq 1 30); do
    if import -window "$title" "$shot" 2>/dev/null; then
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "Tablivo ended before its window showed" >&2; exit 1; }
    sleep 0.5
done
echo "Tablivo's main window did not appear" >&2
exit 1
