#!/usr/bin/env bash
# Screenshots of the Windows programs under Wine: unpacks the .zip from scripts/package-win.sh
# into a temporary folder and drives both programs there as scripts/drive-screenshots.sh does
# on Linux (main windows, settings, About, at scale 1 and 2).
#   scripts/screenshots-win.sh [output folder]   (default: build-win/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-win/screenshots}")
mkdir -p "$out"

zip=$(ls build-win/Tablivo-*-Windows-x86_64.zip 2> /dev/null | head -n 1)
[ -n "$zip" ] || { bash scripts/package-win.sh > /dev/null; zip=$(ls build-win/Tablivo-*-Windows-x86_64.zip); }
qt=$(bash scripts/win-qt.sh --print-prefix)
work=$(mktemp -d "${TMPDIR:-/tmp}/tablivo-shots.XXXXXX")
export WINEPREFIX=${TABLIVO_WINEPREFIX:-$(dirname "$(dirname "$qt")")/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
trap 'wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init > /dev/null 2>&1; wineserver -w; }

unzip -q "$zip" -d "$work"
folder=$(ls -d "$work"/Tablivo-*)
# The Linux driver starts "<folder>/Tablivo" and "<folder>/Plivex": here they start the .exe.
for program in Tablivo Plivex; do
    printf '#!/bin/sh\nexec wine "%s/%s.exe"\n' "$folder" "$program" > "$folder/$program"
    chmod +x "$folder/$program"
done
cp docs/sample/tour1.tour docs/sample/Tablivo.ini "$work/"
xvfb-run -a -s "-screen 0 2200x1700x24 -noreset" \
    bash scripts/drive-screenshots.sh "$folder" "$work/tour1.tour" "$out"
ls -l "$out"
