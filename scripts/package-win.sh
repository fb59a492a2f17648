#!/usr/bin/env bash
# Builds the Windows programs and packs the portable folder into
# build-win/Tablivo-<version>-Plivex-<version>-Windows-x86_64.zip (and the installer beside it,
# ...-Setup.exe, by scripts/installer-win.sh): both programs, the Qt and
# MinGW run-time DLLs, the plugins, Qt's Russian texts and qt.conf, in one folder. Every DLL
# that anything in the folder imports must be in the folder or be a part of Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-win.sh Tablivo Plivex
qt=$(bash scripts/win-qt.sh --print-prefix)
triple=x86_64-w64-mingw32
source scripts/version.sh
name=Tablivo-$tablivo_version-Plivex-$plivex_version-Windows-x86_64
stage=build-win/package/$name
rm -rf build-win/package && mkdir -p "$stage"

cp build-win/viewer/Tablivo.exe build-win/converter/Plivex.exe "$stage/"
$triple-strip "$stage"/*.exe
for exe in "$stage"/*.exe; do # no console window: the GUI subsystem
    # grep reads to the end: with -q it would stop early and fail objdump under pipefail.
    $triple-objdump -p "$exe" | grep '^Subsystem.*(Windows GUI)' > /dev/null ||
        { echo "package-win: $(basename "$exe") is not a GUI program" >&2; exit 1; }
done
# Printing needs no plugin of its own: Qt 6 builds the Windows printers into Qt6PrintSupport.dll,
# which the import walk below brings.
for plugin in platforms/qwindows.dll imageformats/qjpeg.dll styles/qwindowsvistastyle.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/$plugin"
done
mkdir -p "$stage/translations"
cp "$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2> /dev/null ||
      echo /usr/share/qt6/translations)/qtbase_ru.qm" "$stage/translations/"
cp packaging/windows/qt.conf "$stage/"
# The licences of what the folder carries: Qt's (LGPL, which builds on the GPL's text) from the
# source it was built from, and those of the question table's static libraries.
mkdir -p "$stage/licenses"
qt_licenses=$(dirname "$qt")/src/tree/LICENSES
cp "$qt_licenses/LGPL-3.0-only.txt" "$stage/licenses/Qt-LGPL-3.0-only.txt"
cp "$qt_licenses/GPL-3.0-only.txt" "$stage/licenses/Qt-GPL-3.0-only.txt"
cp "$(bash scripts/win-libs.sh | tail -n 1)"/share/licenses/*.txt "$stage/licenses/"
web=$(bash scripts/win-web.sh | tail -n 1)
cp "$web"/share/licenses/*.txt "$stage/licenses/"

# The DLLs the files import, found in the Windows Qt and in MinGW-w64, copied until nothing new
# is imported; anything else must be a Windows system DLL.
gcc_dir=$(dirname "$($triple-gcc-posix -print-libgcc-file-name)")
search=("$qt/bin" "$web/bin" "$gcc_dir" "/usr/$triple/lib" "/usr/$triple/bin")
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll d3d12.dll
 d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll
 netapi32.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll secur32.dll setupapi.dll shcore.dll
 shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll winspool.drv
 ws2_32.dll wtsapi32.dll authz.dll dnsapi.dll iphlpapi.dll winhttp.dll "
system_dlls=$(echo "$system_dlls" | tr '\n' ' ')
imports() { $triple-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'; }
checked=" "
while :; do
    added=0
    while IFS= read -r -d '' pe; do
        case "$checked" in *" $pe "*) continue ;; esac
        checked+="$pe "
        for dll in $(imports "$pe"); do
            [ -n "$(find "$stage" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
            case "$system_dlls" in *" $dll "*) continue ;; esac
            case "$dll" in api-ms-win-*) continue ;; esac
            found=
            for d in "${search[@]}"; do
                found=$(find "$d" -maxdepth 1 -iname "$dll" -print -quit 2> /dev/null || true)
                [ -n "$found" ] && break
            done
            if [ -z "$found" ]; then
                echo "package-win: $(basename "$pe") imports $dll, found neither here nor in Windows" >&2
                exit 1
            fi
            cp "$found" "$stage/"
            added=1
        done
    done < <(find "$stage" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$added" -eq 0 ] && break
done
find "$stage" -iname '*.dll' -exec $triple-strip --strip-unneeded {} +

zip=build-win/$name.zip
rm -f "$zip"
(cd build-win/package && zip -qr -X "../$name.zip" "$name")
echo "Folder contents:"
(cd "$stage" && find . -type f | sort | sed 's/^\.\//  /')
ls -l "$zip"

# The installer, from the same folder.
bash scripts/installer-win.sh "$stage"
