#!/usr/bin/env bash
# Pictures of the hall screen as the audience sees it, full screen at 1920 x 1080 and
# 1024 x 768 and at scale factor 2, with 12, 60 and 255 teams; at 1024 x 768 with 40 teams at
# every row height Ctrl+plus gives, typed into the results table, which must keep the keyboard;
# then the check that the menu opens it full screen on a second screen (Xvfb with two screens
# joined by Xinerama), with a picture of both screens. With TABLIVO_HALL_WINDOWS=1 the Windows
# build does the same under Wine (after scripts/test-win.sh has built it).
#   scripts/screenshots-hall.sh [output folder]   (default: <build folder>/hall-screenshots)
# TABLIVO_BUILD names the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TABLIVO_BUILD:-build}
out=$(realpath -m "${1:-$build/hall-screenshots}")
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLIVO_WERROR=ON > /dev/null
fi
cmake --build "$build" -j "$(nproc)" --target drive_hall > /dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tablivo-hall.XXXXXX")
xvfb_pid=
stop_display() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null || true
    xvfb_pid=
}
trap 'stop_display; rm -rf "$work"' EXIT

# A display of our own, from a range the other scripts do not start at.
start_display() { # Xvfb screen arguments...
    for n in $(seq 230 299); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" "$@" -nolisten tcp > /dev/null 2>&1 &
        xvfb_pid=$!
        sleep 1
        if kill -0 "$xvfb_pid" 2> /dev/null; then
            export DISPLAY=":$n"
            return 0
        fi
        xvfb_pid=
    done
    echo "no virtual display" >&2
    return 1
}

# Each run from a folder of its own: the driver writes its settings and autosave beside itself.
linux_driver() { # args...
    local dir
    dir=$(mktemp -d "$work/run.XXXXXX")
    cp "$build/tests/drive/drive_hall" "$dir/"
    (cd "$dir" && QT_QPA_PLATFORM=xcb timeout 300 ./drive_hall "$@")
}

windows=${TABLIVO_HALL_WINDOWS:-0}
if [ "$windows" = 1 ]; then
    qt=$(bash scripts/win-qt.sh --print-prefix)
    export WINEPREFIX=${TABLIVO_WINEPREFIX:-$(dirname "$(dirname "$qt")")/wineprefix}
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
    export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$gcc_dir");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
fi
windows_driver() { # scale args...
    local dir scale=$1
    shift
    dir=$(mktemp -d "$work/win.XXXXXX")
    cp build-win/tests/drive/drive_hall.exe "$dir/"
    printf '[Paths]\nPrefix = %s\n' "$(winepath -w "$qt" | tr '\\' /)" > "$dir/qt.conf"
    (cd "$dir" && WINEQT_SCALE_FACTOR=$scale timeout 600 wine drive_hall.exe "$@")
    wineserver -k 2> /dev/null || true
}

for shot in "1920x1080 1" "1024x768 1" "1920x1080 2"; do
    read -r size scale <<< "$shot"
    start_display -screen 0 "${size}x24"
    echo "== ${size}, scale $scale"
    QT_SCALE_FACTOR=$scale linux_driver "$out" | grep teams
    if [ "$windows" = 1 ]; then
        mkdir -p "$out/windows"
        windows_driver "$scale" "$(winepath -w "$out/windows")"
    fi
    stop_display
done

echo "== 1024x768, 40 teams, row heights from the results table's keys"
start_display -screen 0 1024x768x24
linux_driver --rows "$out" | grep -v '\.png$'
if [ "$windows" = 1 ]; then
    windows_driver 1 --rows "$(winepath -w "$out/windows")" | grep -v '\.png$' || true
fi
stop_display

# Two screens. Joined by Xinerama, Xvfb lays both heads at 0,0 and its RandR names one monitor,
# so Qt sees one screen and the hall opens as a window there; as two X screens, Qt sees both
# and the hall must open full screen on the second.
echo "== two screens joined by Xinerama"
start_display +xinerama -screen 0 1280x800x24 -screen 1 1920x1080x24
linux_driver --second-screen || echo "   (one screen seen: the hall opened as a window)"
stop_display
echo "== two X screens"
start_display -screen 0 1280x800x24 -screen 1 1920x1080x24
DRIVE_HALL_WAIT=3000 linux_driver --second-screen &
driver=$!
sleep 4
import -display "$DISPLAY.0" -window root "$out/hall-two-screens-0.png"
import -display "$DISPLAY.1" -window root "$out/hall-two-screens-1.png"
wait "$driver"
echo "   ok  full screen on the second screen (hall-two-screens-0.png, -1.png)"
stop_display
ls -l "$out"
