#!/usr/bin/env bash
# Builds what the standings on the players' phones need for 64-bit Windows (MinGW-w64), once,
# into the cache beside the Windows Qt, from Debian's source packages: Qt HTTP Server (a shared
# Qt module, built with the Windows Qt's own qt-cmake) and libqrencode (a static library). As
# with Qt, the folder is named by the source versions and a hash of the build, and a stamp
# written only after a complete install marks it usable.
#
#   scripts/win-web.sh                 build when missing; prints the prefix last
#   scripts/win-web.sh --print-prefix  prints the prefix only (builds nothing)
#
# Where apt cannot fetch a source archive, the same file (Debian's .orig tarball name) is taken
# from $cache_root/sources/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${TABLIVO_WIN_QT_CACHE:-}" ]; then
    cache_root=$TABLIVO_WIN_QT_CACHE
elif mkdir -p /var/cache/tablivo 2>/dev/null && [ -w /var/cache/tablivo ]; then
    cache_root=/var/cache/tablivo
else
    cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tablivo
fi

version_of() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }
http_version=$(version_of qt6-httpserver-dev)
qr_version=$(version_of libqrencode-dev)
if [ -z "$http_version" ] || [ -z "$qr_version" ]; then
    bash "$here/scripts/deps.sh" >&2
    http_version=$(version_of qt6-httpserver-dev)
    qr_version=$(version_of libqrencode-dev)
fi

qt=$(bash "$here/scripts/win-qt.sh" --print-prefix)
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
recipe_note="web-v1"
hash=$( { printf '%s\n' "$http_version" "$qr_version" "$qt" "$recipe_note"; cat "$0"; } |
        sha256sum | cut -c1-12)
dir=$cache_root/web-mingw64-$hash
prefix=$dir/prefix
stamp=$dir/.complete

if [ "${1:-}" = "--print-prefix" ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

qt=$(bash "$here/scripts/win-qt.sh" | tail -n 1)
bash "$here/scripts/deps-win.sh" >&2
start=$(date +%s)
src=$dir/src
rm -rf "$src" "$prefix" "$dir/build" "$dir/obj"
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$prefix/share/licenses" "$dir/obj"

# The upstream tarball is what matters; Debian's own part carries no change to either library
# that a Windows build takes.
unpack() { # source package, version
    local pkg=$1 ver=${2%-*} orig
    (cd "$src" && apt-get source --download-only --only-source "$1=$2") >&2 || true
    orig=$(find "$src" -maxdepth 1 -name "${pkg}_${ver}.orig.tar.*" -print -quit)
    [ -n "$orig" ] || orig=$(find "$cache_root/sources" -maxdepth 1 \
                                  -name "${pkg}_${ver}.orig.tar.*" -print -quit 2>/dev/null)
    [ -n "$orig" ] || { echo "win-web: no source of $pkg $ver" >&2; exit 1; }
    mkdir -p "$src/$pkg" && tar -xf "$orig" -C "$src/$pkg" --strip-components=1
}
unpack qt6-httpserver "$http_version"
unpack qrencode "$qr_version"
grep -q "${http_version%-*}" "$src/qt6-httpserver/.cmake.conf" ||
    { echo "win-web: qt6-httpserver source is not ${http_version%-*}" >&2; exit 1; }

log=$dir/build.log
step() {
    if ! "$@" >> "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "win-web: failed: $*" >&2
        exit 1
    fi
}
# Qt HTTP Server as a module of the Windows Qt: no documentation, tests or examples.
step "$qt/bin/qt-cmake" -S "$src/qt6-httpserver" -B "$dir/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
step nice -n 10 cmake --build "$dir/build" -j "$(nproc)"
step cmake --install "$dir/build"
cp "$src/qt6-httpserver/LICENSES/GPL-3.0-only.txt" "$prefix/share/licenses/QtHttpServer-GPL-3.0-only.txt"

# libqrencode: plain C, compiled as its own build compiles it (no PNG tool), into an archive.
qr=$src/qrencode
qr_upstream=${qr_version%-*}
qr_flags=(-O2 -DNDEBUG -DSTATIC_IN_RELEASE=static -DMAJOR_VERSION="${qr_upstream%%.*}"
          -DMINOR_VERSION="$(echo "$qr_upstream" | cut -d. -f2)"
          -DMICRO_VERSION="$(echo "$qr_upstream" | cut -d. -f3)" -DVERSION="\"$qr_upstream\"")
objs=()
for f in qrencode qrinput bitstream qrspec rsecc split mask mqrspec mmask; do
    "$cc" "${qr_flags[@]}" -c "$qr/$f.c" -o "$dir/obj/$f.o"
    objs+=("$dir/obj/$f.o")
done
$triple-ar rcs "$prefix/lib/libqrencode.a" "${objs[@]}"
cp "$qr/qrencode.h" "$prefix/include/"
cp "$qr/COPYING" "$prefix/share/licenses/libqrencode-LGPL-2.1.txt"

echo "Web libraries for Windows built in $(( $(date +%s) - start )) s" >&2
touch "$stamp"
echo "$prefix"
