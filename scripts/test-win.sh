#!/usr/bin/env bash
# The Windows half of the tests, on this Linux machine: cross-builds the programs, the tests and
# the test drivers (scripts/build-win.sh), runs the tests under Wine, packs the .zip
# (scripts/package-win.sh), unpacks it into a temporary folder and checks the programs from
# there: both main windows appear with their captions, and the converted sample tournament,
# the saved tournament, the autosave and settings files and every message are the same bytes
# as from the Linux build. Last, the installer: installed silently, both installed programs
# started, uninstalled silently, and what is left checked.
#   TABLIVO_WIN_SHOTS=<folder>  also saves screenshots of the windows there
#   TABLIVO_WIN_PACKAGE_ONLY=1  skips the test programs
#   TABLIVO_WIN_BENCH=1         also runs the benchmarks under Wine and prints their figures
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/version.sh

bash scripts/deps-win.sh
start=$(date +%s)
bash scripts/win-qt.sh > /dev/null
echo "-- Windows Qt ready after $(( $(date +%s) - start )) s"
qt=$(bash scripts/win-qt.sh --print-prefix)

echo "== Windows build"
bash scripts/build-win.sh

echo "== Linux reference drivers"
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLIVO_WERROR=ON > /dev/null
fi
cmake --build build -j "$(nproc)" --target drive_tablivo drive_plivex

