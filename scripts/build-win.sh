#!/usr/bin/env bash
# Cross-builds both programs, the tests and the test drivers for 64-bit Windows into build-win/
# with the Windows Qt from scripts/win-qt.sh and the libraries from scripts/win-libs.sh (built
# there once, then reused) and Qt HTTP Server and libqrencode from scripts/win-web.sh.
#   scripts/build-win.sh [targets...]    (all targets when none are named)
set -euo pipefail
cd "$(dirname "$0")/.."

qt=$(bash scripts/win-qt.sh | tail -n 1)
libs=$(bash scripts/win-libs.sh | tail -n 1)
web=$(bash scripts/win-web.sh | tail -n 1)
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
"$qt/bin/qt-cmake" -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTABLIVO_WERROR=ON -DTABLIVO_WIN_LIBS="$libs" -DTABLIVO_WIN_WEB="$web" "${launcher[@]}" > /dev/null
if [ $# -gt 0 ]; then
    cmake --build build-win -j "$(nproc)" --target "$@"
else
    cmake --build build-win -j "$(nproc)"
fi
