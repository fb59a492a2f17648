#!/usr/bin/env bash
# Makes the Windows installer from the portable folder that scripts/package-win.sh has staged:
#   scripts/installer-win.sh <folder>   ->   build-win/<folder's name>-Setup.exe
# The installer (packaging/windows/installer.nsi, built with NSIS) installs exactly the folder's
# files, and its uninstaller removes exactly those; both lists are written here from the folder.
set -euo pipefail
cd "$(dirname "$0")/.."

stage=$(cd "$1" && pwd)
name=$(basename "$stage")
source scripts/version.sh
work=build-win/installer
rm -rf "$work" && mkdir -p "$work"

# Files folder by folder; the removal list ends with the subfolders, deepest first, each empty by then.
files=$work/files.nsh unfiles=$work/unfiles.nsh
: > "$files"
: > "$unfiles"
while IFS= read -r dir; do
    rel=${dir#.}
    rel=${rel#/}
    win_rel=${rel//\//\\}
    echo "SetOutPath \"\$INSTDIR${win_rel:+\\$win_rel}\"" >> "$files"
    while IFS= read -r f; do
        echo "File \"$stage/${rel:+$rel/}$f\"" >> "$files"
        echo "Delete \"\$INSTDIR\\${win_rel:+$win_rel\\}$f\"" >> "$unfiles"
    done < <(cd "$stage/$rel" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
done < <(cd "$stage" && find . -type d | sort)
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
    rel=${dir#./}
    echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >> "$unfiles"
done

out=build-win/$name-Setup.exe
rm -f "$out"
makensis -V2 -INPUTCHARSET UTF8 \
    -DTABLIVO_VERSION="$tablivo_version" -DPLIVEX_VERSION="$plivex_version" \
    -DFILES="$(pwd)/$files" -DUNFILES="$(pwd)/$unfiles" \
    -DICON="$(pwd)/build-win/Tablivo.ico" -DOUTFILE="$(pwd)/$out" \
    packaging/windows/installer.nsi
ls -l "$out"
