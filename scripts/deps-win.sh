#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need, when missing, and makes
# Debian's source archive known to apt so that Qt's source can be fetched from it.
set -euo pipefail

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

src_list=/etc/apt/sources.list.d/tablivo-debian-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    "${sudo[@]}" tee "$src_list" > /dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    "${sudo[@]}" apt-get update
fi

packages=(
    dpkg-dev ninja-build cmake qt6-base-dev-tools qt6-translations-l10n
    g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    wine wine64 xvfb xauth xdotool imagemagick zip unzip nsis
    libz-mingw-w64-dev
)
exec bash "$(dirname "$0")/deps.sh" "${packages[@]}"