work=$(mktemp -d "${TMPDIR:-/tmp}/tablivo-win.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# One Wine prefix, kept in the cache beside the Windows Qt; a display of our own for Wine.
cache_root=$(dirname "$(dirname "$qt")")
export WINEPREFIX=${TABLIVO_WINEPREFIX:-$cache_root/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # At scale 2 this is a 1024 x 768 screen: the designed windows fit it whole.
    Xvfb ":$n" -screen 0 2048x1536x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    if kill -0 "$xvfb_pid" 2> /dev/null; then
        export DISPLAY=":$n"
        break
    fi
    xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "no virtual display" >&2; exit 1; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "-- creating the Wine prefix $WINEPREFIX"
    wineboot --init > /dev/null 2>&1
    wineserver -w
fi
# Kept running between the tests (unless a server of this prefix already runs).
wineserver -p 60 2> /dev/null || true
# Xvfb has no window manager: a managed window being hidden makes Wine wait 2 s for a
# withdrawal that never comes, on every dialog and window the tests close.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null 2>&1
# Qt draws no Latin letters or digits in Wine's own "MS Sans Serif", the windows' design font;
# DejaVu Sans stands in for it, as it does on Linux through fontconfig.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Sans Serif' /d 'DejaVu Sans' /f \
    > /dev/null 2>&1

gcc_dir=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
web=$(bash scripts/win-web.sh --print-prefix)
dll_path="$(winepath -w "$qt/bin");$(winepath -w "$web/bin");$(winepath -w "$gcc_dir");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
translations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2> /dev/null || echo /usr/share/qt6/translations)

# The tests run on the Windows platform plugin, the one the programs use, with Wine's fonts.
# Wine keeps QT_* variables of the Linux side from Windows programs; WINEQT_* reach them as QT_*.
echo "== tests under Wine"
failed=()
# A folder of its own for one program, with the Windows Qt's plugins and Qt's Russian texts as
# the Linux tests have them. qt.conf is read as INI text, where a backslash escapes: the paths
# go with forward slashes.
stage() { # exe; prints the folder
    local dir
    dir=$(mktemp -d "$work/run.XXXXXX")
    cp "$1" "$dir/"
    printf '[Paths]\nPrefix = %s\nTranslations = %s\n' "$(winepath -w "$qt" | tr '\\' /)" \
        "$(winepath -w "$translations" | tr '\\' /)" > "$dir/qt.conf"
    echo "$dir"
}
run_test() { # exe [scale]
    local exe=$1 scale=${2:-1} dir name status
    name=$(basename "$exe" .exe)
    [ "$scale" = 1 ] || name+="_scale$scale"
    dir=$(stage "$exe")
    status=0
    (cd "$dir" && WINEPATH="$dll_path" WINEQT_SCALE_FACTOR=$scale \
        timeout 600 wine "$(basename "$exe")" -o result.txt,txt > "$work/$name.log" 2>&1) ||
        status=$?
    # Wine does not always pass a console program's output on, so Qt Test writes a file.
    cat "$dir/result.txt" >> "$work/$name.log" 2> /dev/null || true
    if [ "$status" -eq 0 ]; then
        echo "   ok  $name ($(grep -m1 -o 'Totals: .*' "$work/$name.log" || true))"
    else
        echo "   FAIL $name (exit $status)"
        { grep -E -A1 'FAIL!|QFATAL|Totals' "$work/$name.log" || true; } | head -n 40
        failed+=("$name")
    fi
    rm -rf "$dir"
}
mapfile -t tests < <(find build-win/tests -name 'test_*.exe' | sort)
# TABLIVO_WIN_PACKAGE_ONLY=1 checks the package and its programs alone.
[ "${TABLIVO_WIN_PACKAGE_ONLY:-0}" = 1 ] && tests=()
for t in "${tests[@]}"; do
    run_test "$t"
done
for t in test_layout test_commands test_tuning test_fade test_hall test_converterwindows; do
    [ "${#tests[@]}" -gt 0 ] || break
    exe=$(find build-win/tests -name "$t.exe" | head -n 1)
    [ -n "$exe" ] && run_test "$exe" 2
done

if [ "${TABLIVO_WIN_BENCH:-0}" = 1 ]; then
    echo "== benchmarks under Wine (figures only)"
    for exe in build-win/bench/bench_*.exe; do
        dir=$(stage "$exe")
        echo "-- $(basename "$exe" .exe)"
        # Wine's note on the volume label of Z: (the Linux root) says nothing about the program.
        { (cd "$dir" && WINEPATH="$dll_path" timeout 1200 wine "$(basename "$exe")" 2>&1) ||
            echo "   (exit $?)"; } | grep -v '^wine: Read access denied for device' || true
        rm -rf "$dir"
    done
fi

echo "== package"
bash scripts/package-win.sh > "$work/package.log" || { cat "$work/package.log"; exit 1; }
zip=$(ls build-win/Tablivo-*-Windows-x86_64.zip)
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
[ "$(ls "$work/unpacked" | wc -l)" -eq 1 ] || { echo "the .zip must hold one folder" >&2; exit 1; }
folder=$(ls -d "$work/unpacked"/*)

echo "== the unpacked programs under Wine"
wait_window() { # title -> window id
    local id
    for _ in $(seq 1 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | tail -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
shots=${TABLIVO_WIN_SHOTS:-}
[ -n "$shots" ] && mkdir -p "$shots"
cp docs/sample/Tablivo.ini "$folder/"
for program in Tablivo Plivex; do
    title=$program
    [ "$program" = Tablivo ] && title=$tablivo_title
    (cd "$folder" && exec wine "$program.exe" > "$work/$program.log" 2>&1) &
    pid=$!
    id=$(wait_window "$title") || {
        # Wine's first start after its server was stopped can miss the wait on a busy machine:
        # say what was on screen, and try once more.
        echo "   (no \"$title\" yet; on screen: $(xdotool search --onlyvisible --name . getwindowname %@ 2> /dev/null | tr '\n' '|'))"
        wineserver -k 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        (cd "$folder" && exec wine "$program.exe" >> "$work/$program.log" 2>&1) &
        pid=$!
        id=$(wait_window "$title")
    } || id=
    if [ -n "$id" ]; then
        echo "   ok  $program.exe shows \"$title\""
        if [ -n "$shots" ]; then
            sleep 3 # the start-up fade
            import -window root "$shots/$program-start.png"
        fi
    else
        echo "   FAIL $program.exe: no window \"$title\""
        cat "$work/$program.log"
        failed+=("$program.exe")
    fi
    wineserver -k 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    wineserver -p 60
done
rm -f "$folder/Temp.tmp" "$folder/Plivex.ini"

echo "== same bytes as the Linux build"
# The drivers use Qt Test, which the folder does not ship: copied in for the check only.
cp build-win/tests/drive/drive_tablivo.exe build-win/tests/drive/drive_plivex.exe \
    "$qt/bin/Qt6Test.dll" "$folder/"
linux=$work/linux
mkdir -p "$linux/bin" "$linux/out" "$folder/out"
cp build/tests/drive/drive_tablivo build/tests/drive/drive_plivex docs/sample/Tablivo.ini "$linux/bin/"
tour=$work/tour1.tour
cp docs/sample/tour1.tour "$tour"
(cd "$linux/bin" && QT_QPA_PLATFORM=offscreen ./drive_tablivo "$tour" "$linux/out" &&
    QT_QPA_PLATFORM=offscreen ./drive_plivex "$tour" "$linux/out") > "$work/drive-linux.log" 2>&1 ||
    { cat "$work/drive-linux.log"; echo "the Linux drivers failed" >&2; exit 1; }
cp docs/sample/Tablivo.ini "$folder/"
cp "$linux/bin/Temp.tmp" "$linux/bin/Plivex.ini" "$linux/out/"
(cd "$folder" && wine drive_tablivo.exe "$(winepath -w "$tour")" \
    "$(winepath -w "$folder/out")" && wine drive_plivex.exe \
    "$(winepath -w "$tour")" "$(winepath -w "$folder/out")") > /dev/null 2>&1 || true
cp "$folder/Temp.tmp" "$folder/Plivex.ini" "$folder/out/" 2> /dev/null || true
for f in saved.tour Temp.tmp tab.txt blank.txt Plivex.ini messages-tablivo.txt messages-plivex.txt; do
    if cmp -s "$linux/out/$f" "$folder/out/$f"; then
        echo "   ok  $f ($(stat -c %s "$linux/out/$f") bytes)"
    else
        echo "   FAIL $f differs"
        diff <(od -c "$linux/out/$f") <(od -c "$folder/out/$f" 2>&1) | head -n 20 || true
        failed+=("$f")
    fi
done

if [ -n "$shots" ]; then
    # The drivers again, saving every window as the Windows build draws it under Wine.
    mkdir -p "$work/shots-out"
    for scale in 1 2; do
        if (cd "$folder" && WINEQT_SCALE_FACTOR=$scale wine drive_tablivo.exe \
            "$(winepath -w "$tour")" "$(winepath -w "$work/shots-out")" "$(winepath -w "$shots")" &&
            WINEQT_SCALE_FACTOR=$scale wine drive_plivex.exe "$(winepath -w "$tour")" \
                "$(winepath -w "$work/shots-out")" "$(winepath -w "$shots")") > /dev/null 2>&1; then
            echo "   ok  windows saved at scale $scale in $shots"
        else
            echo "   FAIL windows not saved at scale $scale"
            failed+=("screenshots")
        fi
    done
fi

echo "== the installer under Wine (silent)"
setup=$(ls build-win/Tablivo-*-Windows-x86_64-Setup.exe)
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tablivo'
winenv() { wine cmd /c echo "%$1%" 2> /dev/null | tr -d '\r'; }
inst=$(winepath -u "$(winenv LOCALAPPDATA)\\Programs\\Tablivo")
menu=$(winepath -u "$(winenv APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Tablivo")
check() { # what, command...
    if "${@:2}"; then
        echo "   ok  $1"
    else
        echo "   FAIL $1"
        failed+=("installer: $1")
    fi
}
packed() { unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort; }
present() { (cd "$inst" && find . -type f | sed 's|^\./||' | sort); }
listed() {
    wine reg query "$key" 2> /dev/null | tr -d '\r' | grep -q "DisplayName.*Tablivo $tablivo_version" &&
        wine reg query "$key" /v UninstallString 2> /dev/null | grep -q 'Uninstall\.exe'
}
unlisted() { ! wine reg query "$key" > /dev/null 2>&1; }
shows() { wait_window "$1" > /dev/null; }
rm -rf "$inst" "$menu"
wine reg delete "$key" /f > /dev/null 2>&1 || true
# Wine's menu builder would put the shortcuts into this machine's own menu.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=" wine "$setup" /S > /dev/null 2>&1 || true
check "installed into %LOCALAPPDATA%\\Programs\\Tablivo: the .zip's files and the uninstaller" \
    diff <({ packed; echo Uninstall.exe; } | sort) <(present)
check "Start menu entries for both programs" test -f "$menu/Tablivo.lnk" -a -f "$menu/Plivex.lnk"
check "listed under Apps with its version and uninstaller" listed
for program in Tablivo Plivex; do
    title=$program
    [ "$program" = Tablivo ] && title=$tablivo_title
    (cd "$inst" && exec wine "$program.exe" > "$work/installed-$program.log" 2>&1) &
    pid=$!
    check "the installed $program.exe shows \"$title\"" shows "$title"
    wineserver -k 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    wineserver -p 60
done
# The user's settings, autosave and a tournament file kept in the folder.
mkdir -p "$inst"
for f in Tablivo.ini Plivex.ini Temp.tmp Recovery.tmp cup.tour; do echo "$f" > "$inst/$f"; done
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=" \
    wine "$(winepath -w "$inst/Uninstall.exe")" /S > /dev/null 2>&1 || true
for _ in $(seq 1 300); do # it runs on from a copy of itself and removes itself last
    [ -e "$inst/Uninstall.exe" ] || break
    sleep 0.1
done
check "uninstalled: the programs gone, the user's files kept (unattended, it asks nothing)" \
    diff <(printf '%s\n' Plivex.ini Recovery.tmp Tablivo.ini Temp.tmp cup.tour) <(present)
check "uninstalled: no Start menu entries" test ! -e "$menu"
check "uninstalled: no longer listed under Apps" unlisted
rm -rf "$inst"

if [ ${#failed[@]} -gt 0 ]; then
    echo "Windows checks failed: ${failed[*]}" >&2
    exit 1
fi
echo "Windows checks passed in $(( $(date +%s) - start )) s"
