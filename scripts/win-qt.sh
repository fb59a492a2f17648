#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's own qt6-base source, once, into a cache
# folder outside the work tree, and reuses it on later runs. The folder is named by the Qt version
# and a hash of the configure options, and a stamp written only after a successful install marks
# it usable, so an interrupted build is resumed rather than reused.
#
#   scripts/win-qt.sh                 build when missing; prints the Qt prefix last
#   scripts/win-qt.sh --print-prefix  prints the prefix only (builds nothing)
#
# TABLIVO_WIN_QT_JOBS sets the parallel jobs (default: the number of cores).
# TABLIVO_WIN_QT_CACHE overrides the cache root (default /var/cache/tablivo when writable,
# else ${XDG_CACHE_HOME:-~/.cache}/tablivo).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$host_version" ] || { bash "$here/scripts/deps-win.sh" >&2
    host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools); }
qt_version=${host_version%%[+-]*}       # 6.4.2: host tools and target libraries must match

if [ -n "${TABLIVO_WIN_QT_CACHE:-}" ]; then
    cache_root=$TABLIVO_WIN_QT_CACHE
elif mkdir -p /var/cache/tablivo 2>/dev/null && [ -w /var/cache/tablivo ]; then
    cache_root=/var/cache/tablivo
else
    cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tablivo
fi

toolchain=$here/cmake/mingw-w64-x86_64.cmake
# Only what the programs and their tests need; everything third-party comes bundled with Qt.
# Network (local sockets, and a server on the hall's own network) and print support are in.
# TLS stays as Qt builds it for Windows (the system's Schannel): its backend plugin does not
# build with TLS turned off in this version, and without OpenSSL it brings in no library.
# Direct2D stays on: in 6.4.2 the DirectWrite font code of Qt Gui is built only with it, and
# the Windows platform plugin needs that code.
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DINPUT_opengl=dynamic
    -DFEATURE_icu=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_openssl=OFF -DFEATURE_vulkan=OFF -DFEATURE_glib=OFF
    -DFEATURE_zstd=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
)
# Source changes applied before configuring; part of the hash like the options.
patch_note="skip-openglwidgets-v1"
hash=$( { printf '%s\n' "$host_version" "${options[@]}" "$patch_note"; cat "$toolchain"; } |
        sha256sum | cut -c1-12)
dir=$cache_root/qt-$qt_version-mingw64-$hash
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

bash "$here/scripts/deps-win.sh" >&2
mkdir -p "$dir"
start=$(date +%s)

# Debian's source of exactly the host tools' version when the archive still has it.
src=$dir/src
if [ ! -f "$src/.unpacked" ]; then
    rm -rf "$src" && mkdir -p "$src"
    (cd "$src" && { apt-get source --only-source "qt6-base=$host_version" ||
                    apt-get source --only-source qt6-base; }) >&2
    tree=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
    [ -n "$tree" ] && [ -f "$tree/CMakeLists.txt" ] || { echo "no qt6-base source" >&2; exit 1; }
    grep -q "$qt_version" "$tree/.cmake.conf" ||
        { echo "qt6-base source is not $qt_version" >&2; exit 1; }
    # The programs use no OpenGL; dynamic OpenGL stays on only because the Windows platform
    # plugin of this version needs it (with Qt OpenGL), so the widgets add-on is not built.
    sed -i 's/^\(\s*\)add_subdirectory(openglwidgets)/\1# add_subdirectory(openglwidgets)/' \
        "$tree/src/CMakeLists.txt"
    ln -sfn "$tree" "$src/tree"
    touch "$src/.unpacked"
fi

# The toolchain file is copied into the cache: Qt's qt-cmake refers to it by path later on.
cp "$toolchain" "$dir/toolchain.cmake"
# The whole output goes to a log in the cache; only its end is shown when a step fails.
log=$dir/build.log
echo "Building Qt $qt_version for Windows in $dir (log: $log); this takes a while." >&2
step() {
    if ! "$@" >> "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "win-qt: failed: $*" >&2
        exit 1
    fi
}
step cmake -S "$src/tree" -B "$dir/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}"
step nice -n 10 cmake --build "$dir/build" -j "${TABLIVO_WIN_QT_JOBS:-$(nproc)}"
rm -rf "$prefix"
step cmake --install "$dir/build"
echo "Qt $qt_version for Windows built in $(( $(date +%s) - start )) s" >&2
touch "$stamp"
echo "$prefix"
