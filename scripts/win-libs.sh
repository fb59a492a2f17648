#!/usr/bin/env bash
# Builds the question table's libraries for 64-bit Windows (MinGW-w64) as static libraries from
# Debian's own source packages (minizip, libxlsxwriter; zlib is Debian's libz-mingw-w64-dev),
# once, into the cache beside the Windows Qt, and reuses them on later runs. As with Qt, the
# folder is named by the source versions and a hash of the build, and a stamp written only
# after a complete install marks it usable.
#
#   scripts/win-libs.sh                 build when missing; prints the prefix last
#   scripts/win-libs.sh --print-prefix  prints the prefix only (builds nothing)
#
# Static, so the programs carry no further DLL: the package's import check then proves that
# nothing of them is missing at run time.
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
minizip_version=$(version_of libminizip-dev)
xlsx_version=$(version_of libxlsxwriter-dev)
if [ -z "$minizip_version" ] || [ -z "$xlsx_version" ] ||
   ! dpkg-query -W -f='${Status}' libz-mingw-w64-dev 2>/dev/null | grep -q 'ok installed'; then
    bash "$here/scripts/deps.sh" >&2
    bash "$here/scripts/deps-win.sh" >&2
    minizip_version=$(version_of libminizip-dev)
    xlsx_version=$(version_of libxlsxwriter-dev)
fi

triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
# Debian links libxlsxwriter's MD5 from OpenSSL; here its bundled MD5 keeps OpenSSL out.
cflags=(-O2 -DNDEBUG -DNOCRYPT -DNOUNCRYPT -DUSE_SYSTEM_MINIZIP)
recipe_note="static-v1"
hash=$( { printf '%s\n' "$minizip_version" "$xlsx_version" "${cflags[@]}" "$recipe_note"
          version_of libz-mingw-w64-dev; cat "$0"; } | sha256sum | cut -c1-12)
dir=$cache_root/libs-mingw64-$hash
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

# Debian's source archive must be known to apt, also where the packages came some other way.
bash "$here/scripts/deps-win.sh" >&2
mkdir -p "$dir"
start=$(date +%s)
src=$dir/src
rm -rf "$src" "$prefix" "$dir/obj"
mkdir -p "$src" "$prefix/include/minizip" "$prefix/lib" "$dir/obj"
(cd "$src" && apt-get source --only-source "minizip=$minizip_version" \
                                           "libxlsxwriter=$xlsx_version") >&2
minizip=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'minizip-*' | head -n1)
xlsx=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'libxlsxwriter-*' | head -n1)
[ -f "$minizip/unzip.c" ] || { echo "win-libs: no minizip source" >&2; exit 1; }
[ -f "$xlsx/include/xlsxwriter.h" ] || { echo "win-libs: no libxlsxwriter source" >&2; exit 1; }

# Both are plain C without configuration for this target: their sources are compiled as
# Debian's builds compile them, into static archives.
compile() { # archive, include flags..., -- sources...
    local archive=$1; shift
    local incs=()
    while [ "$1" != "--" ]; do incs+=("$1"); shift; done; shift
    local objs=() f o
    for f in "$@"; do
        o=$dir/obj/$(basename "$archive" .a)-$(basename "$f" .c).o
        "$cc" "${cflags[@]}" "${incs[@]}" -c "$f" -o "$o"
        objs+=("$o")
    done
    $triple-ar rcs "$archive" "${objs[@]}"
}
compile "$prefix/lib/libminizip.a" -- "$minizip/ioapi.c" "$minizip/unzip.c" "$minizip/zip.c" \
    "$minizip/mztools.c"
cp "$minizip"/{ioapi.h,unzip.h,zip.h,mztools.h,crypt.h} "$prefix/include/minizip/"
compile "$prefix/lib/libxlsxwriter.a" -I"$xlsx/include" -I"$prefix/include" -- \
    "$xlsx"/src/*.c "$xlsx/third_party/tmpfileplus/tmpfileplus.c" "$xlsx/third_party/md5/md5.c"
cp -r "$xlsx/include/xlsxwriter.h" "$xlsx/include/xlsxwriter" "$prefix/include/"
# Licences travel with the libraries, as the package's notices list them.
mkdir -p "$prefix/share/licenses"
cp "$xlsx/License.txt" "$prefix/share/licenses/libxlsxwriter.txt"
cp "$minizip/debian/copyright" "$prefix/share/licenses/minizip.txt"
echo "Libraries for Windows built in $(( $(date +%s) - start )) s" >&2
touch "$stamp"
echo "$prefix"
