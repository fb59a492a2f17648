#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when missing; more
# packages may be named as arguments (the Windows build's list).
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n fonts-dejavu-core
    xvfb xauth imagemagick xdotool desktop-file-utils
    clang clang-format libclang-rt-14-dev
    libxlsxwriter-dev libminizip-dev
    poppler-utils
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev chromium
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
